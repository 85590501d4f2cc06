#include "host/StopSignals.h"

#include <csignal>
#include <initializer_list>

#ifdef _WIN32
#include "host/WindowsApi.h"
#else
#include <signal.h>
#endif

namespace host {
namespace {

volatile std::sig_atomic_t Caught = 0;

#ifdef _WIN32
constexpr int SignalHangUp = 1;
constexpr int SignalBreak = 21;
HANDLE Handled = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        if (Caught == 0) Caught = SIGINT;
        return TRUE;
    case CTRL_BREAK_EVENT:
        if (Caught == 0) Caught = SignalBreak;
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (Caught == 0) Caught = SignalHangUp;
        // The system ends the program when this returns (or after about
        // five seconds): give the run the time to clean up.
        if (Handled != nullptr) WaitForSingleObject(Handled, 4500);
        return TRUE;
    default:
        return FALSE;
    }
}
#else
void OnSignal(int number) {
    if (Caught == 0) Caught = number;
}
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

int StopSignal() { return Caught; }

void StopHandled() {
#ifdef _WIN32
    if (Handled != nullptr) SetEvent(Handled);
#endif
}

}  // namespace host
