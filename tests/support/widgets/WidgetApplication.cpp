#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The widget application a window test program needs, made before its first
// test and ended after its last. Dialogs are Qt's own: a platform dialog
// would wait for a desktop that the offscreen tests do not have.
class WidgetApplication : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "korvalin_window_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new WidgetApplication);

} // namespace
