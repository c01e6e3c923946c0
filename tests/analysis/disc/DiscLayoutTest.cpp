// Recognising discs: sub-folder names, the main-file search, mounts and
// labels, and ISO 9660 images.

#include "analysis/disc/DiscLayout.h"
#include "analysis/disc/DiscMount.h"
#include "analysis/disc/DiscSource.h"
#include "analysis/disc/IsoImage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Creates the parent folders, then fills the file with `size` bytes of 'x'. ASSERT_TRUE inside a
// void helper only returns from the helper, so the calling test carries on after a failed open.
void writeFile(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// Each case pairs a list of sub-folder names with the kind discKindOf should give. The cases show
// that matching ignores case, that SVCD outranks VCD and that VIDEO_TS outranks BDMV.
TEST(DiscLayout, KindBySubFolderNames) {
    struct Case {
        QStringList names;
        DiscKind kind;
    };
    const std::vector<Case> cases{
        {{"AUDIO_TS", "VIDEO_TS"}, DiscKind::Dvd},
        {{"video_ts"}, DiscKind::Dvd}, // an ISO 9660 disc as Linux shows it
        {{"EXT", "MPEG2", "SEGMENT", "SVCD"}, DiscKind::Svcd},
        {{"CDI", "EXT", "MPEGAV", "SEGMENT", "VCD"}, DiscKind::Vcd},
        {{"VCD", "SVCD"}, DiscKind::Svcd}, // "SVCD" contains "VCD": tested first
        {{"BDMV", "CERTIFICATE"}, DiscKind::BluRay},
        {{"VIDEO_TS", "BDMV"}, DiscKind::Dvd},
        {{"Photos", "Music"}, DiscKind::None},
        {{}, DiscKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(discKindOf(c.names), c.kind) << c.names.join(',').toStdString();
}

// searchMainFiles matches the whole extension without regard to case, so .VOB.part and .IFO files
// are left out. It skips hidden folders but descends into other folders, even one named MORE.VOB.
// It returns paths relative to the folder, sorted by name, and a missing folder gives an empty
// list.
TEST(DiscLayout, MainFileSearchKeepsTheExtensionsFilesInNameOrder) {
    QTemporaryDir dir;
    const QString media = dir.path();
    writeFile(media + "/VTS_01_2.VOB", 10);
    writeFile(media + "/VTS_01_1.VOB", 10);
    writeFile(media + "/VIDEO_TS.vob", 5);
    writeFile(media + "/VTS_01_0.IFO", 5);
    writeFile(media + "/VTS_01_1.VOB.part", 5);
    writeFile(media + "/.hidden.VOB/X.VOB", 5);
    writeFile(media + "/MORE.VOB/VTS_02_1.VOB", 7);

    EXPECT_EQ(searchMainFiles(media, ".VOB"), (QStringList{"MORE.VOB/VTS_02_1.VOB", "VIDEO_TS.vob",
                                                           "VTS_01_1.VOB", "VTS_01_2.VOB"}));
    EXPECT_TRUE(searchMainFiles(media + "/missing", ".VOB").isEmpty());
}

// largestFile returns the index of the first largest value, or -1 for an empty list; in {-1, 3, 7,
// 7} the two 7s tie and index 2 wins.
TEST(DiscLayout, LargestFileIsTheFirstOfTheGreatest) {
    EXPECT_EQ(largestFile({}), -1);
    EXPECT_EQ(largestFile({20, 500}), 1);
    EXPECT_EQ(largestFile({500, 500, 20}), 0);
    EXPECT_EQ(largestFile({-1, 3, 7, 7}), 2);
}

// childNamed returns the wanted path as it is spelled on disk, here in lower case. When nothing
// matches, it returns the wanted path unchanged.
TEST(DiscLayout, ChildNamedFollowsTheDiscsSpelling) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("bdmv/stream");
    EXPECT_EQ(childNamed(dir.path(), "BDMV/STREAM"), "bdmv/stream");
    EXPECT_EQ(childNamed(dir.path(), "VIDEO_TS"), "VIDEO_TS");
}

// The table is in /proc/mounts form, where \040 stands for a space. The deepest enclosing mount
// point wins, and matching is by whole path component, so "/media/cd romx" falls back to "/".
// iso9660 and fuse.fuseiso mounts count as optical; the ext4 mount at .../sub does not.
TEST(DiscMount, LongestMountPointWinsAndTellsOpticalMedia) {
    const QString table = "/dev/sda1 / ext4 rw 0 0\n"
                          "/dev/sr0 /media/cd\\040rom iso9660 ro 0 0\n"
                          "fuseiso /home/u/disc fuse.fuseiso ro 0 0\n"
                          "/dev/sdb1 /media/cd\\040rom/sub ext4 rw 0 0\n";
    struct Case {
        const char* path;
        const char* mountPoint;
        bool optical;
    };
    for (const Case& c : std::vector<Case>{{"/media/cd rom/VIDEO_TS", "/media/cd rom", true},
                                           {"/media/cd rom", "/media/cd rom", true},
                                           {"/media/cd romx", "/", false},
                                           {"/home/u/disc/VIDEO_TS", "/home/u/disc", true},
                                           {"/media/cd rom/sub/x", "/media/cd rom/sub", false}}) {
        const std::optional<MountEntry> mount = mountOf(c.path, table);
        ASSERT_TRUE(mount) << c.path;
        EXPECT_EQ(mount->mountPoint, c.mountPoint) << c.path;
        EXPECT_EQ(mount->optical(), c.optical) << c.path;
    }
    EXPECT_FALSE(mountOf("/x", ""));
}

// The label link uses udev's \x20 escape for a space, which labelOfDevice decodes. A device with
// no link, or a fuse mount, falls back to the last component of the mount point.
TEST(DiscMount, LabelFromUdevElseTheMountPointsName) {
    QTemporaryDir dir;
    const QString device = dir.filePath("sr0");
    writeFile(device, 10);
    const QString byLabel = dir.filePath("by-label");
    QDir().mkpath(byLabel);
    ASSERT_TRUE(QFile::link(device, byLabel + "/MY\\x20MOVIE"));

    EXPECT_EQ(labelOfDevice(device, byLabel), "MY MOVIE");
    EXPECT_EQ(discVolumeLabel({device, "/media/cdrom", "iso9660"}, byLabel), "MY MOVIE");
    EXPECT_EQ(discVolumeLabel({dir.filePath("sr1"), "/media/cdrom", "iso9660"}, byLabel), "cdrom");
    EXPECT_EQ(discVolumeLabel({"fuseiso", "/home/u/FILM", "fuse.fuseiso"}, byLabel), "FILM");
}

// A small ISO 9660 image written by genisoimage.
class IsoImageTest : public ::testing::Test {
protected:
    // Needs genisoimage on PATH. A run that takes longer than 30 s or exits non-zero fails setup
    // and reports its standard error.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath("tree/VIDEO_TS/VTS_01_0.IFO"), 3000);
        writeFile(dir.filePath("tree/VIDEO_TS/VTS_01_1.VOB"), 5000);
        writeFile(dir.filePath("tree/README"), 12);
        image = dir.filePath("disc.iso");
        QProcess genisoimage;
        genisoimage.start("genisoimage",
                          {"-quiet", "-V", "SUMMER 2024", "-o", image, dir.filePath("tree")});
        ASSERT_TRUE(genisoimage.waitForFinished(30000));
        ASSERT_EQ(genisoimage.exitCode(), 0) << genisoimage.readAllStandardError().toStdString();
    }

    QTemporaryDir dir;
    QString image;
};

// list("video_ts") finds VIDEO_TS, so folder lookup ignores case. Entries come in name order,
// which puts the VOB at index 1. Listing a missing folder and extracting a missing file both fail.
TEST_F(IsoImageTest, ReadsVolumeIdFoldersAndFiles) {
    const IsoImage iso(image);
    ASSERT_TRUE(iso.valid());
    EXPECT_EQ(iso.volumeId(), "SUMMER 2024");

    const auto root = iso.list("");
    ASSERT_TRUE(root);
    QStringList names;
    for (const IsoImage::Entry& e : *root)
        names << e.name + (e.folder ? "/" : "");
    EXPECT_EQ(names, (QStringList{"README", "VIDEO_TS/"}));

    const auto video = iso.list("video_ts");
    ASSERT_TRUE(video);
    ASSERT_EQ(video->size(), 2);
    EXPECT_EQ(video->at(1).name, "VTS_01_1.VOB");
    EXPECT_EQ(video->at(1).size, 5000);
    EXPECT_FALSE(iso.list("AUDIO_TS"));

    const QString copy = dir.filePath("copy.IFO");
    ASSERT_TRUE(iso.extract("VIDEO_TS/VTS_01_0.IFO", copy));
    EXPECT_EQ(QFileInfo(copy).size(), 3000);
    EXPECT_FALSE(iso.extract("VIDEO_TS/VTS_09_0.IFO", copy));
}

TEST_F(IsoImageTest, NotAnImage) {
    EXPECT_FALSE(IsoImage(dir.filePath("tree/README")).valid());
    EXPECT_FALSE(IsoImage(dir.filePath("missing.iso")).valid());
}

// An image path is searched like a folder: mediaFolder is the image path joined with VIDEO_TS, and
// the label comes from the volume id, not the file name.
TEST_F(IsoImageTest, AnImageWithADvdIsADiscSourceNamedByItsVolumeId) {
    const DiscSource source = findDiscSource(image, "");
    EXPECT_EQ(source.kind, DiscKind::Dvd);
    EXPECT_EQ(source.image, image);
    EXPECT_EQ(source.mediaFolder, image + "/VIDEO_TS");
    EXPECT_EQ(source.label, "SUMMER 2024");
    EXPECT_TRUE(isDiscArgument(image));
}

// A trailing slash is dropped from `folder`, and the label is the folder's own name. A VCD folder
// with no films is not a disc.
TEST(DiscSource, FolderCopiesAndDiscs) {
    QTemporaryDir dir;
    const QString copy = dir.filePath("Holiday 2019");
    QDir().mkpath(copy + "/VIDEO_TS");
    QDir().mkpath(copy + "/AUDIO_TS");
    const QString vcdWithoutFilms = dir.filePath("vcd");
    QDir().mkpath(vcdWithoutFilms + "/VCD");
    const QString bluRay = dir.filePath("BD");
    QDir().mkpath(bluRay + "/BDMV/STREAM");
    const QString plain = dir.filePath("plain");
    QDir().mkpath(plain + "/Photos");

    const DiscSource dvd = findDiscSource(copy + "/", "");
    EXPECT_EQ(dvd.kind, DiscKind::Dvd);
    EXPECT_EQ(dvd.folder, copy);
    EXPECT_EQ(dvd.mediaFolder, copy + "/VIDEO_TS");
    EXPECT_EQ(dvd.label, "Holiday 2019");
    EXPECT_TRUE(dvd.image.isEmpty());

    // On a disc the file system's label names it; here the mount point's.
    const QString table = "/dev/sr7 " + dir.path() + " iso9660 ro 0 0\n";
    // Here the iso9660 mount in the table covers the copy's parent folder, so the label becomes
    // that mount point's name instead of the folder's.
    EXPECT_EQ(findDiscSource(copy, table).label, QFileInfo(dir.path()).fileName());

    EXPECT_EQ(findDiscSource(vcdWithoutFilms, "").kind, DiscKind::None);
    const DiscSource bd = findDiscSource(bluRay, "");
    EXPECT_EQ(bd.kind, DiscKind::BluRay);
    EXPECT_EQ(bd.mediaFolder, bluRay + "/BDMV/STREAM");
    EXPECT_EQ(findDiscSource(plain, "").kind, DiscKind::None);
    EXPECT_EQ(findDiscSource(dir.filePath("missing"), "").kind, DiscKind::None);

    // isDiscArgument accepts an existing folder even without disc contents, but rejects a .iso
    // path that does not exist.
    EXPECT_TRUE(isDiscArgument(plain));
    EXPECT_FALSE(isDiscArgument(dir.filePath("film.iso")));
}

} // namespace
} // namespace kv
