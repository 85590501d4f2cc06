// his2dbf: the command-line face of the converter, for batch and scripted use.
#include "CommandLine.h"
#include "Console.h"
#include "host/Language.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {  // the arguments in UTF-16
#else
int main(int argc, char** argv) {
#endif
    const cli::TConsole console;
    host::StartTranslation();
    return cli::RunCommandLine(cli::ArgumentsOf(argc, argv));
}
