#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class PanelModel;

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

// Fills DownSitesBox and DownSitesBrokenBox with the built-in lists.
void fillBuiltInSiteLists(PanelModel& panel);

// True when a non-empty entry of `sites` occurs in `address`.
bool anySiteIn(const QStringList& sites, const QString& address);

// ItsAnOnlineVideoFile: the text names a site of DownSitesBox.
bool itsAnOnlineVideoFile(const PanelModel& panel, const QString& text);
// ItsABrokenOnline: the address names a site of DownSitesBrokenBox.
bool itsABrokenOnline(const PanelModel& panel, const QString& address);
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
