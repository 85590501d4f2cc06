/*
 * Runs crews of several sizes over a job whose bytes are known in advance, so that a lost, doubled
 * or misplaced piece shows in the output alone. RunJob gives RunCrew the job and two callbacks;
 * they gather the bytes, the progress and the thread they ran on in a TRun, and can be told to
 * give up at a chosen point. The tests compare that record with what Expected builds from the same
 * piece function. The job counts its living composers, and the count must be back at zero once
 * RunCrew has returned or thrown.
 */
#include "ComposingCrew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>
#include <thread>
#include <vector>

using namespace conversion;

namespace {

// Piece p is p's number in decimal repeated, 1 to 7 kB of it; a piece can
// be made to fail or to throw. Counts the composers alive.
class TNumberJob final : public TPieceJob {
public:
    std::uint64_t Pieces = 40;
    std::uint64_t Unreadable = ~std::uint64_t{0};  // this piece cannot be composed
    std::uint64_t Throwing = ~std::uint64_t{0};    // composing this piece throws std::bad_alloc
    // Mutable because NewComposer is const and composers hold the job by const reference; atomic
    // so that the counts hold whichever threads make and destroy composers.
    mutable std::atomic<int> Alive{0};
    mutable std::atomic<int> Made{0};

    // Whole copies only, so the size can pass the limit slightly: piece 8 is "8 " up to exactly
    // 2,000 bytes, while piece 10 is "10 " up to 4,002, the first multiple of three not below
    // 4,000.
    static std::string Bytes(std::uint64_t piece) {
        std::string bytes;
        while (bytes.size() < 1000 * (piece % 7 + 1)) bytes += std::to_string(piece) + ' ';
        return bytes;
    }

    std::uint64_t PieceCount() const override { return Pieces; }
    // Above the longest piece: at most 7,000 bytes are asked for, and one last copy of a number
    // and its space overshoots that by less than 21.
    std::size_t MaxPieceBytes() const override { return 8000; }
    std::unique_ptr<TPieceComposer> NewComposer() const override {
        ++Made;
        return std::make_unique<TComposer>(*this);
    }

private:
    class TComposer final : public TPieceComposer {
    public:
        explicit TComposer(const TNumberJob& job) : Job(job) { ++Job.Alive; }
        ~TComposer() override { --Job.Alive; }
        std::optional<std::size_t> Compose(std::uint64_t piece, char* out) override {
            // Both special pieces default to the largest 64-bit number, which no piece of a
            // 40-piece job reaches, so an untouched job never fails.
            if (piece == Job.Throwing) throw std::bad_alloc();
            if (piece == Job.Unreadable) return std::nullopt;
            const std::string bytes = Bytes(piece);
            bytes.copy(out, bytes.size());
            return bytes.size();
        }

    private:
        const TNumberJob& Job;
    };
};

struct TRun {
    // Starts as a failure, so that a run whose outcome was never set cannot pass for a written
    // one.
    TCrewOutcome Outcome = TCrewOutcome::NotComposed;
    std::string Written;
    std::vector<std::uint64_t> Progress;
    bool OnCallersThread = true;
};

// Runs `job` with `threads` threads; the write fails once `writable` bytes
// have gone, and the progress asks to stop once `stopAt` pieces have.
TRun RunJob(const TNumberJob& job, unsigned threads, std::size_t writable = std::string::npos,
            std::uint64_t stopAt = ~std::uint64_t{0}) {
    TRun run;
    const std::thread::id caller = std::this_thread::get_id();
    run.Outcome = RunCrew(
        job,
        [&](const char* bytes, std::size_t count) {
            run.OnCallersThread = run.OnCallersThread && std::this_thread::get_id() == caller;
            // Tested before anything is appended: a refused piece leaves no bytes behind, and
            // Written ends at a piece boundary.
            if (run.Written.size() + count > writable) return false;
            run.Written.append(bytes, count);
            return true;
        },
        [&](std::uint64_t written) {
            run.OnCallersThread = run.OnCallersThread && std::this_thread::get_id() == caller;
            run.Progress.push_back(written);
            return written != stopAt;
        },
        threads);
    return run;
}

std::string Expected(std::uint64_t pieces) {
    std::string bytes;
    for (std::uint64_t p = 0; p < pieces; ++p) bytes += TNumberJob::Bytes(p);
    return bytes;
}

const unsigned Crews[] = {0, 1, 3, 8};

}  // namespace

