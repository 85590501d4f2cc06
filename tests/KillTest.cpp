// The command-line converter killed (SIGKILL) at random moments while it
// replaces an existing table: afterwards the table is always the old one or
// the whole new one, and the next run finishes the job.
#include "ReferenceConversion.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using testkit::TTempDir;

namespace {

// Starts `his2dbf -q IN OUT` with its output thrown away.
pid_t StartConverter(const std::string& history, const std::string& table) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = HIS2DBF_CLI, quiet = "-q", in = history, out = table;
    char* argv[] = {program.data(), quiet.data(), in.data(), out.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Linux file systems with unnamed files (O_TMPFILE) in the temporary folder.
const bool UnnamedFilesHere = [] {
#ifdef O_TMPFILE
    const int fd = ::open(std::filesystem::temp_directory_path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
#else
    return false;
#endif
}();

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

TEST(Kill, TableIsTheOldOrTheWholeNewOneWheneverTheConverterIsKilled) {
    TTempDir dir;
    const tools::TGeneratedHis his = testkit::SmallHis(2, 10'000);  // a table of 490 kB
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), his));
    const std::vector<unsigned char> newTable = tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes;
    const std::vector<unsigned char> oldTable =
        tools::ReferenceConversion(tools::BuildHisBytes(testkit::SmallHis(3, 500, 7))).Bytes;
    const std::string target = dir.File("out.dbf");

    // How long a whole run takes here, to spread the kills over it.
    auto shortest = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 3; ++i) {
        testkit::WriteBytes(target, oldTable);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = StartConverter(dir.File("in.HIS"), target);
        ASSERT_GT(pid, 0);
        const int status = WaitFor(pid);
        shortest = std::min(shortest, std::chrono::steady_clock::now() - start);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        ASSERT_TRUE(testkit::ReadBytes(target) == newTable);
    }

    constexpr int KillPoints = 200;
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(shortest * 6 / 5).count();
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    int killedLeavingOld = 0, killedLeavingNew = 0, finishedFirst = 0, damaged = 0, leftWhole = 0;
    for (int i = 0; i < KillPoints; ++i) {
        testkit::WriteBytes(target, oldTable);
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<long long>(0, span)(random));
        const pid_t pid = StartConverter(dir.File("in.HIS"), target);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        const int status = WaitFor(pid);

        const std::vector<unsigned char> table = testkit::ReadBytes(target);
        const bool killed = WIFSIGNALED(status);
        if (table == oldTable) {
            killedLeavingOld += killed ? 1 : 0;
        } else if (table == newTable) {
            (killed ? killedLeavingNew : finishedFirst) += 1;
        } else {
            ++damaged;
            ADD_FAILURE() << "kill after " << delay.count() << " us left a table of " << table.size() << " bytes";
        }
        // Nothing but the files of the run. Where the file system has unnamed
        // files, a "Buffer.dump" is only ever the whole new table, on its way
        // into place; elsewhere it may be half-written, and the next run
        // removes it.
        for (const std::string& name : dir.Entries())
            EXPECT_TRUE(name == "in.HIS" || name == "out.dbf" || name == "Buffer.dump") << name;
        if (UnnamedFilesHere && std::filesystem::exists(dir.File("Buffer.dump"))) {
            ++leftWhole;
            EXPECT_TRUE(testkit::ReadBytes(dir.File("Buffer.dump")) == newTable) << "kill after " << delay.count() << " us";
        }
    }
    std::cout << KillPoints << " kill points over " << span << " us (seed " << seed << "): " << killedLeavingOld
              << " left the old table, " << killedLeavingNew << " the new one, " << finishedFirst
              << " runs finished first, " << damaged << " damaged, " << leftWhole
              << " left the whole new table in Buffer.dump\n";
    EXPECT_EQ(damaged, 0);

    // A run that is let finish replaces whatever a killed one left behind.
    testkit::WriteBytes(target, oldTable);
    const int status = WaitFor(StartConverter(dir.File("in.HIS"), target));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(testkit::ReadBytes(target) == newTable);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out.dbf"}));
}
