#include "tests/archive/ZipReaders.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

#include <random>

namespace kv::test {

int runTool(const QString& program, const QStringList& args, QByteArray* out,
            const QByteArray& input) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return -1;
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray writeNoiseFile(const QString& path, qint64 size, quint32 seed) {
    std::mt19937 gen(seed);
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(gen() & 0xFF);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != size)
        return {};
    return bytes;
}

QByteArray sha256Of(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint64 le(const QByteArray& bytes, qsizetype at, int width) {
    quint64 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | quint8(bytes.at(at + i));
    return v;
}

qsizetype findLast(const QByteArray& bytes, quint32 signature) {
    QByteArray sig;
    for (int i = 0; i < 4; ++i)
        sig += char((signature >> (8 * i)) & 0xFF);
    return bytes.lastIndexOf(sig);
}

} // namespace kv::test
