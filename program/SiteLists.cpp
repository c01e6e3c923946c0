#include "program/SiteLists.h"

#include "state/PanelModel.h"

#include <QFile>

namespace kv {

namespace {

void replaceBy(Control& box, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    box.setItems(lines);
}

} // namespace

void loadSiteLists(PanelModel& panel, const QString& toolFolder) {
    replaceBy(panel.DownSitesBox, toolFolder + QStringLiteral("DownSites.txt"));
    replaceBy(panel.DownSitesBrokenBox, toolFolder + QStringLiteral("DownSitesBroken.txt"));
}

} // namespace kv
