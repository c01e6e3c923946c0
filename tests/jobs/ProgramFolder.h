#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kv::test {

// A program folder of its own for one test: kv.ini and log.txt are written
// there, the tool folder lib/ links to the build's. Sources are copied into
// src/ and results go to out/, so tests running side by side never see each
// other's files.
struct ProgramFolder {
    ProgramFolder();

    QTemporaryDir dir;
    QString app; // with a trailing "/"
    QString src;
    QString out;

    // A copy of a generated clip under `name` in src/.
    QString source(const QString& clipPath, const QString& name) const;
    QString logText() const;
};

// The duration of a media file in seconds by ffprobe, or -1.
double probeDuration(const QString& path);
// "width,height" of the first video stream by ffprobe.
QString probeSize(const QString& path);

} // namespace kv::test
