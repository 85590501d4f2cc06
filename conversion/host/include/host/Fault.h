// The one way the core and the programs carry a failure: a result that holds
// either what was asked for or the fault that kept it from being done, and
// that the caller has to look at.
//
//   TResult<THisData> read = ReadHisFile(path);
//   if (!read) return HistoryFileMessage(path, read.Fault().Cause);
//   const THisData& data = *read;
//
// Exceptions stay for what the caller cannot go on from (memory running out)
// and for the impossible dates the conversion has always thrown.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace host {

// Why something could not be done: the cause in words for the user ("it is
// read-only", "it has no channel 13"), and, where the caller names it, the
// step that failed ("writing", "forcing to disk"); empty when the cause says
// it all.
struct TFault {
    TFault(std::string cause, std::string step = {}) : Cause(std::move(cause)), Step(std::move(step)) {}
    // The same cause, as the failure of `step`.
    TFault InStep(std::string step) const { return TFault(Cause, std::move(step)); }
    std::string Cause;
    std::string Step;
};

// What was asked for, or the fault (E, TFault unless the caller needs more)
// that kept it from being done. Asking a fault for its value, or a value
// for its fault, throws (std::bad_variant_access, std::bad_optional_access).
template <typename T, typename E = TFault>
class [[nodiscard]] TResult {
public:
    TResult(T value) : Held(std::in_place_index<0>, std::move(value)) {}
    TResult(E fault) : Held(std::in_place_index<1>, std::move(fault)) {}

    explicit operator bool() const { return Held.index() == 0; }
    T& operator*() & { return std::get<0>(Held); }
    const T& operator*() const& { return std::get<0>(Held); }
    T&& operator*() && { return std::get<0>(std::move(Held)); }
    T* operator->() { return &std::get<0>(Held); }
    const T* operator->() const { return &std::get<0>(Held); }
    const E& Fault() const { return std::get<1>(Held); }

private:
    std::variant<T, E> Held;
};

// Done, or the fault that kept it from being done.
template <typename E>
class [[nodiscard]] TResult<void, E> {
public:
    TResult() = default;
    TResult(E fault) : Held(std::move(fault)) {}

    explicit operator bool() const { return !Held.has_value(); }
    const E& Fault() const { return Held.value(); }

private:
    std::optional<E> Held;
};

using TDone = TResult<void>;

}  // namespace host

// The core's rooms use them as their own.
namespace conversion {
using host::TDone;
using host::TFault;
using host::TResult;
}  // namespace conversion
