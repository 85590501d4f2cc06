// A crew of threads that composes a table's bytes a piece at a time, side by
// side, while the caller's thread writes the pieces in order.
//
// What is composed is a job (TPieceJob): it says how many pieces there are
// and how many bytes a piece takes at most, and gives each thread a composer
// of its own (TPieceComposer) with whatever that thread needs to keep
// between pieces. RunCrew owns the threads, the piece buffers and the
// hand-over; everything it makes lives and dies with one call, so a job can
// be run again. The bytes do not depend on who composed what.
//
//   TMyJob job(...);                               // a TPieceJob
//   const TCrewOutcome outcome = RunCrew(job,
//       [&](const char* bytes, std::size_t count) { return output.Write(bytes, count); },
//       [&](std::uint64_t written) { ...; return true; });  // pieces written so far
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace conversion {

// Composes pieces on one thread; each thread of a crew has its own.
class TPieceComposer {
public:
    virtual ~TPieceComposer() = default;
    // Composes piece `piece` into `out`, which has room for the job's
    // MaxPieceBytes(); returns the number of bytes composed, or nothing when
    // the piece cannot be composed (its input can no longer be read), which
    // ends the run. It may throw; the exception then ends the run.
    virtual std::optional<std::size_t> Compose(std::uint64_t piece, char* out) = 0;
};

// About the bytes a job's piece should hold: small enough to stay in the
// composing processor's cache until the piece is written.
constexpr std::size_t PieceBytesWanted = std::size_t{512} << 10;

// What a crew composes.
class TPieceJob {
public:
    virtual ~TPieceJob() = default;
    virtual std::uint64_t PieceCount() const = 0;
    virtual std::size_t MaxPieceBytes() const = 0;
    // A composer for one thread. Called on the caller's thread, once for
    // each thread, before any piece is composed; the composers of one run
    // are used at the same time and may share what the job holds only where
    // the job makes that safe.
    virtual std::unique_ptr<TPieceComposer> NewComposer() const = 0;
};

enum class TCrewOutcome {
    Written,       // every piece was composed and written
    NotComposed,   // a piece could not be composed (Compose returned nothing)
    NotWritten,    // a write failed (`write` returned false)
    Stopped,       // `progress` asked the run to stop
};

// Writes one piece's bytes on the caller's thread; false when they could not
// be written.
using TPieceWrite = std::function<bool(const char* bytes, std::size_t count)>;
// Told on the caller's thread, after each piece is written, how many pieces
// have been written; false stops the run there.
using TPieceProgress = std::function<bool(std::uint64_t written)>;

// As large a crew as this machine makes useful: one composing thread for
// each core but the writer's, at most four.
constexpr unsigned MachineCrew = ~0u;
// For a job bound by the processors rather than by the writing (deflating
// a workbook): one composing thread for each core, however many there are;
// the writer's thread mostly waits.
constexpr unsigned EveryCoreCrew = ~0u - 1;

// Composes every piece of `job` and hands each to `write`, in piece order,
// with `threads` threads composing beside the caller's thread (which only
// writes); with none, for a job of one piece, or when no thread can be
// started, the caller's thread composes too. The run stops at the first piece that cannot be
// composed or written. An exception thrown by a composer on any thread, or
// by `write` or `progress`, leaves RunCrew on the caller's thread once every
// thread of the crew has stopped; later pieces are then neither composed
// nor written.
TCrewOutcome RunCrew(const TPieceJob& job, const TPieceWrite& write, const TPieceProgress& progress,
                     unsigned threads = MachineCrew);

}  // namespace conversion
