#include "program/SiteLists.h"

#include "app/TextLines.h"
#include "state/PanelModel.h"

#include <QFile>

namespace kv {

namespace {

void replaceBy(Control& box, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Every line is an entry as written: an empty one never matches, one
    // with blanks matches only with them.
    box.setItems(codePageTextLines(file.readAll()));
}

} // namespace

void loadSiteLists(PanelModel& panel, const QString& toolFolder) {
    replaceBy(panel.DownSitesBox, toolFolder + QStringLiteral("DownSites.txt"));
    replaceBy(panel.DownSitesBrokenBox, toolFolder + QStringLiteral("DownSitesBroken.txt"));
}

} // namespace kv
