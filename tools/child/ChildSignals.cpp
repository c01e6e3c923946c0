/*
 * Passes the stop signals an adapter receives on to the one child it runs, and makes the adapter
 * end the way its child ended. The calls must come in order: holdStopSignals before the fork, then
 * prepareChild in the child and passStopSignalsTo in the adapter, then childEnded after the wait,
 * and finally endLike with the wait status. childId is the only state these functions share with
 * the handler.
 */
#include "ChildSignals.h"

#include <array>
#include <cstdlib>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::child {

namespace {

constexpr std::array<int, 3> stopSignals{SIGTERM, SIGINT, SIGHUP};

// Zero means no child, and a signal arriving then is dropped by the handler.
volatile std::sig_atomic_t childId = 0;

extern "C" void passToChild(int signalNumber) {
    const pid_t child = childId;
    if (child > 0) {
        ::kill(child, signalNumber);
    }
}

} // namespace

void holdStopSignals(sigset_t& previous) {
    sigset_t held;
    sigemptyset(&held);
    for (const int signalNumber : stopSignals) {
        sigaddset(&held, signalNumber);
    }
    ::sigprocmask(SIG_BLOCK, &held, &previous);
    struct sigaction forward {};
    forward.sa_handler = passToChild;
    sigemptyset(&forward.sa_mask);
    forward.sa_flags = SA_RESTART;
    for (const int signalNumber : stopSignals) {
        struct sigaction current {};
        ::sigaction(signalNumber, nullptr, &current);
        if (current.sa_handler != SIG_IGN) {
            ::sigaction(signalNumber, &forward, nullptr);
        }
    }
}

void prepareChild(pid_t parent, const sigset_t& previous) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (const int signalNumber : stopSignals) {
        struct sigaction current {};
        ::sigaction(signalNumber, nullptr, &current);
        if (current.sa_handler == passToChild) {
            ::sigaction(signalNumber, &byDefault, nullptr);
        }
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Checked after prctl: if the adapter died earlier, the child was already reparented and the
    // death signal would never come.
    if (::getppid() != parent) {
        ::_exit(127); // the adapter died before the request took hold
    }
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void passStopSignalsTo(pid_t child, const sigset_t& previous) {
    childId = child;
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void childEnded() {
    childId = 0;
}

int endLike(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    const int signalNumber = WTERMSIG(status);
    // The signal is reset to its default action and unblocked, so raise ends the adapter by the
    // same signal instead of reaching passToChild or staying pending.
    std::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signalNumber);
    return 128 + signalNumber;
}

} // namespace kv::child
