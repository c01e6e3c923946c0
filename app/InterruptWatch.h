#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace kv {

// Turns SIGINT, SIGTERM and SIGHUP into a call on the thread that runs the
// event loop, where the program can stop its tools, remove its partial files
// and log the interruption before it ends. One watch at a time; destroying
// it gives the signals back their default action.
class InterruptWatch : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatch(std::function<void(int signalNumber)> onSignal);
    ~InterruptWatch() override;

    // The number of every signal watched.
    static const int kSignals[3];

private:
    void readSignals();

    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// "SIGTERM" for 15, and so on.
const char* signalName(int signalNumber);

} // namespace kv
