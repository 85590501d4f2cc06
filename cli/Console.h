// The console his2dbf runs in: whether a stream is a terminal and how wide,
// the arguments as UTF-8, and on Windows a console set up for the program's
// UTF-8 text and the progress bar's ANSI sequences.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

bool IsTerminal(std::FILE* stream);

// The width in columns of the terminal `stream` shows on; 0 when it cannot
// be told.
int TerminalColumns(std::FILE* stream);

// While it lives, the Windows console shows UTF-8 (the messages are in
// Chinese) and follows ANSI sequences on standard error (the progress bar
// clears its line with one); its code page is put back at the end. Nothing
// elsewhere, where terminals take UTF-8 as they are.
class TConsole {
public:
    TConsole();
    ~TConsole();
    TConsole(const TConsole&) = delete;
    TConsole& operator=(const TConsole&) = delete;

#ifdef _WIN32
private:
    unsigned OutputPage = 0;
#endif
};

// The command line's arguments after the program's name, in UTF-8 (Windows
// hands them over in UTF-16).
#ifdef _WIN32
std::vector<std::string> ArgumentsOf(int argc, wchar_t** argv);
#else
std::vector<std::string> ArgumentsOf(int argc, char** argv);
#endif

}  // namespace cli
