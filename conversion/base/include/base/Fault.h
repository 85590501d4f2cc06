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

namespace base {

// The step of a file operation that failed, which the words of the cause
// name ("writing the temporary file <...>: ...").
enum class TStep { None, Creating, Writing, ForcingToDisk, Closing };

// What a failure is: the outcomes of a run that ends without its table,
// each with the fixed text the recorder always showed for it, or any other
// failure, whose cause says it all.
enum class TFaultKind {
    Failed,
    TemporaryNotCreated,  // "Buffer.dump" could not be created in the target's folder
    HistoryUnreadable,    // the history file at Path cannot be read or converted
    OutputFailed,         // the table at Path could not be written or put in place
    Refused,              // the target at Path is not to be replaced; nothing was touched
    Stopped,              // a stop was asked for; nothing was changed
};

// Why something could not be done: the cause in words for the user ("it is
// read-only", "it has no channel 13"), the step that failed where the caller
// names it, and for a run's end its kind and the file it concerns.
struct TFault {
    TFault(std::string cause, TStep step = TStep::None) : Cause(std::move(cause)), Step(step) {}
    TFault(TFaultKind kind, std::string path, std::string cause)
        : Kind(kind), Cause(std::move(cause)), Path(std::move(path)) {}
    // A stop asked for, which ends a run without a table and without a word.
    static TFault Stop() { return TFault(TFaultKind::Stopped, {}, {}); }
    // The same cause, as the failure of `step`.
    TFault InStep(TStep step) const {
        TFault fault = *this;
        fault.Step = step;
        return fault;
    }
    // The same cause as the end of a run of `kind`, concerning `path`.
    TFault As(TFaultKind kind, std::string path = {}) const { return TFault(kind, std::move(path), Cause); }

    TFaultKind Kind = TFaultKind::Failed;
    std::string Cause;
    TStep Step = TStep::None;
    std::string Path;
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

}  // namespace base

// The rooms above use them as their own.
namespace host {
using base::TDone;
using base::TFault;
using base::TFaultKind;
using base::TResult;
using base::TStep;
}  // namespace host
namespace conversion {
using base::TDone;
using base::TFault;
using base::TFaultKind;
using base::TResult;
using base::TStep;
}  // namespace conversion
