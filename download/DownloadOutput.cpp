#include "download/DownloadOutput.h"

namespace kv {

namespace {

const QLatin1String kDestination("[download] Destination:");
const QLatin1String kDownloadTag("[download]");
const QLatin1String kAlreadyThere(" has already been downloaded");

} // namespace

std::optional<QString> destinationName(const QString& line) {
    const qsizetype at = line.indexOf(kDestination);
    if (at >= 0)
        return line.mid(at + kDestination.size() + 1); // after "Destination: "
    const qsizetype there = line.indexOf(kAlreadyThere);
    if (line.startsWith(kDownloadTag + QLatin1Char(' ')) && there > kDownloadTag.size())
        return line.mid(kDownloadTag.size() + 1, there - kDownloadTag.size() - 1);
    return std::nullopt;
}

QString downloadProgressText(const QString& line) {
    const qsizetype percent = line.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return {};
    // Positions as the line is read, from 1: the text starts at p + 11 and is
    // q - 11 characters long, p being the tag's position (0 without one).
    const qsizetype p = line.indexOf(kDownloadTag) + 1;
    const qsizetype q = percent + 1;
    const qsizetype start = p + 11 - 1;
    const qsizetype length = q - 11;
    if (length <= 0 || start >= line.size())
        return {};
    return line.mid(start, length);
}

bool isErrorLine(const QString& line) {
    return line.contains(QLatin1String("ERROR:")) || line.contains(QLatin1String("ValueError:"));
}

std::optional<QString> DestinationNames::report(const QString& line) {
    if (line.isEmpty())
        return std::nullopt; // the empty report after a line feed
    const std::optional<QString> name = destinationName(line);
    if (!name) {
        return finish();
    }
    if (!open_.isEmpty() && name->startsWith(open_)) {
        open_ = *name; // the same line, with more of it arrived
        return std::nullopt;
    }
    std::optional<QString> done = finish();
    open_ = *name;
    return done;
}

std::optional<QString> DestinationNames::finish() {
    if (open_.isEmpty())
        return std::nullopt;
    QString done;
    std::swap(done, open_);
    return done;
}

} // namespace kv
