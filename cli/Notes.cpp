/*
 * Puts the program's name, kept outside the translated text, before notes, warnings and stop
 * messages; the lines carry no line end, so the caller adds it.
 */
#include "Notes.h"

#include "base/Translation.h"

namespace cli {

std::string NoteLine(const std::string& note) { return "his2dbf: " + Tr("note: %s", note); }

std::string WarningLine(const std::string& warning) { return "his2dbf: " + Tr("warning: %s", warning); }

std::string StoppedLine(const std::string& path) { return "his2dbf: " + Tr("stopped; <%s> is left as it was", path); }

std::string StoppedLine(const std::string& first, const std::string& second) {
    return "his2dbf: " + Tr("stopped; the parts <%s>, <%s>, ... are left as they were", first, second);
}

}  // namespace cli
