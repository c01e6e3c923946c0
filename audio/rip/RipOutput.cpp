#include "audio/rip/RipOutput.h"

#include "app/PartialFiles.h"
#include "app/SystemError.h"
#include "audio/rip/Mp3Length.h"
#include "encoder/OutputName.h"

namespace kv {

namespace {

// CD audio: 44100 frames of 2 × 16 bits a second.
constexpr double kCdBytesPerSecond = 44100.0 * 4;
// lame's frames always cover the whole input (plus its delay and padding);
// a file shorter than this misses audio.
constexpr double kShortBy = 0.05;

} // namespace

QString claimRipPartial(const QString& finalPath, QString* error) {
    const QString partial = partialPathFor(finalPath);
    if (claimPartialFile(partial))
        return partial;
    if (error)
        *error = partial + QStringLiteral(": ") + systemError();
    return {};
}

QString settleRipFile(const QString& finalPath, qint64 audioBytes, int exitCode,
                      const Mp3Tags& tags, QString* why) {
    const QString partial = partialPathFor(finalPath);
    const double expected = double(audioBytes) / kCdBytesPerSecond;
    const double seconds = isPlainFile(partial) ? mp3Seconds(partial) : -1;
    QString problem;
    if (exitCode != 0)
        problem = QStringLiteral("the MP3 encoder ended with exit code ") +
                  QString::number(exitCode) + QStringLiteral(" on ") + finalPath;
    else if (seconds < expected - kShortBy)
        problem = QStringLiteral("the MP3 encoder wrote ") +
                  QString::number(qMax(0.0, seconds), 'f', 2) + QStringLiteral(" of ") +
                  QString::number(expected, 'f', 2) + QStringLiteral(" s to ") + finalPath;
    QString placed;
    if (problem.isEmpty()) {
        writeMp3Tags(partial, tags); // a file lame wrote is kept even if it cannot be tagged
        placed = placeFinishedFile(
            partial, finalPath, [] { return randomGenerator(6); }, &problem);
    }
    if (placed.isEmpty()) {
        dropPartialFile(partial);
        if (why)
            *why = problem;
    }
    return placed;
}

void dropRipPartial(const QString& finalPath) {
    dropPartialFile(partialPathFor(finalPath));
}

} // namespace kv
