// How the command line's text reaches a console, a file and a pipe.
#include "Console.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#ifdef _WIN32
#include "host/WindowsApi.h"

#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

using testkit::TTempDir;

namespace {

const std::string Converted = "檔案 <記錄.dbf> 輸出完畢!!\n";

std::FILE* OpenForWriting(const std::string& path) {
#ifdef _WIN32
    return _wfopen(testkit::PathOf(path).c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

// A pipe's two ends: [0] is read, [1] written.
void MakePipe(int (&ends)[2]) {
#ifdef _WIN32
    ASSERT_EQ(_pipe(ends, 65536, _O_BINARY), 0);
#else
    ASSERT_EQ(pipe(ends), 0);
#endif
}

std::string ReadAll(int end) {
    std::string text;
    char buffer[4096];
    for (;;) {
#ifdef _WIN32
        const int got = _read(end, buffer, sizeof buffer);
#else
        const auto got = read(end, buffer, sizeof buffer);
#endif
        if (got <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

TEST(Console, FilesAndPipesGetTheUtf8BytesAsTheyAre) {
    TTempDir dir;
    const std::string path = dir.File("out.txt");
    const std::string longLine(2000, 'x');  // beyond the formatter's first buffer
    std::FILE* file = OpenForWriting(path);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(cli::IsConsole(file));
    EXPECT_TRUE(cli::Print(file, "%s%zu of %s\n", Converted.c_str(), std::size_t{1}, longLine.c_str()));
    EXPECT_TRUE(cli::WriteText(file, "記"));
    std::fclose(file);
    const std::string expected = Converted + "1 of " + longLine + "\n記";
    EXPECT_EQ(testkit::ReadBytes(path), std::vector<unsigned char>(expected.begin(), expected.end()));

    int ends[2] = {-1, -1};
    MakePipe(ends);
#ifdef _WIN32
    std::FILE* pipe = _fdopen(ends[1], "wb");
#else
    std::FILE* pipe = fdopen(ends[1], "wb");
#endif
    ASSERT_NE(pipe, nullptr);
    EXPECT_FALSE(cli::IsConsole(pipe));
    EXPECT_TRUE(cli::WriteText(pipe, Converted));
    std::fclose(pipe);
    EXPECT_EQ(ReadAll(ends[0]), Converted);
}

#ifdef _WIN32
TEST(Console, TextForTheConsoleIsUtf16) {
    struct Row {
        std::string Utf8;
        std::wstring Utf16;
    } const rows[] = {
        {"", L""},
        {"記", L"\u8a18"},
        {"檔案是唯讀的!!", L"\u6a94\u6848\u662f\u552f\u8b80\u7684!!"},
        {"\xF0\x9F\x93\x88", L"\xD83D\xDCC8"},  // beyond the first 65,536: two units
        {"a\xFF" "b", L"a\uFFFDb"},            // not UTF-8
    };
    for (const Row& row : rows) EXPECT_TRUE(host::WideOf(row.Utf8) == row.Utf16) << row.Utf8;
}

// Read back from the console's screen: what is shown, not what was sent.
// Runs where the test has a console (scripts/test-windows runs it in a
// terminal once); elsewhere it is skipped.
TEST(Console, TheConsoleShowsTheCharactersThemselves) {
    // Read and write access, as a console's standard handles have.
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleMode(screen, &mode)) {
        if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
        GTEST_SKIP() << "no console to write to";
    }
    std::FILE* console = _fdopen(_open_osfhandle(reinterpret_cast<std::intptr_t>(screen), _O_WRONLY), "w");
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(cli::IsConsole(console));
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &info));
    const std::wstring expected = L"\u6a94\u6848 <\u8a18\u9304.dbf> ok";
    EXPECT_TRUE(cli::Print(console, "\r%s", "檔案 <記錄.dbf> ok"));
    std::fflush(console);
    // A console may give a wide character two cells, each holding it.
    std::wstring cells(2 * expected.size(), L'\0');
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, cells.data(), static_cast<DWORD>(cells.size()),
                                            COORD{0, info.dwCursorPosition.Y}, &read));
    std::wstring shown;
    for (DWORD i = 0; i < read; ++i)
        if (shown.empty() || cells[i] < 0x1100 || cells[i] != shown.back()) shown.push_back(cells[i]);
    EXPECT_EQ(shown.substr(0, expected.size()), expected) << testkit::Utf8Of(shown);
    cli::WriteText(console, "\n");
    std::fclose(console);
}
#endif
