#pragma once

#include <QString>

namespace kv {

class PanelModel;

// The supported-site lists: DownSites.txt and DownSitesBroken.txt of the
// tool folder replace the built-in lists when present.
void loadSiteLists(PanelModel& panel, const QString& toolFolder);

} // namespace kv
