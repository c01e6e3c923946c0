/*
 * Tests the conversion list, the panel's list box and the records kept per entry, checking that
 * all three stay in step. The central test drives adds, deletes, clicks and the four move buttons
 * at random against ReferenceList, a plain model of what the user should see. After every step,
 * expectInStep checks that each line, record, bitrate, view row and selection still agree with
 * that model. Smaller tests pin down moves at the edges, which entry the panel shows, the delete
 * buttons' enabled states, clearing with the scroll width, and replacing a downloaded source while
 * keeping its settings.
 */
#include "list/ListOperations.h"
#include "list/SupportedFiles.h"
#include "list/VideoParam.h"
#include "tests/list/ListFixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kv::test {
namespace {

// The list as the user sees it, moved by the button algorithms as the list
// box runs them one line at a time: a moved line loses its selection, and the
// up/down moves select it again at its new place.
struct ReferenceList {
    // Names in list order; sel runs parallel to it and always has the same length.
    std::vector<QString> names;
    std::vector<bool> sel;

    int n() const { return int(names.size()); }
    // The moved line arrives unselected; up() and down() select it again, while first() and last()
    // reset the whole selection afterwards.
    void moveLine(int from, int to) {
        const QString name = names[std::size_t(from)];
        names.erase(names.begin() + from);
        sel.erase(sel.begin() + from);
        names.insert(names.begin() + to, name);
        sel.insert(sel.begin() + to, false);
    }
    bool any() const { return std::find(sel.begin(), sel.end(), true) != sel.end(); }
    void up() {
        if (!any())
            return;
        for (int i = 1; i < n(); ++i)
            if (sel[std::size_t(i)]) {
                moveLine(i, i - 1);
                sel[std::size_t(i - 1)] = true;
            }
    }
    // Mirror of up(): scans from the second-to-last line upward. Example: a,b,c with a and b
    // selected becomes c,a,b with the last two selected.
    void down() {
        if (!any())
            return;
        for (int i = n() - 2; i >= 0; --i)
            if (sel[std::size_t(i)]) {
                moveLine(i, i + 1);
                sel[std::size_t(i + 1)] = true;
            }
    }
    // Moves the lowest selected line below the top to row 0 and rechecks the same index, since the
    // lines above it have slid down. Example: a,b,c,d with b and d selected ends as b,d,a,c, with
    // the first two selected and their order kept.
    void first() {
        if (!any())
            return;
        const auto k = std::count(sel.begin(), sel.end(), true);
        int i = n() - 1;
        while (i > 0) {
            if (sel[std::size_t(i)])
                moveLine(i, 0);
            else
                --i;
        }
        for (int j = 0; j < n(); ++j)
            sel[std::size_t(j)] = j < k;
    }
    // Mirror of first(). Example: a,b,c,d with a and c selected ends as b,d,a,c, with the last two
    // selected.
    void last() {
        if (!any())
            return;
        const auto k = std::count(sel.begin(), sel.end(), true);
        int i = 0;
        while (i < n() - 1) {
            if (sel[std::size_t(i)])
                moveLine(i, n() - 1);
            else
                ++i;
        }
        for (int j = 0; j < n(); ++j)
            sel[std::size_t(j)] = j >= n() - k;
    }
    // Leaves nothing selected, because every selected line is removed.
    void removeSelected() {
        int i = 0;
        while (i < n()) {
            if (sel[std::size_t(i)]) {
                names.erase(names.begin() + i);
                sel.erase(sel.begin() + i);
            } else {
                ++i;
            }
        }
    }
    // -1 or any out-of-range index clears the selection.
    void selectOnly(int i) {
        sel.assign(names.size(), false);
        if (i >= 0 && i < n())
            sel[std::size_t(i)] = true;
    }
};

// Every entry's line, record and view row name the same source, in the
// reference order, with the reference selection.
void expectInStep(const ListFixture& f, const ReferenceList& ref, const QHash<QString, int>& rate,
                  int step) {
    // ASSERTs here only return from this helper; the caller checks HasFatalFailure to stop.
    const ConversionList& list = f.list;
    ASSERT_EQ(list.count(), ref.n()) << "step " << step;
    ASSERT_EQ(f.t.panel.lbVideoFiles.count(), ref.n()) << "step " << step;
    int firstSelected = -1;
    for (int i = 0; i < ref.n(); ++i) {
        const QString& name = ref.names[std::size_t(i)];
        ASSERT_EQ(list.line(i), name) << "step " << step << " row " << i;
        ASSERT_EQ(list.record(i).FileName, name) << "step " << step << " row " << i;
        // rate holds the spin value set before each add; a name missing from rate reads as 0.
        ASSERT_EQ(list.record(i).VideoBitrate, rate.value(name)) << "step " << step;
        ASSERT_EQ(f.t.panel.lbVideoFiles.items()[i], name) << "step " << step;
        ASSERT_EQ(list.isSelected(i), bool(ref.sel[std::size_t(i)])) << "step " << step;
        if (firstSelected < 0 && ref.sel[std::size_t(i)])
            firstSelected = i;
    }
    // The list box's own index follows the first selected row, or -1 when none is selected.
    ASSERT_EQ(f.t.panel.lbVideoFiles.itemIndex(), firstSelected) << "step " << step;
}

TEST(ConversionListInvariant, RandomAddsDeletesAndMovesKeepLinesWithRecords) {
    ListFixture f;
    wireListControls(f.t.ctx);
    f.t.job.SourceHasVideo = true;
    // With automatic bitrate off, the record's bitrate is expected to equal the spin value set
    // just before the add.
    f.t.panel.AutoBitrateBox.setChecked(false);
    std::vector<QString> files;
    for (int i = 0; i < 40; ++i)
        files.push_back(f.makeFile(QStringLiteral("clip%1.mkv").arg(i)));

    // A fixed seed, so every run replays the same 2500 steps.
    std::mt19937 rng(20240611);
    ReferenceList ref;
    QHash<QString, int> rate; // each source is added with its own bitrate
    // Uniform over 0..n-1; n must be at least 1, and callers guard it with ref.n() > 0.
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    for (int step = 0; step < 2500; ++step) {
        // Ops 0 to 2 add (three in ten), 3 deletes, 4 clicks a line, 5 extends the selection, and
        // 6 to 9 are the move buttons.
        const int op = pick(10);
        if (op <= 2) { // add, sometimes the name of another file in another case
            QString path = files[std::size_t(pick(int(files.size())))];
            // An uppercased path is a different name; it is expected to be added only if such a
            // file exists and that exact name is not listed.
            if (pick(4) == 0)
                path = path.toUpper();
            const bool listed = std::any_of(ref.names.begin(), ref.names.end(),
                                            [&](const QString& n) { return n == path; });
            const bool exists = QFileInfo(path).isFile();
            // Each step gets its own rate, from 700 at step 0 to 3199 at step 2499, so a record
            // carrying the wrong entry's bitrate is caught.
            const int kbps = 700 + step;
            {
                // The scope limits the blocking to the spin change; the add below runs with
                // handlers live.
                HandlerBlock quiet(f.t.panel); // the spin alone, no re-capture
                f.t.panel.VBitrateSpin.setValue(kbps);
            }
            const bool added = addVideoFile(f.t.ctx, path);
            ASSERT_EQ(added, !listed && exists) << "step " << step;
            if (added) {
                ref.names.push_back(path);
                ref.sel.push_back(false);
                // A newly added entry becomes the only selected line, at the end.
                ref.selectOnly(ref.n() - 1);
                rate[path] = kbps;
            }
        } else if (op == 3) {
            // With nothing selected the delete changes nothing, and the model's removeSelected
            // does the same.
            deleteFileFromTheListBtnClick(f.t.ctx);
            ref.removeSelected();
        } else if (op == 4 && ref.n() > 0) { // the user clicks a line
            const int i = pick(ref.n());
            f.t.panel.lbVideoFiles.userSelect(i);
            ref.selectOnly(i);
        } else if (op == 5 && ref.n() > 0) { // several selected lines
            const int i = pick(ref.n());
            // setSelected adds to the selection without clearing other lines, which gives the
            // moves several lines to carry.
            f.list.setSelected(i, true);
            ref.sel[std::size_t(i)] = true;
        } else if (op == 6) {
            btUpClick(f.t.ctx);
            ref.up();
        } else if (op == 7) {
            btDownClick(f.t.ctx);
            ref.down();
        } else if (op == 8) {
            btFirstClick(f.t.ctx);
            ref.first();
        } else {
            btLastClick(f.t.ctx);
            ref.last();
        }
        // Names the operation of this step in any failure message.
        SCOPED_TRACE(op);
        expectInStep(f, ref, rate, step);
        // Stops the loop at the first mismatch instead of piling up thousands of failures.
        if (HasFatalFailure())
            return;
    }
}

TEST(ConversionList, MovesAtTheEdgesChangeNothing) {
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    for (const char* name : {"a.mkv", "b.mkv", "c.mkv"})
        ASSERT_TRUE(addVideoFile(f.t.ctx, f.makeFile(QString::fromLatin1(name))));
    const QStringList lines = f.t.panel.lbVideoFiles.items();
    btDownClick(f.t.ctx); // the last line is selected after the add
    EXPECT_EQ(f.t.panel.lbVideoFiles.items(), lines);
    btLastClick(f.t.ctx);
    EXPECT_EQ(f.t.panel.lbVideoFiles.items(), lines);
    // With the top line selected, Up and First have nothing to move, and the selection stays on
    // row 0.
    f.t.panel.lbVideoFiles.userSelect(0);
    btUpClick(f.t.ctx);
    btFirstClick(f.t.ctx);
    EXPECT_EQ(f.t.panel.lbVideoFiles.items(), lines);
    EXPECT_EQ(f.list.selectedIndex(), 0);

    // With no selection, Last returns without moving anything.
    f.list.selectOnly(-1);
    btLastClick(f.t.ctx);
    EXPECT_EQ(f.t.panel.lbVideoFiles.items(), lines);
}

// A job shows its decisions on the panel only while the panel shows its
// entry; a job outside the list only while no entry is shown.
TEST(ConversionList, ShowsTheSelectedEntryOrNoneForAJobOutsideTheList) {
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    for (const char* name : {"a.mkv", "b.mkv"})
        ASSERT_TRUE(addVideoFile(f.t.ctx, f.makeFile(QString::fromLatin1(name))));
    const quint64 a = f.list.entry(0).id;
    const quint64 b = f.list.entry(1).id;
    struct Case {
        int selected;
        quint64 id;
        bool shown;
    };
    // Id 0 is a job outside the list: it is shown only when nothing is selected, and an entry's
    // job only while exactly its line is selected.
    for (const Case& c : {Case{0, a, true}, Case{0, b, false}, Case{0, 0, false}, Case{1, b, true},
                          Case{-1, a, false}, Case{-1, 0, true}}) {
        f.list.selectOnly(c.selected);
        EXPECT_EQ(f.list.showsEntry(c.id), c.shown) << c.selected << " " << c.id;
    }
    // A click in the view is what the panel shows next.
    f.t.panel.lbVideoFiles.userSelect(1);
    EXPECT_TRUE(f.list.showsEntry(b));
}

TEST(ConversionList, MoveToTopKeepsRecordsWithLines) {
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    for (int i = 0; i < 4; ++i) {
        // The tunes go 0,1,2,0 for a,b,c,d; after c moves to the top, the order is c,a,b,d, so row
        // 0 has tune 2 and row 1 has a's tune 0.
        f.t.panel.TuneBox.setItemIndex(i % 3);
        ASSERT_TRUE(
            addVideoFile(f.t.ctx, f.makeFile(QStringLiteral("%1.mkv").arg(QChar(u'a' + i)))));
    }
    f.t.panel.lbVideoFiles.userSelect(2);
    btFirstClick(f.t.ctx);
    EXPECT_TRUE(f.list.line(0).endsWith("c.mkv"));
    EXPECT_EQ(f.list.record(0).Tune, 2);
    EXPECT_EQ(f.list.record(1).Tune, 0);
    EXPECT_EQ(f.t.panel.lbVideoFiles.itemIndex(), 0);
}

// Number of entries -> enabled states of the two delete buttons.
struct ButtonsCase {
    // The number of files added before the buttons are updated.
    int entries;
    bool deleteEnabled;
    bool deleteAllEnabled;
};

class ListButtons : public ::testing::TestWithParam<ButtonsCase> {};

TEST_P(ListButtons, FollowTheNumberOfEntries) {
    const ButtonsCase c = GetParam();
    ListFixture f;
    f.t.job.SourceHasVideo = true;
    for (int i = 0; i < c.entries; ++i)
        addVideoFile(f.t.ctx, f.makeFile(QStringLiteral("f%1.avi").arg(i)));
    // Each button starts in the opposite of its expected state, so only updateListButtons can make
    // the checks pass.
    f.t.panel.DeleteFileFromTheListBtn.setEnabled(!c.deleteEnabled);
    f.t.panel.DeleteAllFileFromTheListBtn.setEnabled(!c.deleteAllEnabled);
    updateListButtons(f.t.ctx);
    EXPECT_EQ(f.t.panel.DeleteFileFromTheListBtn.enabled(), c.deleteEnabled);
    EXPECT_EQ(f.t.panel.DeleteAllFileFromTheListBtn.enabled(), c.deleteAllEnabled);
}

// Delete needs one entry and Delete All needs two: one entry enables only Delete.
INSTANTIATE_TEST_SUITE_P(Counts, ListButtons,
                         ::testing::Values(ButtonsCase{0, false, false},
                                           ButtonsCase{1, true, false}, ButtonsCase{2, true, true},
                                           ButtonsCase{5, true, true}));

TEST(ConversionList, DeletingTheLastEntryDisablesBothButtons) {
    ListFixture f;
    wireListControls(f.t.ctx);
    f.t.job.SourceHasVideo = true;
    // openAndAddFiles returns how many files it added.
    ASSERT_EQ(openAndAddFiles(f.t.ctx, {f.makeFile("a.mkv"), f.makeFile("b.mkv")}), 2);
    EXPECT_TRUE(f.t.panel.DeleteAllFileFromTheListBtn.enabled());
    // Deletes the selected line, the last one added, leaving one entry: Delete stays enabled and
    // Delete All does not.
    f.t.panel.DeleteFileFromTheListBtn.click();
    EXPECT_TRUE(f.t.panel.DeleteFileFromTheListBtn.enabled());
    EXPECT_FALSE(f.t.panel.DeleteAllFileFromTheListBtn.enabled());
    // Selects the remaining line so that the second delete has a line to remove.
    f.t.panel.lbVideoFiles.userSelect(0);
    f.t.panel.DeleteFileFromTheListBtn.click();
    EXPECT_EQ(f.list.count(), 0);
    EXPECT_FALSE(f.t.panel.DeleteFileFromTheListBtn.enabled());
    EXPECT_FALSE(f.t.panel.DeleteAllFileFromTheListBtn.enabled());
}

TEST(ConversionList, ClearEmptiesListViewAndScrollWidth) {
    ListFixture f;
    wireListControls(f.t.ctx);
    // A width of 6 pixels per character; the scroll width adds 10, which is also the value of an
    // empty list.
    f.list.hooks.lineTextWidth = [](const QString& s) { return int(s.size()) * 6; };
    f.t.job.SourceHasVideo = true;
    const QString path = f.makeFile(QStringLiteral("a-long-file-name-for-the-scroll-width.mkv"));
    ASSERT_TRUE(addVideoFile(f.t.ctx, path));
    // For a path of n characters the width is n*6+10.
    EXPECT_EQ(f.list.scrollWidth(), int(path.size()) * 6 + 10);
    ASSERT_TRUE(addVideoFile(f.t.ctx, f.makeFile(QStringLiteral("b.mkv"))));
    EXPECT_EQ(f.list.scrollWidth(), int(path.size()) * 6 + 10); // a narrower line keeps it
    f.t.panel.DeleteAllFileFromTheListBtn.click();
    EXPECT_EQ(f.list.count(), 0);
    EXPECT_EQ(f.t.panel.lbVideoFiles.count(), 0);
    // Clearing drops the width back to the 10 of an empty list.
    EXPECT_EQ(f.list.scrollWidth(), 10);
    // The same path may be added again after a clear.
    EXPECT_TRUE(addVideoFile(f.t.ctx, path));
}

TEST(ConversionList, ReplacedSourceKeepsTheSettings) {
    ListFixture f;
    // With an online download pending, an address that is not a file is accepted as a source.
    f.t.session.OnlinePending = true;
    f.t.panel.TuneBox.setItemIndex(2);
    const QString address = QStringLiteral("https://video.example/watch?v=1");
    ASSERT_TRUE(addVideoFile(f.t.ctx, address));
    const QString file = f.t.path(QStringLiteral("downloads/clip.mp4"));
    // Replaces the line and the record's FileName in place, keeps the entry's Tune of 2 and marks
    // the entry downloaded.
    f.list.replaceSource(0, file);
    EXPECT_EQ(f.list.line(0), file);
    EXPECT_EQ(f.list.record(0).FileName, file);
    EXPECT_EQ(f.list.record(0).Tune, 2);
    EXPECT_TRUE(f.list.entry(0).downloaded);
    EXPECT_EQ(f.t.panel.lbVideoFiles.items(), QStringList{file});
    EXPECT_FALSE(f.list.containsLine(address));
    EXPECT_TRUE(f.list.containsLine(file));
    EXPECT_FALSE(f.list.containsLine(file.toUpper())); // another file on Linux
}

} // namespace
} // namespace kv::test
