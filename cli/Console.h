// The console his2dbf runs in: whether a stream is a terminal and how wide,
// the text written to it, the arguments as UTF-8, and on Windows a console
// set up for the progress bar's ANSI sequences.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#if defined(__MINGW32__)
#define HIS2DBF_PRINTF_FORMAT __attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
#define HIS2DBF_PRINTF_FORMAT __attribute__((format(printf, 2, 3)))
#else
#define HIS2DBF_PRINTF_FORMAT
#endif

namespace cli {

// True when `stream` shows on a Windows console. Text goes there in UTF-16
// (WriteConsoleW): handed UTF-8 bytes through the C runtime, a console
// shows them in another code page, Chinese text as a jumble of Latin
// letters. Files and pipes, and every stream on other systems, take the
// UTF-8 bytes as they are.
bool IsConsole(std::FILE* stream);

// Writes the UTF-8 `text` to `stream` as IsConsole says; false when it
// could not all be written. Every text of the command line goes out here.
bool WriteText(std::FILE* stream, std::string_view text);

// Formats as printf does and writes the result with WriteText.
bool Print(std::FILE* stream, const char* format, ...) HIS2DBF_PRINTF_FORMAT;

bool IsTerminal(std::FILE* stream);

// The width in columns of the terminal `stream` shows on; 0 when it cannot
// be told.
int TerminalColumns(std::FILE* stream);

// While it lives, the Windows console follows ANSI sequences on standard
// error (the progress bar clears its line with one), and what is written is
// flushed at the end. Nothing elsewhere, where terminals do so anyway.
class TConsole {
public:
    TConsole();
    ~TConsole();
    TConsole(const TConsole&) = delete;
    TConsole& operator=(const TConsole&) = delete;
};

// The command line's arguments after the program's name, in UTF-8 (Windows
// hands them over in UTF-16).
#ifdef _WIN32
std::vector<std::string> ArgumentsOf(int argc, wchar_t** argv);
#else
std::vector<std::string> ArgumentsOf(int argc, char** argv);
#endif

}  // namespace cli
