/*
 * Tests how PanelModel controls run their handlers and notify their view listeners. Handlers fire
 * only on real changes made through the user paths, and HandlerBlock silences them for as long as
 * any block on the panel is alive. View listeners are called in the order they were added. Each
 * one stays active until its ListenerConnection is disconnected, moved from, assigned over or
 * outlived by the control.
 */
#include "state/PanelModel.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(Control, CheckBoxRunsItsHandlerOnEveryStateChange) {
    PanelModel panel;
    int runs = 0;
    panel.DecombBox.setHandler([&] { ++runs; });
    panel.DecombBox.setChecked(true);
    panel.DecombBox.setChecked(true); // no change, no handler
    panel.DecombBox.setChecked(false);
    EXPECT_EQ(runs, 2);
}

TEST(Control, ComboBoxRunsItsHandlerOnlyForTheUser) {
    PanelModel panel;
    int runs = 0;
    panel.TuneBox.setItems({"None", "Film", "Animation"});
    panel.TuneBox.setHandler([&] { ++runs; });
    // Setting the index from code does not count as a user choice, so the handler stays silent;
    // userSelect is what runs it.
    panel.TuneBox.setItemIndex(2);
    EXPECT_EQ(runs, 0);
    panel.TuneBox.userSelect(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(panel.TuneBox.text(), "Film");
    // An index outside the three items leaves no selection and reports -1.
    panel.TuneBox.setItemIndex(7);
    EXPECT_EQ(panel.TuneBox.itemIndex(), -1);
}

TEST(Control, HandlerBlockSilencesHandlersAndNests) {
    PanelModel panel;
    int runs = 0;
    panel.AutoBitrateBox.setHandler([&] { ++runs; });
    {
        // The inner block ends before setChecked, yet the change stays silent because the outer
        // block is still alive, so blocks nest rather than one end clearing all.
        HandlerBlock outer(panel);
        { HandlerBlock inner(panel); }
        panel.AutoBitrateBox.setChecked(true);
    }
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(panel.AutoBitrateBox.checked());
    // With every block gone, the next real change runs the handler again.
    panel.AutoBitrateBox.setChecked(false);
    EXPECT_EQ(runs, 1);
}

TEST(Control, SpinValueStaysWithinItsBounds) {
    PanelModel panel;
    panel.VBitrateSpin.setRange(700, 300000);
    // Values are clamped to the range: 50 becomes the minimum 700 and 400000 becomes the maximum
    // 300000.
    panel.VBitrateSpin.setValue(50);
    EXPECT_EQ(panel.VBitrateSpin.value(), 700);
    panel.VBitrateSpin.setValue(400000);
    EXPECT_EQ(panel.VBitrateSpin.value(), 300000);
}

TEST(PanelModel, FindsControlsByName) {
    PanelModel panel;
    EXPECT_EQ(panel.find("lbVideoFiles"), &panel.lbVideoFiles);
    EXPECT_EQ(panel.find("NoSuchBox"), nullptr);
}

} // namespace
} // namespace kv

namespace kv {
namespace {

TEST(Control, SpinArrowStepsTheValueThenRunsTheArrowHandler) {
    PanelModel panel;
    panel.VBitrateSpin.setRange(700, 300000);
    panel.VBitrateSpin.setStep(100);
    // The value is set before any handler is attached, so this change adds nothing to the recorded
    // order.
    panel.VBitrateSpin.setValue(2000);
    QStringList order;
    panel.VBitrateSpin.setHandler([&] { order.append("change"); });
    panel.VBitrateSpin.setArrowHandler([&] { order.append("arrow"); });

    panel.VBitrateSpin.arrowClick(1);
    EXPECT_EQ(panel.VBitrateSpin.value(), 2100);
    // An arrow click moves by its count times the step: 2100 - 2*100 = 1900. Each click runs the
    // change handler first, then the arrow handler.
    panel.VBitrateSpin.arrowClick(-2);
    EXPECT_EQ(panel.VBitrateSpin.value(), 1900);
    EXPECT_EQ(order, QStringList({"change", "arrow", "change", "arrow"}));

    {
        HandlerBlock block(panel);
        // While the block is alive, neither the change handler nor the arrow handler records
        // anything.
        panel.VBitrateSpin.arrowClick(1);
    }
    EXPECT_EQ(order.size(), 4);
}

} // namespace
} // namespace kv

namespace kv {
namespace {

TEST(ControlListeners, EveryListenerFollowsUntilItsConnectionEnds) {
    PanelModel panel;
    Control& box = panel.DecombBox;
    QStringList heard;
    ListenerConnection first = box.addViewListener([&] { heard.append("first"); });
    ListenerConnection second = box.addViewListener([&] { heard.append("second"); });
    {
        // The third connection lives only in this scope, but it is still active when setChecked
        // notifies, so all three are heard in the order they were added.
        const ListenerConnection third = box.addViewListener([&] { heard.append("third"); });
        box.setChecked(true);
    }
    EXPECT_EQ(heard, QStringList({"first", "second", "third"}));

    heard.clear();
    first.disconnect();
    EXPECT_FALSE(first.connected());
    box.setChecked(false);
    EXPECT_EQ(heard, QStringList({"second"}));

    // A connection moved on keeps its listener; the moved-from one holds none.
    heard.clear();
    ListenerConnection moved = std::move(second);
    EXPECT_FALSE(second.connected()); // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(moved.connected());
    // Enabling or disabling also notifies view listeners, not only a change to the checked state.
    box.setEnabled(false);
    EXPECT_EQ(heard, QStringList({"second"}));

    // Assigning over a connection ends the listener it held.
    heard.clear();
    // The assignment ends the "second" listener that moved held, so only "fourth" is heard
    // afterwards.
    moved = box.addViewListener([&] { heard.append("fourth"); });
    box.setEnabled(true);
    EXPECT_EQ(heard, QStringList({"fourth"}));
}

TEST(ControlListeners, ListenersChangingTheListDuringANotification) {
    PanelModel panel;
    Control& label = panel.ConvertProgressLbl;
    QStringList heard;
    ListenerConnection self;
    ListenerConnection later;
    ListenerConnection added;
    // Ends itself on its first call and ends the one after it; adds another.
    self = label.addViewListener([&] {
        heard.append("self");
        self.disconnect();
        later.disconnect();
        added = label.addViewListener([&] { heard.append("added"); });
    });
    const ListenerConnection middle = label.addViewListener([&] { heard.append("middle"); });
    later = label.addViewListener([&] { heard.append("later"); });

    // In this round, "self" runs first, ends itself and "later", and adds "added". "middle" still
    // runs. "later" is skipped because it ended before its turn, and "added" waits for the next
    // round.
    label.setCaption(QStringLiteral("1%"));
    // Ended during the round: not called after its end; added: next round.
    EXPECT_EQ(heard, QStringList({"self", "middle"}));
    heard.clear();
    label.setCaption(QStringLiteral("2%"));
    EXPECT_EQ(heard, QStringList({"middle", "added"}));
}

TEST(ControlListeners, AConnectionMayOutliveItsControl) {
    ListenerConnection orphan;
    int calls = 0;
    {
        // A control built on its own outside any panel, destroyed at the end of this scope while
        // the connection lives on.
        Control control(QStringLiteral("Gone"), Control::Kind::Label);
        orphan = control.addViewListener([&] { ++calls; });
        control.setCaption(QStringLiteral("x"));
    }
    // Once the control is destroyed, the connection reports no listener, and disconnecting it has
    // no effect.
    EXPECT_FALSE(orphan.connected());
    orphan.disconnect(); // does nothing: the control is gone
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace kv
