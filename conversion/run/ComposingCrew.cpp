#include "ComposingCrew.h"

#include "host/Host.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace conversion {
namespace {

// At most this many threads compose beside the caller's, which writes.
constexpr unsigned MaxCrew = 4;
// Piece buffers per composing thread: one being filled, one waiting.
constexpr unsigned BuffersPerThread = 2;

// The caller's thread composes and writes every piece itself.
TCrewOutcome ComposeAlone(const TPieceJob& job, const TPieceWrite& write, const TPieceProgress& progress) {
    const std::unique_ptr<TPieceComposer> composer = job.NewComposer();
    const auto buffer = std::make_unique_for_overwrite<char[]>(job.MaxPieceBytes());
    for (std::uint64_t piece = 0; piece < job.PieceCount(); ++piece) {
        const std::optional<std::size_t> bytes = composer->Compose(piece, buffer.get());
        if (!bytes) return TCrewOutcome::NotComposed;
        if (!write(buffer.get(), *bytes)) return TCrewOutcome::NotWritten;
        if (progress && !progress(piece + 1)) return TCrewOutcome::Stopped;
    }
    return TCrewOutcome::Written;
}

// One run of a crew: its threads, their composers, the piece buffers and
// the hand-over between the threads and the writer. A piece is taken by a
// thread together with a free buffer, so at most Buffers.size() pieces are
// on their way and piece p can wait in Slots[p % Slots.size()]. The threads
// are stopped and joined however the run is left.
class TCrewRun {
public:
    TCrewRun(const TPieceJob& job, unsigned threads) : Pieces(job.PieceCount()) {
        for (unsigned k = 0; k < threads * BuffersPerThread; ++k) {
            Buffers.push_back(std::make_unique_for_overwrite<char[]>(job.MaxPieceBytes()));
            FreeBuffers.push_back(k);
        }
        Slots.resize(Buffers.size());
        for (unsigned k = 0; k < threads; ++k) Composers.push_back(job.NewComposer());
    }
    ~TCrewRun() { StopAndJoin(); }
    TCrewRun(const TCrewRun&) = delete;
    TCrewRun& operator=(const TCrewRun&) = delete;

    // Starts as many of the threads as the system allows; false when it
    // allows none.
    bool Start() {
        for (const std::unique_ptr<TPieceComposer>& composer : Composers) {
            try {
                Threads.emplace_back([this, &composer] { Serve(*composer); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: fewer compose
            }
        }
        return !Threads.empty();
    }

    // Writes the pieces in order as they are composed, until the last one,
    // a failure, a stop, or an exception on a composing thread (which stops the
    // writer at once and is left for Thrown()).
    TCrewOutcome WriteInOrder(const TPieceWrite& write, const TPieceProgress& progress) {
        for (std::uint64_t piece = 0; piece < Pieces; ++piece) {
            TSlot slot;
            {
                std::unique_lock<std::mutex> lock(Lock);
                TSlot& waiting = Slots[piece % Slots.size()];
                PieceReady.wait(lock, [&] { return waiting.State != TSlot::Empty || Exception; });
                if (Exception) return TCrewOutcome::NotComposed;
                slot = std::exchange(waiting, TSlot{});
            }
            if (slot.State == TSlot::NotComposed) return TCrewOutcome::NotComposed;
            if (!write(Buffers[slot.Buffer].get(), slot.Bytes)) return TCrewOutcome::NotWritten;
            {
                const std::lock_guard<std::mutex> lock(Lock);
                FreeBuffers.push_back(slot.Buffer);
            }
            BufferFree.notify_one();
            if (progress && !progress(piece + 1)) return TCrewOutcome::Stopped;
        }
        return TCrewOutcome::Written;
    }

    void StopAndJoin() {
        {
            const std::lock_guard<std::mutex> lock(Lock);
            Stopping = true;
        }
        BufferFree.notify_all();
        for (std::thread& thread : Threads) thread.join();
        Threads.clear();
    }

    // The first exception a composing thread threw, if any; read it after
    // StopAndJoin().
    std::exception_ptr Thrown() const { return Exception; }

private:
    struct TSlot {
        enum { Empty, Composed, NotComposed } State = Empty;
        std::size_t Buffer = 0;
        std::size_t Bytes = 0;
    };

    // One composing thread: takes the next piece and a free buffer, composes
    // it and leaves it in its slot for the writer.
    void Serve(TPieceComposer& composer) {
        try {
            std::unique_lock<std::mutex> lock(Lock);
            for (;;) {
                BufferFree.wait(lock, [this] { return Stopping || NextPiece == Pieces || !FreeBuffers.empty(); });
                if (Stopping || NextPiece == Pieces) return;
                const std::size_t buffer = FreeBuffers.back();
                FreeBuffers.pop_back();
                const std::uint64_t piece = NextPiece++;
                lock.unlock();
                const std::optional<std::size_t> bytes = composer.Compose(piece, Buffers[buffer].get());
                lock.lock();
                Slots[piece % Slots.size()] = {bytes ? TSlot::Composed : TSlot::NotComposed, buffer, bytes.value_or(0)};
                PieceReady.notify_one();
            }
        } catch (...) {
            {
                const std::lock_guard<std::mutex> lock(Lock);
                if (!Exception) Exception = std::current_exception();
                Stopping = true;
            }
            PieceReady.notify_one();
            BufferFree.notify_all();
        }
    }

    const std::uint64_t Pieces;
    std::vector<std::unique_ptr<TPieceComposer>> Composers;  // one for each thread
    std::vector<std::unique_ptr<char[]>> Buffers;
    std::vector<std::thread> Threads;

    std::mutex Lock;
    std::condition_variable PieceReady;  // the writer waits on it
    std::condition_variable BufferFree;  // the composing threads wait on it
    std::vector<std::size_t> FreeBuffers;  // guarded by Lock, as are the four below
    std::vector<TSlot> Slots;
    std::uint64_t NextPiece = 0;
    bool Stopping = false;
    std::exception_ptr Exception;
};

}  // namespace

TCrewOutcome RunCrew(const TPieceJob& job, const TPieceWrite& write, const TPieceProgress& progress,
                     unsigned threads) {
    const std::uint64_t pieces = job.PieceCount();
    if (pieces == 0) return TCrewOutcome::Written;
    if (threads == MachineCrew) {
        const unsigned cores = std::thread::hardware_concurrency();
        threads = std::min(cores > 1 ? cores - 1 : 0, MaxCrew);
    } else if (threads == EveryCoreCrew) {
        threads = host::UsableProcessors();
    }
    // One piece leaves the writer nothing to do while it is composed: no
    // thread is started for it.
    threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, pieces > 1 ? pieces : 0));
    if (threads > 0) {
        TCrewRun run(job, threads);
        if (run.Start()) {
            const TCrewOutcome outcome = run.WriteInOrder(write, progress);
            run.StopAndJoin();
            if (const std::exception_ptr thrown = run.Thrown()) std::rethrow_exception(thrown);
            return outcome;
        }
    }
    return ComposeAlone(job, write, progress);
}

}  // namespace conversion
