/*
 * Tests the list operations: the supported-pattern text and open-dialog filter, adding single
 * files, and adding files from the dialog, the command line and drops. It also covers double
 * clicks that hand a file to the cut panel, and clicks that show an entry's record. Each test
 * builds its own ListFixture and sets `SourceHasVideo` where the add path reads it. Media analysis
 * and UI steps are replaced through `list.hooks` lambdas that record their calls. Results are
 * checked on the list, the panel controls and the messages the context collected.
 */
#include "list/ListOperations.h"
#include "app/Language.h"
#include "list/SupportedFiles.h"
#include "list/VideoParam.h"
#include "tests/list/ListFixture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// The text opens with "|" and separates patterns with ";". It holds exactly two U+2212 minus
// signs, and the count of "*." fixes the total number of patterns.
TEST(SupportedFiles, PatternTextHasBothGroupsAndTheMinusSigns) {
    const QString& text = supportedPatternText();
    ASSERT_TRUE(text.startsWith(QLatin1String("|*.3g2;")));
    EXPECT_EQ(text.count(QChar(0x2212)), 2);
    EXPECT_EQ(text.count(QLatin1String("*.")), 62 + 7 + 59 + 13);
    // Each group keeps its given patterns in order and gains the new ones
    // at its end.
    EXPECT_TRUE(text.contains(
        QLatin1String("*.wtv;*.webm;*.mk3d;*.y4m;*.ivf;*.hevc;*.h265;*.264;*.265;*.f32;")));
    // The last group ends the text, trailing ";" included.
    EXPECT_TRUE(text.endsWith(QLatin1String(
        "*.xa;*.xi;*.aac;*.ac3;*.dts;*.eac3;*.opus;*.oga;*.mka;*.wma;*.wv;*.ape;*.m4b;*.caf;"
        "*.tta;")));
}

// The filter is entry 2 of the OPENSAVE section followed directly by the pattern text; with the
// default language table it begins "All supported files|*.3g2;".
TEST(SupportedFiles, DialogFilterIsTheTextPlusThePatterns) {
    LanguageTable lang;
    EXPECT_EQ(openDialogFilter(lang), lang.text(LangSection::OPENSAVE, 2) + supportedPatternText());
    EXPECT_TRUE(openDialogFilter(lang).startsWith(QLatin1String("All supported files|*.3g2;")));
}

// A file name and whether adding it succeeds.
struct AddCase {
    // Becomes the test name through the naming lambda at instantiation.
    const char* name;
    const char16_t* fileName;
    // When false, the path is used without writing any file.
    bool created;
    // Expected return of addVideoFile, and whether the list ends with one entry or none.
    bool accepted;
};

class AddFile : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddFile, ChecksExistenceAndExtension) {
    const AddCase& c = GetParam();
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    const QString name = QString::fromUtf16(c.fileName);
    // Parent folders are created so names with a folder part, such as "my.clips/clip", can be
    // written.
    QDir().mkpath(QFileInfo(f.t.path(name)).absolutePath());
    const QString path = c.created ? f.makeFile(name) : f.t.path(name);
    EXPECT_EQ(addVideoFile(f.t.ctx, path), c.accepted);
    EXPECT_EQ(f.list.count(), c.accepted ? 1 : 0);
    // Refusals for bad names and missing files show no message, and neither do successful adds.
    EXPECT_TRUE(f.t.messages.shown.isEmpty()); // refusals are silent
}