TEST(ComposingCrew, PiecesAreWrittenInOrderOnTheCallersThreadAndTheJobRunsAgain) {
    for (const unsigned threads : Crews) {
        SCOPED_TRACE(threads);
        TNumberJob job;
        for (int again = 0; again < 3; ++again) {  // one job, several runs
            const TRun run = RunJob(job, threads);
            EXPECT_EQ(run.Outcome, TCrewOutcome::Written);
            // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both strings of some 155 kB
            // on a mismatch.
            EXPECT_TRUE(run.Written == Expected(job.Pieces));
            ASSERT_EQ(run.Progress.size(), job.Pieces);
            for (std::uint64_t p = 0; p < job.Pieces; ++p) EXPECT_EQ(run.Progress[p], p + 1);
            EXPECT_TRUE(run.OnCallersThread);
            EXPECT_EQ(job.Alive, 0);
        }
    }
    TNumberJob none;
    // A job without pieces counts as written, and no composer may be made for it.
    none.Pieces = 0;
    EXPECT_EQ(RunJob(none, 3).Outcome, TCrewOutcome::Written);
    EXPECT_EQ(none.Made, 0);
}

TEST(ComposingCrew, APieceThatCannotBeComposedOrWrittenOrAStopEndsTheRunThere) {
    for (const unsigned threads : Crews) {
        SCOPED_TRACE(threads);
        TNumberJob job;
        job.Unreadable = 17;
        const TRun unreadable = RunJob(job, threads);
        EXPECT_EQ(unreadable.Outcome, TCrewOutcome::NotComposed);
        EXPECT_TRUE(unreadable.Written == Expected(17));
        EXPECT_EQ(unreadable.Progress.size(), 17u);

        job.Unreadable = ~std::uint64_t{0};
        // Pieces 0 to 8 take 31,000 bytes, so the limit is 31,010 and piece 9, of 3,000 bytes, is
        // refused whole. The ten bytes to spare would show up in Written if part of it were let
        // through.
        const TRun unwritable = RunJob(job, threads, Expected(9).size() + 10);
        EXPECT_EQ(unwritable.Outcome, TCrewOutcome::NotWritten);
        EXPECT_TRUE(unwritable.Written == Expected(9));
        EXPECT_EQ(unwritable.Progress.size(), 9u);

        // The stop is asked for when the fifth piece is reported, which is after it was written,
        // so five pieces stay in the output.
        const TRun stopped = RunJob(job, threads, std::string::npos, 5);
        EXPECT_EQ(stopped.Outcome, TCrewOutcome::Stopped);
        EXPECT_TRUE(stopped.Written == Expected(5));
        EXPECT_EQ(stopped.Progress.size(), 5u);
        EXPECT_EQ(job.Alive, 0);
    }
}

TEST(ComposingCrew, AnExceptionOnAnyThreadLeavesOnTheCallersThreadOnceAllHaveStopped) {
    for (const unsigned threads : Crews) {
        SCOPED_TRACE(threads);
        TNumberJob job;
        job.Throwing = 11;
        TRun run;
        EXPECT_THROW(run = RunJob(job, threads), std::bad_alloc);
        EXPECT_EQ(job.Alive, 0);  // every composer gone: its thread was joined first
        // The crew is whole again for the next run.
        job.Throwing = ~std::uint64_t{0};
        EXPECT_TRUE(RunJob(job, threads).Written == Expected(job.Pieces));
    }
    // Thrown from the caller's own calls, the same.
    for (const unsigned threads : Crews) {
        SCOPED_TRACE(threads);
        TNumberJob job;
        int writes = 0;
        const auto throwingWrite = [&](const char*, std::size_t) -> bool {
            if (++writes == 5) throw std::bad_alloc();
            return true;
        };
        // The empty progress shows in passing that a caller may leave it out: four writes succeed
        // before the fifth throws, and std::bad_alloc must still be what comes out.
        EXPECT_THROW(RunCrew(job, throwingWrite, {}, threads), std::bad_alloc);
        const auto throwingProgress = [](std::uint64_t written) {
            if (written == 3) throw std::bad_alloc();
            return true;
        };
        EXPECT_THROW(RunCrew(job, [](const char*, std::size_t) { return true; }, throwingProgress, threads),
                     std::bad_alloc);
        EXPECT_EQ(job.Alive, 0);
    }
}
