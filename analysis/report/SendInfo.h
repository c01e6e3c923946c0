#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kv {

// Whether the e-mail field holds an address worth sending: an "@" with a
// non-empty part before it; the part after it at least 5 characters long,
// its first "." at least two characters before its end; both parts only of
// A-Z, a-z, 0-9, "-", "." and "_".
bool isValidEmail(const QString& text);

// The sent lines: the report's saved lines, followed, when `emailText` is
// a valid address other than the field's initial text, by an empty line,
// "Sender: " + the address and another empty line.
QStringList sendInfoLines(const QStringList& alignedLines, const QString& emailText,
                          const QString& initialEmailText);

// "SendInfo_" + the date and time + "_" + `random` + ".txt". The date and
// time come in the system's short date and long time form, with ":" (and
// "/" or "\", which cannot stand in a file name) turned into "_".
QString sendInfoFileName(const QDateTime& when, const QString& random);

// ChangeChrInTime: every ":" replaced by "_".
QString changeChrInTime(const QString& text);

} // namespace kv
