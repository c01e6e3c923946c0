#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The widget application every window test here needs.
class WidgetApplication : public ::testing::Environment {
public:
    void SetUp() override {
        // Without a sound server GStreamer picks the OpenAL sink, whose
        // threads leave thread-local storage that this LeakSanitizer's
        // tracer crashes on at exit. The tests need no sound: leave it out.
        QByteArray ranks = qgetenv("GST_PLUGIN_FEATURE_RANK");
        if (!ranks.isEmpty())
            ranks += ',';
        qputenv("GST_PLUGIN_FEATURE_RANK", ranks + "openalsink:NONE");
        static int argc = 1;
        static char name[] = "cut_window_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new WidgetApplication);

} // namespace

// GStreamer and Qt Multimedia are built without frame pointers: only the
// slow unwinder sees far enough up their stacks for the narrow leak
// suppressions in tests/lsan.supp to match. This program alone pays for it.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
