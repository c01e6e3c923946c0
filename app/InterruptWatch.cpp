/*
 * Turns the three watched signals into calls on the event-loop thread through a pipe: the handler
 * writes each signal's number as one byte into the write end, and a QSocketNotifier on the read
 * end calls readSignals, which drains the pipe and passes each number to the callback. The
 * constructor saves each signal's earlier action and the destructor puts those back.
 */
#include "app/InterruptWatch.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kv {

namespace {

// Created by the first watch and kept open, so a later watch reuses the same pipe; both ends are
// non-blocking, so a full pipe drops a byte instead of stalling the handler.
int signalPipe[2] = {-1, -1};
struct sigaction previousActions[3];

// Only async-signal-safe work here: one byte into the pipe.
extern "C" void noteSignal(int signalNumber) {
    // write may change errno; restoring it leaves the interrupted code's errno as it was.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (signalPipe[1] >= 0)
        (void)!::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

const int InterruptWatch::kSignals[3] = {SIGINT, SIGTERM, SIGHUP};

const char* signalName(int signalNumber) {
    switch (signalNumber) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal";
    }
}

InterruptWatch::InterruptWatch(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    // Without an event loop there is nothing to hand the signal to.
    if (!QCoreApplication::instance())
        return;
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &InterruptWatch::readSignals);
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) {
        ::sigaction(kSignals[i], nullptr, &previousActions[i]);
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (previousActions[i].sa_handler != SIG_IGN)
            ::sigaction(kSignals[i], &action, nullptr);
    }
}

InterruptWatch::~InterruptWatch() {
    // Without a notifier no handler was installed, so there is nothing to restore.
    if (!notifier_)
        return;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &previousActions[i], nullptr);
}

void InterruptWatch::readSignals() {
    unsigned char byte = 0;
    // The non-blocking read ends the loop once the pipe is empty, so several queued signals are
    // all handled in one call.
    while (::read(signalPipe[0], &byte, 1) == 1) {
        if (onSignal_)
            onSignal_(int(byte));
    }
}

} // namespace kv
