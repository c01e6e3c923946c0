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
    panel.TuneBox.setItemIndex(2);
    EXPECT_EQ(runs, 0);
    panel.TuneBox.userSelect(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(panel.TuneBox.text(), "Film");
    panel.TuneBox.setItemIndex(7);
    EXPECT_EQ(panel.TuneBox.itemIndex(), -1);
}

TEST(Control, HandlerBlockSilencesHandlersAndNests) {
    PanelModel panel;
    int runs = 0;
    panel.AutoBitrateBox.setHandler([&] { ++runs; });
    {
        HandlerBlock outer(panel);
        { HandlerBlock inner(panel); }
        panel.AutoBitrateBox.setChecked(true);
    }
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(panel.AutoBitrateBox.checked());
    panel.AutoBitrateBox.setChecked(false);
    EXPECT_EQ(runs, 1);
}

TEST(Control, SpinValueStaysWithinItsBounds) {
    PanelModel panel;
    panel.VBitrateSpin.setRange(700, 300000);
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
    panel.VBitrateSpin.setValue(2000);
    QStringList order;
    panel.VBitrateSpin.setHandler([&] { order.append("change"); });
    panel.VBitrateSpin.setArrowHandler([&] { order.append("arrow"); });

    panel.VBitrateSpin.arrowClick(1);
    EXPECT_EQ(panel.VBitrateSpin.value(), 2100);
    panel.VBitrateSpin.arrowClick(-2);
    EXPECT_EQ(panel.VBitrateSpin.value(), 1900);
    EXPECT_EQ(order, QStringList({"change", "arrow", "change", "arrow"}));

    {
        HandlerBlock block(panel);
        panel.VBitrateSpin.arrowClick(1);
    }
    EXPECT_EQ(order.size(), 4);
}

} // namespace
} // namespace kv
