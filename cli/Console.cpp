/*
 * Formats text and sends it to a stream, on Windows by one of two routes: WriteConsoleW in UTF-16
 * for a console, fwrite of the bytes for anything else. Print formats and leaves the writing to
 * WriteText, which asks IsConsole on each call. Other systems have just the fwrite route, and
 * their TConsole does nothing.
 */
#include "Console.h"

#include <cstdarg>

#ifdef _WIN32
#include "host/WindowsApi.h"

#include <algorithm>
#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace cli {

// Formats into a buffer on the stack and goes to a string just for longer text: 511 bytes fit with
// the closing NUL, 512 take the second way. A formatting error returns false with nothing written.
bool Print(std::FILE* stream, const char* format, ...) {
    char small[512];
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) < sizeof small)
        return WriteText(stream, std::string_view(small, static_cast<std::size_t>(length)));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    // The first vsnprintf used up the list, so it is started again for the second.
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    text.pop_back();
    return WriteText(stream, text);
}

#ifdef _WIN32

namespace {

HANDLE HandleOf(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

// The most one WriteConsoleW call is given: older consoles take no more
// than about 64 KiB at once.
constexpr std::size_t ConsolePiece = 8192;

}  // namespace

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

int TerminalColumns(std::FILE* stream) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(HandleOf(stream), &info)) return 0;
    // Both edges belong to the window: Left 0 and Right 119 make 120 columns.
    return info.srWindow.Right - info.srWindow.Left + 1;
}

bool IsConsole(std::FILE* stream) {
    DWORD mode = 0;
    return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

bool WriteText(std::FILE* stream, std::string_view text) {
    if (!IsConsole(stream)) return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // What the C runtime holds goes first, so that the order stays.
    std::fflush(stream);
    const std::wstring wide = host::WideOf(text);
    const HANDLE console = HandleOf(stream);
    for (std::size_t at = 0; at < wide.size();) {
        // At most 8192 units a call. When the 8192nd is the first half of a pair and more follows,
        // 8191 go out and the pair opens the next piece.
        std::size_t count = std::min(wide.size() - at, ConsolePiece);
        // A character of two UTF-16 units is not cut in two.
        if (at + count < wide.size() && wide[at + count - 1] >= 0xD800 && wide[at + count - 1] <= 0xDBFF) --count;
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(count), &written, nullptr) || written == 0) {
            // What the console refuses goes to the stream, whose error state
            // then tells of a failure.
            const std::string rest = host::Utf8Of(wide.data() + at, static_cast<int>(wide.size() - at));
            return std::fwrite(rest.data(), 1, rest.size(), stream) == rest.size();
        }
        // A call may take fewer units than it was given, so the next piece starts after those
        // written.
        at += written;
    }
    return true;
}

TConsole::TConsole() {
    HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails when standard error is not a console, and nothing is changed then;
    // otherwise the flag is added to the modes already set.
    if (GetConsoleMode(errors, &mode)) SetConsoleMode(errors, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

TConsole::~TConsole() {
    std::fflush(stdout);
    std::fflush(stderr);
}

std::vector<std::string> ArgumentsOf(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(host::Utf8Of(argv[i]));
    return args;
}

#else

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

bool IsConsole(std::FILE*) { return false; }

bool WriteText(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

int TerminalColumns(std::FILE* stream) {
    struct winsize size {};
    if (::ioctl(fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

TConsole::TConsole() = default;
TConsole::~TConsole() = default;

std::vector<std::string> ArgumentsOf(int argc, char** argv) { return {argv + 1, argv + argc}; }

#endif

}  // namespace cli
