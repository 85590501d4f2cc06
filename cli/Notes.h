// The lines his2dbf prints beside the conversion's own messages, behind the
// program's name, which stays as it is in every language: its notes and
// warnings, and what a stop left as it was.
#pragma once

#include <string>

namespace cli {

// "his2dbf: note: ..." and "his2dbf: warning: ...".
std::string NoteLine(const std::string& note);
std::string WarningLine(const std::string& warning);

// A stop came before `path` (a table or a chart) was replaced.
std::string StoppedLine(const std::string& path);
// A stop came before the parts of a split table, from `first`, `second`
// on, were put in place.
std::string StoppedLine(const std::string& first, const std::string& second);

}  // namespace cli
