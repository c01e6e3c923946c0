#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// What a text offered as a web address is: an address of a supported video
// site, of a music site, or of a site known not to work. The tests are plain
// case-sensitive substring tests of each list entry against the whole text;
// nothing is parsed beyond finding the host for messages.

// The lists the window is built with. `lib/DownSites.txt` and
// `lib/DownSitesBroken.txt` replace the first two at start.
const QStringList& builtInDownSites();
const QStringList& builtInBrokenSites();
// The music sites, fixed: a downloaded music file is always converted.
const QStringList& audioSites();
// The word of the one site whose addresses may come without a scheme.
const QString& schemeRepairWord();

// The lists in force for a run: what DownSitesBox and DownSitesBrokenBox
// hold on the window.
struct SiteLists {
    QStringList supported;
    QStringList broken;
};

// The built-in lists, each replaced by `DownSites.txt` or
// `DownSitesBroken.txt` of `toolFolder` when that file is there. A file is
// read as the 8-bit code page unless a UTF-8 or UTF-16 byte-order mark
// starts it, and every line is an entry as written.
SiteLists siteListsIn(const QString& toolFolder);

// True when a non-empty entry of `sites` occurs in `address`.
bool anySiteIn(const QStringList& sites, const QString& address);

// ItsAnOnlineVideoFile: the text names a supported site.
bool itsAnOnlineVideoFile(const SiteLists& sites, const QString& text);
// ItsABrokenOnline: the address names a site known not to work.
bool itsABrokenOnline(const SiteLists& sites, const QString& address);
// ItsAnOnlineAudioFile: the address names one of the music sites.
bool itsAnOnlineAudioFile(const QString& address);

// ExtractSiteName: the host after the first "http://" (else the first
// "https://") up to the next "/"; empty without a scheme or without a "/"
// after the host.
QString extractSiteName(const QString& address);

// The address repair: an address of the one site that holds the repair word
// and no "http" anywhere gets "http://" in front; any other is unchanged.
QString repairAddress(const QString& address);

} // namespace kv
