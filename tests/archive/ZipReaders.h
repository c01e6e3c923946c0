#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv::test {

// Runs a program with an argument list (no shell); its exit code, or -1
// when it could not run. Standard output goes to *out when given.
int runTool(const QString& program, const QStringList& args, QByteArray* out = nullptr,
            const QByteArray& input = {});

// A file of `size` pseudo-random bytes (no reader can pass a wrong key
// stream over it unnoticed).
QByteArray writeNoiseFile(const QString& path, qint64 size, quint32 seed = 1);
QByteArray sha256Of(const QByteArray& bytes);
QByteArray readAll(const QString& path);

// The little-endian number of `width` bytes at `at`.
quint64 le(const QByteArray& bytes, qsizetype at, int width);
// Position of the last `signature` in bytes, or -1.
qsizetype findLast(const QByteArray& bytes, quint32 signature);

} // namespace kv::test
