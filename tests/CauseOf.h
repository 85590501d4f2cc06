// A result as one text for a test to compare: the cause of its fault, or ""
// for a success, so that one comparison checks both.
#pragma once

#include "base/Fault.h"

#include <string>

namespace testkit {

template <typename T>
std::string CauseOf(const base::TResult<T>& result) {
    return result ? std::string() : result.Fault().Cause;
}

}  // namespace testkit
