// What the command line prints goes to files and pipes that can fill up or
// be closed. A line that does not reach its stream is a failure of the run,
// as a table that cannot be written is.
#pragma once

#include <cstdio>

namespace cli {

// Flushes what was printed to `stream` so far and keeps the first failure
// among the streams, with the system's reason. Called once what a file's
// run printed is complete, before later work can change the reason.
void CheckPrinted(std::FILE* stream);

// `status` once standard output and standard error are flushed and
// checked; 1 when a print failed, with the failure on standard error where
// that is not the stream that failed. A usage error or a stop keeps its own
// status.
int StatusAfterPrinting(int status);

}  // namespace cli
