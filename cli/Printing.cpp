#include "Printing.h"

#include "Console.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace cli {

namespace {

struct TPrintFailure {
    std::FILE* Stream = nullptr;  // none while every print arrived
    int Reason = 0;
};

TPrintFailure FirstFailure;

std::string StreamName(std::FILE* stream) {
    return stream == stdout ? "standard output" : stream == stderr ? "standard error" : "an output file";
}

}  // namespace

void CheckPrinted(std::FILE* stream) {
    // A write that failed inside an earlier print set errno then; a flush
    // that fails now sets it again.
    const bool failed = std::fflush(stream) != 0 || std::ferror(stream) != 0;
    if (!failed || FirstFailure.Stream != nullptr) return;
    FirstFailure = {stream, errno != 0 ? errno : EIO};
}

int StatusAfterPrinting(int status) {
    CheckPrinted(stdout);
    CheckPrinted(stderr);
    if (FirstFailure.Stream == nullptr) return status;
    if (FirstFailure.Stream != stderr) {
        Print(stderr, "his2dbf: %s could not be written: %s\n", StreamName(FirstFailure.Stream).c_str(),
              std::strerror(FirstFailure.Reason));
        std::fflush(stderr);
    }
    return status == 0 ? 1 : status;
}

}  // namespace cli
