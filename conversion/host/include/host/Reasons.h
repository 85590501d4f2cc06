// Why a file operation failed, in the user's language: the reasons a user
// meets most, from the message catalogue in the C library's own English
// words, so that both hosts and every language say the same thing.
#pragma once

#include <string>

namespace host {

// The reason for the C library's error number `code` (ENOENT: "No such file
// or directory"); a rare one in the system's own words.
std::string ReasonOfErrno(int code);

}  // namespace host
