// The whole command line of his2dbf as one call, for main() and for the
// fuzz target that feeds it any arguments.
#pragma once

#include "base/ExitStatus.h"

#include <string>
#include <vector>

namespace cli {

// Runs his2dbf with the arguments after the program's name, standard output
// and error flushed and checked at the end; returns the
// exit status (a stop signal's is 128 + its number).
int RunCommandLine(const std::vector<std::string>& args);

}  // namespace cli