// Extension matching ignores case, counts U+2212 but not an ASCII hyphen, and treats a trailing
// dot or a dot only in a folder name as no extension. A missing file is refused even with a
// supported extension, and non-ASCII names pass.
INSTANTIATE_TEST_SUITE_P(
    Names, AddFile,
    ::testing::Values(AddCase{"Mkv", u"clip.mkv", true, true},
                      AddCase{"UpperCaseExtension", u"CLIP.MKV", true, true},
                      AddCase{"InsideAPattern", u"clip.mp", true, true},
                      AddCase{"AudioFile", u"song.flac", true, true},
                      AddCase{"MinusSignExtension", u"voice.amr\u2212nb", true, true},
                      AddCase{"HyphenInsteadOfMinus", u"voice.amr-nb", true, false},
                      AddCase{"NoExtension", u"clip", true, false},
                      AddCase{"BareDot", u"clip.", true, false},
                      AddCase{"DotOnlyInFolder", u"my.clips/clip", true, false},
                      AddCase{"Unsupported", u"notes.txt", true, false},
                      AddCase{"Missing", u"absent.mkv", false, false},
                      AddCase{"NonAscii", u"\u00e9t\u00e9 \u65e5\u672c.mkv", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder whose name carries a supported extension is refused.
TEST(AddFile, FolderIsRefused) {
    ListFixture f;
    QDir().mkpath(f.t.path(QStringLiteral("folder.mkv")));
    EXPECT_FALSE(addVideoFile(f.t.ctx, f.t.path(QStringLiteral("folder.mkv"))));
}

// Duplicates are detected by exact path, so names that differ only in case are two entries.
// Repeating the same path is refused and reported through ctx.notice with the file name alone.
TEST(AddFile, NamesThatDifferOnlyInCaseAreTwoFiles) {
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    const QString lower = f.makeFile(QStringLiteral("clip.mkv"));
    const QString upper = f.makeFile(QStringLiteral("CLIP.mkv"));
    ASSERT_NE(lower, upper);
    QStringList notices;
    f.t.ctx.notice = [&notices](const QString& text) { notices.append(text); };
    EXPECT_TRUE(addVideoFile(f.t.ctx, lower));
    EXPECT_TRUE(notices.isEmpty());
    // The second time it is refused with a word, not silently.
    EXPECT_FALSE(addVideoFile(f.t.ctx, lower));
    EXPECT_EQ(notices, QStringList{"Already in the list: clip.mkv"});
    EXPECT_TRUE(addVideoFile(f.t.ctx, upper));
    EXPECT_EQ(f.list.count(), 2);
}

TEST(AddFile, ARelativePathIsMadeAbsoluteOnceAndIsOneEntryWithItsAbsoluteForm) {
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    const QString absolute = f.makeFile(QStringLiteral("here.mkv"));
    const QString before = QDir::currentPath();
    // The current folder is restored before any assertion below can return early, so later tests
    // start from the same folder.
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(absolute).absolutePath()));
    // The relative form resolves to the same absolute path, so the absolute add that follows is
    // refused as a duplicate.
    const bool addedRelative = addVideoFile(f.t.ctx, QStringLiteral("./sub/../here.mkv"));
    const bool addedAbsolute = addVideoFile(f.t.ctx, absolute);
    QDir::setCurrent(before);

    EXPECT_TRUE(addedRelative);
    EXPECT_FALSE(addedAbsolute);
    ASSERT_EQ(f.list.count(), 1);
    EXPECT_EQ(f.list.line(0), absolute);
    EXPECT_EQ(f.list.record(0).FileName, absolute);
}

// Each add runs media info first, then video or audio analysis according to the `SourceHasVideo`
// that media info set. Analysis runs with AnalyseOnly set and JobFailed cleared. A handler firing
// during analysis must not touch the still-selected earlier entry. The new entry captures the
// panel after analysis, so it gets Tune 1 and four sizes, and a failed analysis still adds the
// file.
TEST(AddFile, AnalysesTheSourceThenCapturesThePanel) {
    ListFixture f;
    QStringList calls;
    int busy = 0;
    f.list.hooks.mainMediaInfoProc = [&] {
        calls << "mediainfo:" + f.t.job.CurrentSource.section('/', -1);
        f.t.job.SourceHasVideo = f.t.job.CurrentSource.endsWith(".mkv");
    };
    f.list.hooks.analyseVideoFile = [&] {
        calls << "video";
        EXPECT_TRUE(f.t.job.AnalyseOnly);
        EXPECT_FALSE(f.t.job.JobFailed);
        // The analysis rebuilds the size list for this source and a handler
        // runs: the entry still selected must not take this panel.
        f.showResizeList(4, 0);
        f.t.panel.TuneBox.userSelect(1);
        f.t.job.JobFailed = true; // an unreadable file is still added
    };
    f.list.hooks.analyseAudioFile = [&] { calls << "audio"; };
    f.list.hooks.setBusyCursor = [&](bool on) { busy += on ? 1 : -1; };

    // Set before the first add, so the analysis hook's check shows that each add clears JobFailed.
    f.t.job.JobFailed = true;
    ASSERT_TRUE(addVideoFile(f.t.ctx, f.makeFile(QStringLiteral("song.mp3"))));
    const TData song = f.list.record(0);
    ASSERT_TRUE(addVideoFile(f.t.ctx, f.makeFile(QStringLiteral("film.mkv"))));
    EXPECT_EQ(calls, (QStringList{"mediainfo:song.mp3", "audio", "mediainfo:film.mkv", "video"}));
    // Each busy-cursor on is matched by an off.
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(f.list.record(0), song);
    EXPECT_EQ(f.list.record(1).Tune, 1);
    EXPECT_EQ(f.list.record(1).ResizeBoxCount, 4);
    EXPECT_EQ(f.list.selectedIndex(), 1);
}

// With OnlinePending set, openAndAddFiles ignores the given paths and adds CurrentSource
// unchanged, with no existence check and no media info. A path dropped while pending is also taken
// unchecked, but its record holds its own line, not CurrentSource.
TEST(AddFile, PendingAddressIsAddedWithoutChecksOrAnalysis) {
    ListFixture f;
    int analyses = 0;
    f.list.hooks.mainMediaInfoProc = [&] { ++analyses; };
    f.t.session.OnlinePending = true;
    f.t.job.CurrentSource = QStringLiteral("https://video.example/watch?v=42");
    EXPECT_EQ(openAndAddFiles(f.t.ctx, {QStringLiteral("/ignored.mkv")}), 1);
    EXPECT_EQ(f.list.line(0), "https://video.example/watch?v=42");
    EXPECT_EQ(f.list.record(0).FileName, "https://video.example/watch?v=42");

    // A file dropped meanwhile joins as an online entry, but its record
    // names its own line.
    const DropResult r = dropFiles(f.t.ctx, {QStringLiteral("/no/such/file")}, true);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(f.list.line(1), "/no/such/file");
    EXPECT_EQ(f.list.record(1).FileName, "/no/such/file");
    EXPECT_EQ(analyses, 0);
}

// The add button sets AnalyseOnly and AddButtonUsed, and clears OnlinePending and ResizeChosen.
TEST(AddFile, AddButtonSetsItsFlags) {
    ListFixture f;
    f.t.session.OnlinePending = true;
    f.t.session.ResizeChosen = true;
    addFileBtnClick(f.t.ctx);
    EXPECT_TRUE(f.t.job.AnalyseOnly);
    EXPECT_FALSE(f.t.session.OnlinePending);
    EXPECT_TRUE(f.t.job.AddButtonUsed);
    EXPECT_FALSE(f.t.session.ResizeChosen);
}

// Files keep the given order (c before a), the .txt is skipped, and the return counts only
// accepted files. Selection ends on the last one added, index 1.
TEST(AddFile, DialogFilesAreAddedInOrderAndTheLastIsSelected) {
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    const QString a = f.makeFile("a.mkv"), b = f.makeFile("b.txt"), c = f.makeFile("c.avi");
    EXPECT_EQ(openAndAddFiles(f.t.ctx, {c, b, a}), 2);
    EXPECT_EQ(f.t.panel.lbVideoFiles.items(), (QStringList{c, a}));
    EXPECT_EQ(f.t.panel.lbVideoFiles.itemIndex(), 1);
    EXPECT_TRUE(f.t.panel.DeleteAllFileFromTheListBtn.enabled());
}

// The missing file is skipped. With one entry the delete-all button stays disabled, while with two
// entries (test above) it is enabled.
TEST(AddFile, CommandLineFilesAreAdded) {
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    EXPECT_EQ(addCommandLineFiles(f.t.ctx, {f.makeFile("a.mkv"), f.t.path("gone.mkv")}), 1);
    EXPECT_TRUE(f.t.panel.DeleteFileFromTheListBtn.enabled());
    EXPECT_FALSE(f.t.panel.DeleteAllFileFromTheListBtn.enabled());
}

// Dropped files, where they landed, and what follows.
struct DropCase {
    const char* name;
    // A trailing "!" is chopped off and that file is never created, so its path is missing.
    QStringList files; // created in the folder unless they end in "!"
    // Whether the drop landed on the list box rather than elsewhere in the window.
    bool overList;
    int added;
    // In the cases below, this is true only when something was added and the drop landed outside
    // the list.
    bool startQueue;
};

class Drop : public ::testing::TestWithParam<DropCase> {};

TEST_P(Drop, AddsAndStartsTheQueueOnlyOutsideTheList) {
    const DropCase& c = GetParam();
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    QStringList paths;
    for (const QString& name : c.files)
        paths << (name.endsWith('!') ? f.t.path(name.chopped(1)) : f.makeFile(name));
    // Disabled first, so the check shows the drop itself enables it whenever anything was added.
    f.t.panel.DeleteFileFromTheListBtn.setEnabled(false);
    const DropResult r = dropFiles(f.t.ctx, paths, c.overList);
    EXPECT_EQ(r.added, c.added);
    EXPECT_EQ(r.startQueue, c.startQueue);
    EXPECT_EQ(f.list.count(), c.added);
    EXPECT_EQ(f.t.panel.DeleteFileFromTheListBtn.enabled(), c.added > 0);
}

// "Mixed" drops b.mkv twice; the second is refused as a duplicate, so one entry is added and the
// queue still starts.
INSTANTIATE_TEST_SUITE_P(
    Cases, Drop,
    ::testing::Values(DropCase{"ThreeOutside", {"a.mkv", "b.mp4", "c.avi"}, false, 3, true},
                      DropCase{"ThreeOnTheList", {"a.mkv", "b.mp4", "c.avi"}, true, 3, false},
                      DropCase{"UnsupportedOnly", {"a.txt", "b", "c.doc"}, false, 0, false},
                      DropCase{"MissingOnly", {"a.mkv!"}, false, 0, false},
                      DropCase{"Mixed", {"a.txt", "b.mkv", "b.mkv"}, false, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two 120-character folder names plus "/clip.mkv" give a path over 255 characters, and the list
// line must hold it in full.
TEST(DropFiles, LongPathsAreTakenWhole) {
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    // makeFile does not create folders, so the nested folders are made first.
    const QString folder = f.t.path(QString(120, 'd')) + "/" + QString(120, 'e');
    QDir().mkpath(folder);
    const QString path = f.makeFile(QString(120, 'd') + "/" + QString(120, 'e') + "/clip.mkv");
    ASSERT_GT(path.size(), 255);
    EXPECT_EQ(dropFiles(f.t.ctx, {path}, true).added, 1);
    EXPECT_EQ(f.list.line(0), path);
}

// Double click: what reaches the cut panel.
TEST(DoubleClick, HandsAReadableVideoToTheCutPanel) {
    // With no selection nothing reaches the cut panel. With a selection, CurrentSource becomes the
    // file, analysis runs once, and the panel is opened with show true. When analysis sets
    // JobFailed, the panel is still called but with show false.
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    const QString film = f.makeFile("film.mkv");
    ASSERT_TRUE(addVideoFile(f.t.ctx, film));
    QString handed;
    bool shown = false;
    int analyses = 0;
    f.list.hooks.openCutPanel = [&](const QString& file, bool show) {
        handed = file;
        shown = show;
    };
    f.list.hooks.mainMediaInfoProc = [&] { f.t.job.SourceHasVideo = true; };
    f.list.hooks.analyseVideoFile = [&] { ++analyses; };
    f.list.hooks.isOnlineVideoAddress = [](const QString& s) { return s.startsWith("https://"); };

    // -1 clears the selection.
    f.list.selectOnly(-1);
    lbVideoFilesDblClick(f.t.ctx);
    EXPECT_TRUE(handed.isEmpty());

    f.t.panel.lbVideoFiles.userSelect(0);
    lbVideoFilesDblClick(f.t.ctx);
    EXPECT_EQ(handed, film);
    EXPECT_TRUE(shown);
    EXPECT_EQ(analyses, 1);
    EXPECT_EQ(f.t.job.CurrentSource, film);

    f.list.hooks.analyseVideoFile = [&] { f.t.job.JobFailed = true; };
    lbVideoFilesDblClick(f.t.ctx);
    EXPECT_FALSE(shown);
}

// When media info reports no video, the message is shown and the cut panel is never opened.
TEST(DoubleClick, AudioOrUnreadableShowsTheMessage) {
    ListFixture f;
    f.t.job.SourceHasVideo = false;
    ASSERT_TRUE(addVideoFile(f.t.ctx, f.makeFile("song.mp3")));
    bool opened = false;
    f.list.hooks.mainMediaInfoProc = [&] { f.t.job.SourceHasVideo = false; };
    f.list.hooks.openCutPanel = [&](const QString&, bool) { opened = true; };
    lbVideoFilesDblClick(f.t.ctx);
    EXPECT_FALSE(opened);
    EXPECT_EQ(f.t.messages.shown,
              QStringList{"You can't edit this file, because it's an audio file or this file "
                          "is corrupt"});
}

// An address the online check accepts ends the double click without a message.
TEST(DoubleClick, SupportedSiteAddressStopsSilently) {
    ListFixture f;
    f.t.session.OnlinePending = true;
    ASSERT_TRUE(addVideoFile(f.t.ctx, "https://video.example/v"));
    bool opened = false;
    f.list.hooks.mainMediaInfoProc = [&] { f.t.job.SourceHasVideo = true; };
    f.list.hooks.isOnlineVideoAddress = [](const QString&) { return true; };
    f.list.hooks.openCutPanel = [&](const QString&, bool) { opened = true; };
    lbVideoFilesDblClick(f.t.ctx);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(f.t.messages.shown.isEmpty());
}

// Addresses starting with http or https, in any letter case, end the double click before media
// info runs. This holds even though isOnlineVideoAddress is not replaced here.
TEST(DoubleClick, AnyWebAddressStopsBeforeMediaInfo) {
    for (const char* address : {"https://video.example/v", "HTTP://video.example/w"}) {
        // A fresh fixture per address, so each list holds one entry and the duplicate check never
        // applies.
        ListFixture f;
        f.t.session.OnlinePending = true;
        ASSERT_TRUE(addVideoFile(f.t.ctx, address));
        int asked = 0;
        bool opened = false;
        f.list.hooks.mainMediaInfoProc = [&] {
            ++asked;
            f.t.job.SourceHasVideo = false;
        };
        f.list.hooks.openCutPanel = [&](const QString&, bool) { opened = true; };
        lbVideoFilesDblClick(f.t.ctx);
        EXPECT_EQ(asked, 0) << address;
        EXPECT_FALSE(opened);
        EXPECT_TRUE(f.t.messages.shown.isEmpty()) << address;
    }
}

// wireListControls makes a user selection apply that entry's record to the panel and set
// CurrentSource. The Tune index set before each add is what that entry captures.
TEST(ListClick, ShowsTheClickedEntrysRecord) {
    ListFixture f;
    wireListControls(f.t.ctx);
    f.t.job.SourceHasVideo = true;
    f.t.panel.TuneBox.setItemIndex(1);
    ASSERT_TRUE(addVideoFile(f.t.ctx, f.makeFile("a.mkv")));
    f.t.panel.TuneBox.setItemIndex(2);
    ASSERT_TRUE(addVideoFile(f.t.ctx, f.makeFile("b.mkv")));
    f.t.panel.lbVideoFiles.userSelect(0);
    EXPECT_EQ(f.t.panel.TuneBox.itemIndex(), 1);
    EXPECT_EQ(f.t.job.CurrentSource, f.list.line(0));
    f.t.panel.lbVideoFiles.userSelect(1);
    EXPECT_EQ(f.t.panel.TuneBox.itemIndex(), 2);
}

} // namespace
} // namespace kv::test
