#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <vector>

namespace kv {

// The date and time in a rip's file name: the locale's short date and long
// time, with every character a Linux file name cannot hold or that is
// awkward in one ("/", ":", "\") replaced by "_".
QString ripDateText(const QDateTime& when, const QLocale& locale);

// Album mode: folder + "Korvalin_CDRip_" + T + ".mp3"; while any entry of
// that name exists (a link, even a dangling one, too), folder + "Korvalin_CDRip_" + three random
// characters + "_" + T +
// ".mp3" with T taken anew. `folder` ends with "/".
QString albumRipName(const QString& folder, const std::function<QString()>& dateText,
                     const std::function<QString()>& random);

// A track file of multiple tracks mode: prefix + "Track" + n + ".mp3".
QString trackRipName(const QString& prefix, int trackNumber);

// Multiple tracks mode: the prefix folder + "Korvalin_CDRip_"; while an
// entry of that name (a link counts) or a track file of this disc with that prefix exists (an
// earlier rip), folder + "Korvalin_CDRip_" + three random characters + "_".
// An earlier rip's files are never written over.
QString tracksRipPrefix(const QString& folder, const std::vector<int>& trackNumbers,
                        const std::function<QString()>& random);

} // namespace kv
