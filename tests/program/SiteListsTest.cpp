#include "program/SiteLists.h"
#include "state/PanelModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(SiteLists, FilesReplaceTheBuiltInLists) {
    QTemporaryDir lib;
    QFile file(lib.filePath("DownSites.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("youtube.com\r\nvimeo.com\r\n");
    file.close();

    PanelModel panel;
    panel.DownSitesBox.setItems({"built-in.example"});
    panel.DownSitesBrokenBox.setItems({"broken.example"});
    loadSiteLists(panel, lib.path() + '/');
    EXPECT_EQ(panel.DownSitesBox.items(), (QStringList{"youtube.com", "vimeo.com"}));
    // No file: the built-in list stays.
    EXPECT_EQ(panel.DownSitesBrokenBox.items(), QStringList{"broken.example"});
}

} // namespace
} // namespace kv
