#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// The downloader's console lines as the download job reads them.

// The file name of a "[download] Destination: NAME" line, or of a
// "[download] NAME has already been downloaded" line (the downloader names
// no destination then, but the file is there to move).
std::optional<QString> destinationName(const QString& line);

// The progress text of a line holding "%": from the 12th character after
// the first "[download]" (the 11th of the line without one) up to and
// including the first "%", counted from the line's start; empty when that
// range is empty. Leading blanks are kept, as the downloader pads them.
QString downloadProgressText(const QString& line);

// True for a line that reports the download's failure.
bool isErrorLine(const QString& line);

// The destination names of one download, in the order reported. The
// console reports a line again each time more of it arrives, so a name
// that grows within the same line replaces its shorter form instead of
// adding a second file.
class DestinationNames {
public:
    // One report of the console; returns the name that became final, if any.
    std::optional<QString> report(const QString& line);
    // The end of the output: the name still open becomes final.
    std::optional<QString> finish();

private:
    QString open_;
};

} // namespace kv
