#include "Printing.h"

#include "Console.h"
#include "base/ExitStatus.h"
#include "host/Reasons.h"
#include "base/Translation.h"

#include <cerrno>
#include <string>

namespace cli {

namespace {

struct TPrintFailure {
    std::FILE* Stream = nullptr;  // none while every print arrived
    int Reason = 0;
};

TPrintFailure FirstFailure;

// What is said when `stream` (never standard error, which could not say
// it) was not written, for the C library's error number `reason`.
std::string FailureText(std::FILE* stream, int reason) {
    const std::string why = host::ReasonOfErrno(reason);
    // TRANSLATORS: then the system's reason ("No space left on device").
    if (stream == stdout) return Tr("standard output could not be written: %s", why);
    return Tr("an output file could not be written: %s", why);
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
        Print(stderr, "his2dbf: %s\n", FailureText(FirstFailure.Stream, FirstFailure.Reason).c_str());
        std::fflush(stderr);
    }
    return status == base::ExitConverted ? base::ExitFailed : status;
}

}  // namespace cli
