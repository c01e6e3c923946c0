#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

// How a job shows what its analysis and builders decided, beside the panel:
// each hook is optional, and a job whose entry the panel no longer shows
// leaves them empty. The decisions themselves stay in the job's inputs,
// facts and pieces.
struct JobDisplay {
    // The source's full range for the cut fields.
    std::function<void(const QString& start, const QString& stop)> cutTimes;
    // The size list offered for the source, its first item chosen.
    std::function<void(const QStringList& items)> sizeList;
    // The source is unreadable: the size list is disabled.
    std::function<void()> sizeListDisabled;
    // The bitrate the job encodes with.
    std::function<void(double value)> videoBitrate;
    // No audio track matched the language: every track is kept.
    std::function<void()> keepAllAudioTicked;
};

} // namespace kv
