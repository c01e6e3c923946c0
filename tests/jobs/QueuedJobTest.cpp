// A queued job freezes the window's state and the panel's choices when it is
// made; what happens on the panel afterwards reaches neither its inputs nor
// its state, and its display shows only while its entry is selected.

#include "jobs/QueuedJob.h"

#include "list/ConversionList.h"
#include "list/TData.h"
#include "state/JobInputsFromPanel.h"
#include "state/PanelModel.h"
#include "state/rules/PanelJobDisplay.h"
#include "tests/encoder/EncoderPanel.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

struct QueuedJobFixture : ::testing::Test {
    QueuedJobFixture() : list(t.panel.lbVideoFiles) {
        test::fillEncoderPanel(t.panel);
        t.ctx.list = &list;
        list.append(QStringLiteral("/clips/one.mkv"), newRecord(QStringLiteral("/clips/one.mkv")));
        list.append(QStringLiteral("/clips/two.mkv"), newRecord(QStringLiteral("/clips/two.mkv")));
        list.selectOnly(0);
        t.job.CurrentSource = QStringLiteral("/clips/one.mkv");
        t.job.VideoOutputFolder = QStringLiteral("/out/");
        t.panel.FormatGroupBox.setItemIndex(0);
        t.panel.AlwaysMakeASampleBox.setChecked(true);
    }

    // The job of entry `id`, made as the program makes it: the panel's
    // choices and the panel display of that entry.
    std::unique_ptr<QueuedJob> take(quint64 id) {
        return std::make_unique<QueuedJob>(
            t.ctx, id, jobInputsFromPanel(t.panel, &t.session),
            panelJobDisplayWhile(t.ctx, [this, id] { return list.showsEntry(id); }));
    }

    test::TestContext t;
    ConversionList list;
};

TEST_F(QueuedJobFixture, ChangesAfterTheTakeReachNeitherItsInputsNorItsState) {
    const auto taken = take(list.entry(0).id);
    QueuedJob& job = *taken;
    ASSERT_TRUE(job.state().InputsFrozen);

    // The user clicks the second line and changes settings.
    list.selectOnly(1);
    t.panel.FormatGroupBox.setItemIndex(1);
    t.panel.AlwaysMakeASampleBox.setChecked(false);
    t.job.CurrentSource = QStringLiteral("/clips/two.mkv");
    t.job.VideoOutputFolder = QStringLiteral("/elsewhere/");

    const JobState& s = job.state();
    EXPECT_EQ(s.inputs.formatItem, 0);
    EXPECT_TRUE(s.inputs.alwaysMakeASample);
    EXPECT_EQ(s.CurrentSource, QStringLiteral("/clips/one.mkv"));
    EXPECT_EQ(s.VideoOutputFolder, QStringLiteral("/out/"));
    // Its steps run on its own state.
    EXPECT_EQ(&job.context().job, &job.state());
    EXPECT_EQ(&job.context().panel, &t.panel);
}

TEST_F(QueuedJobFixture, ItsDisplayShowsOnlyWhileItsEntryIsSelected) {
    const auto taken = take(list.entry(0).id);
    QueuedJob& job = *taken;
    const JobDisplay& display = job.state().display;
    ASSERT_TRUE(display.cutTimes && display.videoBitrate);

    display.cutTimes(QStringLiteral("00:00:00"), QStringLiteral("00:02:10"));
    display.videoBitrate(1800);
    EXPECT_EQ(t.panel.StopEdit.text(), QStringLiteral("00:02:10"));
    EXPECT_EQ(t.panel.VBitrateSpin.value(), 1800);

    list.selectOnly(1);
    t.panel.StopEdit.setText(QStringLiteral("00:00:00"));
    display.cutTimes(QStringLiteral("00:00:00"), QStringLiteral("00:09:00"));
    display.videoBitrate(4000);
    display.sizeList({QStringLiteral("Original"), QStringLiteral("240 px")});
    EXPECT_EQ(t.panel.StopEdit.text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(t.panel.VBitrateSpin.value(), 1800);
    EXPECT_NE(t.panel.ResizeBox.count(), 2);
}

TEST_F(QueuedJobFixture, TheWindowGetsTheJobsPiecesBackWhenItEnds) {
    t.job.pieces.WidthArgs = QStringLiteral("-w 640");
    {
        const auto taken = take(list.entry(0).id);
        QueuedJob& job = *taken;
        job.state().pieces.WidthArgs = QStringLiteral("-w 1280");
        job.state().CurrentSource.clear();
        EXPECT_EQ(t.job.pieces.WidthArgs, QStringLiteral("-w 640"));
        job.handBack();
    }
    // The width carries over to the next job, as it always did.
    EXPECT_EQ(t.job.pieces.WidthArgs, QStringLiteral("-w 1280"));
    EXPECT_TRUE(t.job.CurrentSource.isEmpty());
    EXPECT_FALSE(t.job.InputsFrozen);
}

} // namespace
} // namespace kv
