#include "host/StopSignals.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

#ifdef _WIN32
#include "host/WindowsApi.h"
#else
#include <signal.h>
#endif

namespace host {
namespace {

// Set by a signal handler, or on Windows on the thread the system starts for
// a console event, and read on the run's thread. Lock-free: that is what a
// signal handler may touch, and what carries the value between threads.
std::atomic<int> Caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The first stop request is the one that counts.
void Note(int number) {
    int none = 0;
    Caught.compare_exchange_strong(none, number);
}

#ifdef _WIN32
constexpr int SignalHangUp = 1;
constexpr int SignalBreak = 21;
HANDLE Handled = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        Note(SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
        Note(SignalBreak);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        Note(SignalHangUp);
        // The system ends the program when this returns (or after about
        // five seconds): give the run the time to clean up.
        if (Handled != nullptr) WaitForSingleObject(Handled, 4500);
        return TRUE;
    default:
        return FALSE;
    }
}
#else
void OnSignal(int number) { Note(number); }
#endif

}  // namespace

void CatchStopSignals() {
#ifdef _WIN32
    // A program started with Ctrl-C ignored gets no Ctrl-C event at all, so
    // it stays ignored.
    if (Handled == nullptr) Handled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (::sigaction(number, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;  // calls in progress go on; the run looks at the flag
        ::sigaction(number, &action, nullptr);
    }
#endif
}

int StopSignal() { return Caught.load(); }

void StopHandled() {
#ifdef _WIN32
    if (Handled != nullptr) SetEvent(Handled);
#endif
}

}  // namespace host
