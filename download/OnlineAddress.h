#pragma once

#include <QString>
#include <QStringList>

namespace kv {

struct AppContext;

// How a text joins the conversion list as a web address.
enum class AddressKind { None, Video, Audio };

// What the site tests make of `text`: a music-site address is Audio (also
// when a supported-site entry matches too), a supported-site address Video.
AddressKind addressKind(const AppContext& ctx, const QString& text);

// Adds `address` as a web-address entry with the panel's settings, unless
// the list holds it already. True when an entry was added.
bool addOnlineAddress(AppContext& ctx, const QString& address, bool audioSite);

// DownloadBtnClick: a supported or music-site address in the clipboard joins
// the list (the clipboard keeps it until its download has ended). True when
// an entry was added.
bool downloadBtnClick(AppContext& ctx);

// Sources named on the command line, in order: an address of a supported or
// music site joins as a web address, anything else is offered as a file.
// Returns the number of entries added.
int addCommandLineSources(AppContext& ctx, const QStringList& sources);

} // namespace kv
