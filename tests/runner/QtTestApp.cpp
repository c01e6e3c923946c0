/*
 * Gives every test here a QCoreApplication through a global gtest environment, and records each Qt
 * message above info level in a list that lives for the whole program. runEventsUntil and
 * runEventsFor pump that application's event loop until a condition holds or a deadline passes.
 */
#include "tests/runner/QtTestApp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace kv::test {

QStringList& qtWarnings() {
    // Never cleared; callers take its size first and look only at what was added after it.
    static QStringList warnings;
    return warnings;
}

namespace {

void recordMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug and info messages are printed but not recorded, so they never fail the warning checks.
    if (type != QtDebugMsg && type != QtInfoMsg)
        qtWarnings().append(message);
    fprintf(stderr, "%s\n", qPrintable(message));
}

// The event loop every test here needs, with Qt's messages recorded.
class QtApplication : public ::testing::Environment {
public:
    void SetUp() override {
        qInstallMessageHandler(recordMessage);
        // Static storage, since QCoreApplication keeps using argc and argv after its constructor
        // returns.
        static int argc = 1;
        static char name[] = "runner_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QCoreApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QCoreApplication* app_ = nullptr;
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplication);

} // namespace

bool runEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        // The condition is polled every 5 ms from a timer, so success or timeout is noticed within
        // about one tick.
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    tick.start(5);
    // When done already holds, the loop is skipped, and no events run at all.
    if (!done())
        loop.exec();
    // done is asked once more, so a timeout reports false even though the loop was left normally.
    return done();
}

void runEventsFor(int milliseconds) {
    runEventsUntil([] { return false; }, milliseconds);
}

} // namespace kv::test
