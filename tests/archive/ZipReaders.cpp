#include "tests/archive/ZipReaders.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kv::test {

int runTool(const QString& program, const QStringList& args, QByteArray* out,
            const QByteArray& input) {
    // fork and exec, not QProcess: QProcess starts the tool with a
    // vfork-like clone (CLONE_VM | CLONE_VFORK) that this ThreadSanitizer
    // does not intercept. The child then runs the sanitizer's fork hooks in
    // the memory it shares with this process, which leaves the starting
    // thread's synchronisation unseen from then on (every later hand-over of
    // the archive writer on it looked like a race) and, with other threads
    // running, makes the next thread start abort the run.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return -1;
    std::vector<QByteArray> words{QFile::encodeName(path)};
    for (const QString& arg : args)
        words.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int toTool[2];
    int fromTool[2];
    if (::pipe2(toTool, O_CLOEXEC) != 0)
        return -1;
    if (::pipe2(fromTool, O_CLOEXEC) != 0) {
        ::close(toTool[0]);
        ::close(toTool[1]);
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (::dup2(toTool[0], 0) < 0 || ::dup2(fromTool[1], 1) < 0 || ::dup2(quiet, 2) < 0)
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(toTool[0]);
    ::close(fromTool[1]);
    if (child < 0) {
        ::close(toTool[1]);
        ::close(fromTool[0]);
        return -1;
    }
    // The input goes in while the output comes out: a tool that writes
    // before it has read everything must not stall on a full pipe.
    std::thread feeder([&input, fd = toTool[1]] {
        std::signal(SIGPIPE, SIG_IGN);
        qsizetype sent = 0;
        while (sent < input.size()) {
            const ssize_t n =
                ::write(fd, input.constData() + sent, std::size_t(input.size() - sent));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            sent += n;
        }
        ::close(fd);
    });
    QByteArray output;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fromTool[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        output.append(buffer, n);
    }
    ::close(fromTool[0]);
    feeder.join();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (out)
        *out = output;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
