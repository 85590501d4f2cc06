// The Windows face: the window as built on Win32 controls and what it shows
// of the shared steps (MainFormTest) when its button is clicked, the dialogs
// and message boxes answered by TAnsweringDialogs instead of a person: the
// gauge's paints, its messages during a long run, the boxes of a click that
// fails; its own dialogs, message boxes, pictures and edges. Runs under Wine.
#include "AnsweringDialogs.h"
#include "FileDialog.h"
#include "FormDesign.h"
#include "MessageBoxes.h"
#include "ReferenceConversion.h"
#include "TCGauge.h"
#include "TSpeedButton.h"
#include "TestKit.h"
#include "Unit_main.h"
#include "Win32Text.h"
#include "Win32UserDialogs.h"
#include "host/Host.h"

#include <commdlg.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using testkit::TAnsweringDialogs;
using window::TFileDialog;
using window::TForm_Main;
using Log = std::vector<std::string>;

namespace {

// Watches a child window's messages: each paint of the gauge with its
// percentage, its showing and hiding; paints of the button during a run.
struct TWatched {
    WNDPROC Old;
    std::function<void(UINT, WPARAM)> Seen;
};
std::map<HWND, TWatched> Watched;

LRESULT CALLBACK Watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TWatched& watched = Watched.at(window);
    if (watched.Seen) watched.Seen(message, wParam);
    return CallWindowProcW(watched.Old, window, message, wParam, lParam);
}

void StartWatching(HWND window, std::function<void(UINT, WPARAM)> seen) {
    Watched[window].Seen = std::move(seen);
    Watched[window].Old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Watch)));
}

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT) DispatchMessageW(&message);
}

RECT ChildRect(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

const std::string Title = "Win32formtest";

class Win32Form : public ::testing::Test {
protected:
    void SetUp() override {
        Dialogs = std::make_unique<TAnsweringDialogs>([this](const char* box) {
            Events.push_back(box);
            if (BoxShown) BoxShown();
        });
        Form = std::make_unique<TForm_Main>(*Dialogs);
        Form->Steps().EventInterval = std::chrono::hours(1);  // short runs pump nothing
        Form->Show();
        Pump();
        Watched.clear();
        StartWatching(Form->CGauge_Progress().Handle(), [this](UINT message, WPARAM wParam) {
            if (message == WM_PAINT) Events.push_back(std::to_string(Form->CGauge_Progress().Progress()));
            if (message == WM_SHOWWINDOW) Events.push_back(wParam ? "shown" : "hidden");
        });
    }
    void TearDown() override {
        Form.reset();
        Pump();
    }
    // A click on the button as the mouse gives it, after whatever was
    // waiting for the window.
    void Click() {
        Pump();
        Events.clear();
        Press();
    }
    void Press() {
        const HWND button = Form->SpeedButton1().Handle();
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
        SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    }
    void Answer(std::initializer_list<std::optional<std::string>> answers) { Dialogs->Answers = answers; }

    // Points on the screen: the middle of the button, and a place away from
    // the window.
    POINT OnButton() const {
        POINT middle{110, 75};
        ClientToScreen(Form->SpeedButton1().Handle(), &middle);
        return middle;
    }
    static constexpr POINT AwayFromWindow{2, 2};

    Log Events;
    // Called as each message box comes up.
    std::function<void()> BoxShown;
    std::unique_ptr<TAnsweringDialogs> Dialogs;
    std::unique_ptr<TForm_Main> Form;
};

}  // namespace

TEST_F(Win32Form, OpensAsTheWindowIsDescribed) {
    const HWND window = Form->Handle();
    wchar_t caption[64];
    GetWindowTextW(window, caption, 64);
    EXPECT_EQ(std::wstring(caption), L"無紙紀錄儀HIS轉DBF轉檔程式");
    ASSERT_EQ(Form->Scaled(100), 100) << "the test expects 96 dots per inch";
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 237);
    EXPECT_EQ(client.bottom, 178);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0) << "the application icon";
    // The whole frame centred on the screen.
    RECT frame;
    GetWindowRect(window, &frame);
    EXPECT_LE(std::abs(frame.left + frame.right - GetSystemMetrics(SM_CXSCREEN)), 1);
    EXPECT_LE(std::abs(frame.top + frame.bottom - GetSystemMetrics(SM_CYSCREEN)), 1);

    const RECT button = ChildRect(Form->SpeedButton1().Handle());
    EXPECT_EQ(button.left, 9);
    EXPECT_EQ(button.top, 8);
    EXPECT_EQ(button.right - button.left, 220);
    EXPECT_EQ(button.bottom - button.top, 150);
    EXPECT_EQ(GetClassLongPtrW(Form->SpeedButton1().Handle(), GCLP_HCURSOR),
              reinterpret_cast<LONG_PTR>(LoadCursorW(nullptr, IDC_HAND)));
    const RECT gauge = ChildRect(Form->CGauge_Progress().Handle());
    EXPECT_EQ(gauge.left, 0);
    EXPECT_EQ(gauge.top, 165);
    EXPECT_EQ(gauge.right, 237);
    EXPECT_EQ(gauge.bottom, 178);
    EXPECT_TRUE(Form->CGauge_Progress().ForeColor == window::design::GaugeFill);
    EXPECT_TRUE(Form->CGauge_Progress().Visible());
    EXPECT_EQ(Form->CGauge_Progress().Progress(), 0);
}

// One click through the real button, the dialogs answered: each whole
// percentage the steps set is on the screen before the next record.
TEST_F(Win32Form, ClickConvertsWithTheGaugeMoving) {
    testkit::TTempDir dir;
    const tools::TGeneratedHis his = testkit::SmallHis(3, 3);
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), his));
    const std::string table = dir.File("out.dbf");

    Answer({dir.File("in.HIS"), table});
    Click();
    // Painted with the window once the dialogs are closed.
    EXPECT_EQ(Events, Log({"0", "33", "66", "100", "0", "hidden", "message"}));
    EXPECT_EQ(Dialogs->Messages, Log({Title + " | 檔案 <" + table + "> 輸出完畢!!"}));
    EXPECT_TRUE(Dialogs->Errors.empty());
    EXPECT_EQ(testkit::ReadBytes(table), tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes);
    EXPECT_EQ(dir.Entries(), Log({"in.HIS", "out.dbf"}));
    EXPECT_FALSE(Form->CGauge_Progress().Visible());

    // The next click shows the gauge anew.
    Answer({dir.File("in.HIS"), table});
    Click();
    EXPECT_EQ(Events, Log({"shown", "33", "66", "100", "0", "hidden", "message"}));
}

TEST_F(Win32Form, MissingTargetFolderIsReported) {
    testkit::TTempDir dir;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 3)));
    Answer({dir.File("in.HIS"), dir.File("gone\\out.dbf")});
    Click();
    EXPECT_EQ(Events, Log({"0", "message"}));
    // The fixed text, then why.
    ASSERT_EQ(Dialogs->Messages.size(), 1u);
    const std::string said = Title + " | 檔案是唯讀的!!\ncreating the temporary file <" + dir.File("gone\\Buffer.dump") + ">: ";
    EXPECT_EQ(Dialogs->Messages[0].substr(0, said.size()), said) << Dialogs->Messages[0];
    EXPECT_TRUE(Form->CGauge_Progress().Visible());
    EXPECT_EQ(dir.Entries(), Log({"in.HIS"}));
}

// The click replaces a table without a question, and nothing else: a
// recording or a letter that bears the name chosen stays as it is, and the
// box says why below the recorder's fixed text.
TEST_F(Win32Form, ClickReplacesOnlyATable) {
    for (const bool recording : {true, false}) {
        SCOPED_TRACE(recording ? "another recording" : "a letter");
        TearDown();
        SetUp();
        testkit::TTempDir dir;
        ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 3)));
        const std::string name = recording ? "other.HIS" : "notes.dbf", path = dir.File(name);
        const std::vector<unsigned char> bytes = recording ? tools::BuildHisBytes(testkit::SmallHis(2, 5, 3))
                                                           : std::vector<unsigned char>{'D', 'e', 'a', 'r', '\r', '\n'};
        testkit::WriteBytes(path, bytes);
        Answer({dir.File("in.HIS"), path});
        Click();
        EXPECT_EQ(Dialogs->Messages, Log({Title + " | File <" + path + "> Output Error!!\n<" + path +
                                          "> is there and is not a dBase table; it is left as it is (name another table)"}));
        EXPECT_EQ(testkit::ReadBytes(path), bytes);
        EXPECT_EQ(dir.Entries(), Log({"in.HIS", name}));
    }
}

// A table that cannot be replaced: the fixed text, then the cause. One held
// open by another program that lets nobody read it cannot be looked at and
// is left alone; one that the other program shares for reading, or that is
// read-only, is written and kept aside, which the cause says.
TEST_F(Win32Form, FailedClickSaysWhyBelowTheFixedText) {
    enum class THold { Alone, Reading, ReadOnly };
    struct Row {
        const char* Name;
        THold Hold;
        const char* Says;  // in the cause; "Buffer.dump": its path
    } const rows[] = {
        {"held open, shared with nobody", THold::Alone, "In use by another program"},
        {"held open, shared for reading", THold::Reading, "Buffer.dump"},
        {"read-only", THold::ReadOnly, "Buffer.dump"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TearDown();
        SetUp();
        testkit::TTempDir dir;
        ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 3)));
        const std::string table = dir.File("out.dbf");
        testkit::WriteBytes(table, testkit::OldTable());
        const std::wstring wide = std::filesystem::path(testkit::PathOf(table)).wstring();
        HANDLE holder = INVALID_HANDLE_VALUE;
        if (row.Hold == THold::ReadOnly)
            SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY);
        else
            holder = CreateFileW(wide.c_str(), GENERIC_READ, row.Hold == THold::Reading ? FILE_SHARE_READ : 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        Answer({dir.File("in.HIS"), table});
        Click();
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
        SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_EQ(Dialogs->Messages.size(), 1u);
        const std::string& said = Dialogs->Messages[0];
        const std::string first = Title + " | File <" + table + "> Output Error!!\n";
        EXPECT_EQ(said.substr(0, first.size()), first) << said;
        const std::string cause = std::string(row.Says) == "Buffer.dump" ? dir.File("Buffer.dump") : row.Says;
        EXPECT_NE(said.find(cause, first.size()), std::string::npos) << said;
        EXPECT_EQ(testkit::ReadBytes(table), testkit::OldTable());
    }
}

// During a long run the window handles its messages: what was covered is
// painted again, and a close stops the run cleanly and ends the window.
TEST_F(Win32Form, LongRunRepaintsAndStopsWhenClosed) {
    testkit::TTempDir dir;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(4, 300000)));
    testkit::WriteBytes(dir.File("out.dbf"), testkit::OldTable());
    Form->Steps().EventInterval = std::chrono::milliseconds(0);
    int paintsDuringRun = 0;
    StartWatching(Form->SpeedButton1().Handle(), [&](UINT message, WPARAM) {
        if (message == WM_PAINT && Form->Steps().Running()) ++paintsDuringRun;
    });
    Answer({dir.File("in.HIS"), dir.File("out.dbf")});
    // Uncovered and then closed while the run is going on: a message that
    // waits for the run's first round of messages does both.
    const HWND messenger = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    StartWatching(messenger, [&](UINT message, WPARAM) {
        if (message != WM_APP) return;
        InvalidateRect(Form->SpeedButton1().Handle(), nullptr, TRUE);
        PostMessageW(Form->Handle(), WM_CLOSE, 0, 0);
    });
    Pump();
    PostMessageW(messenger, WM_APP, 0, 0);
    Press();
    EXPECT_GT(paintsDuringRun, 0);
    EXPECT_FALSE(IsWindow(Form->Handle()));
    EXPECT_TRUE(Dialogs->Messages.empty());
    EXPECT_EQ(dir.Entries(), Log({"in.HIS", "out.dbf"}));
    EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), testkit::OldTable());
    DestroyWindow(messenger);
}

// Where a file dialog starts for the name it remembers: whole where its
// folder exists, else in the nearest folder that does with the rest of the
// name to be typed in; in the documents folder with no name to go by.
TEST(Win32Face, DialogStartsNearTheRememberedName) {
    testkit::TTempDir dir;
    const std::wstring folder = window::Wide(testkit::Utf8Of(dir.Path));
    const std::wstring documents = L"C:\\Documents of the user";
    // A drive letter no system here has.
    std::wstring goneDrive;
    for (wchar_t drive = L'B'; drive <= L'Y' && goneDrive.empty(); ++drive)
        if (GetDriveTypeW((std::wstring(1, drive) + L":\\").c_str()) == DRIVE_NO_ROOT_DIR) goneDrive = std::wstring(1, drive) + L":";
    ASSERT_FALSE(goneDrive.empty());
    using Start = window::TDialogStart;
    const std::pair<std::wstring, Start> rows[] = {
        {L"", {documents, L"", L""}},
        {folder + L"\\out.dbf", {L"", folder + L"\\out.dbf", L""}},
        {folder + L"\\gone\\out.dbf", {folder, L"out.dbf", L"gone\\out.dbf"}},
        {folder + L"\\gone\\deeper\\out.dbf", {folder, L"out.dbf", L"gone\\deeper\\out.dbf"}},
        {folder + L"/gone/out.dbf", {folder, L"out.dbf", L"gone\\out.dbf"}},
        {L"C:\\gone-" + std::to_wstring(GetCurrentProcessId()) + L"\\out.dbf",
         {L"C:\\", L"out.dbf", L"gone-" + std::to_wstring(GetCurrentProcessId()) + L"\\out.dbf"}},
        {goneDrive + L"\\gone\\out.dbf", {documents, L"out.dbf", goneDrive + L"\\gone\\out.dbf"}},
    };
    for (const auto& [remembered, start] : rows) {
        SCOPED_TRACE(host::Utf8Of(remembered.c_str()));
        const Start got = window::DialogStart(remembered, documents);
        EXPECT_EQ(host::Utf8Of(got.Folder.c_str()), host::Utf8Of(start.Folder.c_str()));
        EXPECT_EQ(host::Utf8Of(got.File.c_str()), host::Utf8Of(start.File.c_str()));
        EXPECT_EQ(host::Utf8Of(got.Typed.c_str()), host::Utf8Of(start.Typed.c_str()));
    }
}

// The system's file dialog as it came up, noted from inside its own message
// loop, then accepted as it stood (cancelled with an empty name).
struct TFileDialogSeen {
    bool Found = false;
    std::wstring Folder, Name;
} FileDialogSeen;
const wchar_t* const FileDialogTitle = L"Choose a name";

void CALLBACK LookAtFileDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowW(L"#32770", FileDialogTitle);
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    FileDialogSeen.Found = true;
    std::vector<wchar_t> text(32768, L'\0');
    SendMessageW(dialog, CDM_GETFOLDERPATH, text.size(), reinterpret_cast<LPARAM>(text.data()));
    FileDialogSeen.Folder = text.data();
    text[0] = L'\0';
    SendMessageW(dialog, CDM_GETSPEC, text.size(), reinterpret_cast<LPARAM>(text.data()));
    FileDialogSeen.Name = text.data();
    PostMessageW(dialog, WM_COMMAND, FileDialogSeen.Name.empty() ? IDCANCEL : IDOK, 0);
}

// A remembered name whose folder is gone came back as its file name alone in
// the program's current folder, where the table was then written; with no
// name the dialogs began in the current folder, the install folder when
// started from the Start menu.
TEST(Win32Face, FileDialogsStartWhereTheNameIs) {
    testkit::TTempDir dir;
    const std::string folder = testkit::Utf8Of(dir.Path);
    const std::string documents = host::Utf8Of(window::DocumentsFolder().c_str());
    ASSERT_FALSE(documents.empty());
    struct Row {
        std::string Remembered, Folder, Name;
        std::optional<std::string> Chosen;
    } const rows[] = {
        {"", documents, "", std::nullopt},
        {dir.File("out.dbf"), folder, "out.dbf", dir.File("out.dbf")},
        {dir.File("gone\\out.dbf"), folder, "gone\\out.dbf", dir.File("gone\\out.dbf")},
        {dir.File("gone\\deeper\\out.dbf"), folder, "gone\\deeper\\out.dbf", dir.File("gone\\deeper\\out.dbf")},
    };
    for (const auto kind : {TFileDialog::TKind::Open, TFileDialog::TKind::Save})
        for (const Row& row : rows) {
            SCOPED_TRACE((kind == TFileDialog::TKind::Open ? "open " : "save ") + row.Remembered);
            window::TWin32UserDialogs dialogs;
            TFileDialog dialog(kind, dialogs);
            dialog.Title = host::Utf8Of(FileDialogTitle);
            dialog.Filter = window::design::SaveFilter;
            dialog.FileName = row.Remembered;
            FileDialogSeen = {};
            SetTimer(nullptr, 0, 50, &LookAtFileDialog);
            const std::optional<std::string> chosen = dialogs.AskFileName(dialog);
            ASSERT_TRUE(FileDialogSeen.Found);
            EXPECT_EQ(host::Utf8Of(FileDialogSeen.Folder.c_str()), row.Folder);
            EXPECT_EQ(host::Utf8Of(FileDialogSeen.Name.c_str()), row.Name);
            EXPECT_EQ(chosen, row.Chosen);
        }
}

// The hover edge is drawn while the pointer is over the button, wherever the
// mouse messages said it was: a move queued while a long run handled no
// messages (the table being forced to disk) reaches the button only when the
// run's last message box handles it, after the pointer has gone. Taken for
// the pointer coming in, it left the edge drawn until the program ended, the
// system watching for no leave of a window the pointer was not over.
TEST_F(Win32Form, HoverEdgeFollowsThePointer) {
    const HWND button = Form->SpeedButton1().Handle();
    const LPARAM inside = MAKELPARAM(20, 20);
    auto move = [&](POINT pointer) {
        SetCursorPos(pointer.x, pointer.y);
        SendMessageW(button, WM_MOUSEMOVE, 0, inside);
    };
    move(OnButton());
    EXPECT_TRUE(Form->SpeedButton1().MouseInControl());
    TRACKMOUSEEVENT tracked{sizeof tracked, TME_QUERY, nullptr, 0};
    TrackMouseEvent(&tracked);
    EXPECT_EQ(tracked.hwndTrack, button) << "the leave is watched";
    EXPECT_TRUE(tracked.dwFlags & TME_LEAVE);
    move(AwayFromWindow);
    EXPECT_FALSE(Form->SpeedButton1().MouseInControl());

    // A click whose run ends with the pointer elsewhere, a late move
    // handled by the message box.
    testkit::TTempDir dir;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 50)));
    Form->Steps().EventInterval = std::chrono::milliseconds(0);
    move(OnButton());
    BoxShown = [&] { move(AwayFromWindow); };
    Answer({dir.File("in.HIS"), dir.File("out.dbf")});
    Click();
    BoxShown = nullptr;
    ASSERT_EQ(Events.back(), "message");
    EXPECT_FALSE(Form->SpeedButton1().MouseInControl());
    // And the edge comes back with the pointer.
    move(OnButton());
    EXPECT_TRUE(Form->SpeedButton1().MouseInControl());
}

// What a message box looked like while it was up, noted from inside its own
// message loop, which also closes it.
struct TBoxSeen {
    bool Found = false;
    RECT Frame{}, Client{}, Button{};
} BoxSeen;
const wchar_t* const LongCaption = L"Histodbf, a caption much longer than the text";

void CALLBACK LookAtBox(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = FindWindowW(L"#32770", LongCaption);
    if (!box) return;
    KillTimer(nullptr, timer);
    BoxSeen.Found = true;
    GetWindowRect(box, &BoxSeen.Frame);
    GetClientRect(box, &BoxSeen.Client);
    HWND button = FindWindowExW(box, nullptr, L"Button", nullptr);
    GetWindowRect(button, &BoxSeen.Button);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&BoxSeen.Button), 2);
    SendMessageW(button, BM_CLICK, 0, 0);
}

TEST(Win32Face, MessageBoxShowsItsWholeCaption) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const int caption = window::TextWidth(metrics.lfCaptionFont, LongCaption);

    window::TWin32UserDialogs dialogs;
    SetTimer(nullptr, 0, 50, &LookAtBox);
    dialogs.ShowMessage(host::Utf8Of(LongCaption), "!!");
    ASSERT_TRUE(BoxSeen.Found);
    // The caption's text and the close button fit in the title bar, and the
    // OK button is still in the middle.
    EXPECT_GE(BoxSeen.Frame.right - BoxSeen.Frame.left, caption + metrics.iCaptionWidth);
    // The system itself centres it only to a few pixels.
    EXPECT_LE(std::abs(BoxSeen.Button.left + BoxSeen.Button.right - BoxSeen.Client.right), 8);
}

TEST(Win32Face, PicturePerScreenScale) {
    const std::pair<int, int> rows[] = {{96, 100}, {120, 100}, {144, 150}, {168, 150}, {192, 200}, {288, 200}};
    for (const auto& [dpi, percent] : rows) EXPECT_EQ(window::ArtworkPercentFor(dpi), percent) << dpi;
}

TEST(Win32Face, PicturesAreInTheResources) {
    const std::pair<int, SIZE> rows[] = {{100, {220, 149}}, {150, {330, 224}}, {200, {440, 298}}};
    for (const auto& [percent, size] : rows) {
        HBITMAP picture = window::LoadArtwork(percent);
        ASSERT_TRUE(picture) << percent;
        BITMAP info{};
        GetObjectW(picture, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, size.cx) << percent;
        EXPECT_EQ(info.bmHeight, size.cy) << percent;
        EXPECT_EQ(info.bmBitsPixel, 24) << percent;
        DeleteObject(picture);
    }
}

TEST(Win32Face, InputDroppedDuringARun) {
    const std::pair<UINT, bool> rows[] = {
        {WM_LBUTTONDOWN, true}, {WM_MOUSEMOVE, true}, {WM_KEYDOWN, true},    {WM_CHAR, true},
        {WM_SYSKEYDOWN, false}, {WM_NCLBUTTONDOWN, false}, {WM_PAINT, false}, {WM_CLOSE, false},
        {WM_TIMER, false},      {WM_QUERYENDSESSION, false}};
    for (const auto& [message, dropped] : rows) {
        MSG msg{};
        msg.message = message;
        EXPECT_EQ(window::IsDroppedDuringRun(msg), dropped) << message;
    }
}

TEST(Win32Face, DialogFilterSeparatedByNul) {
    EXPECT_EQ(window::DialogFilter("History File (*.HIS)|*.HIS;*.his"),
              std::wstring(L"History File (*.HIS)\0*.HIS;*.his\0\0", 34));
}

// The hover and pressed edges grow with the screen's scale, as the window
// and the picture do.
TEST(Win32Face, EdgeWidthPerScreenScale) {
    const std::pair<int, int> rows[] = {{96, 1}, {120, 1}, {144, 2}, {168, 2}, {192, 2}, {240, 3}, {288, 3}};
    for (const auto& [dpi, width] : rows) EXPECT_EQ(window::EdgeWidthFor(dpi), width) << dpi;
}

TEST(Win32Face, EdgeIsPaintedAsWideAsAsked) {
    const int w = 24, h = 16;
    const COLORREF ground = RGB(61, 56, 48), light = RGB(255, 255, 255), dark = RGB(128, 128, 128);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (const int dpi : {96, 144, 192, 288})
        for (const bool pressed : {false, true}) {
            SCOPED_TRACE(std::to_string(dpi) + (pressed ? " dpi, pressed" : " dpi, raised"));
            const int width = window::EdgeWidthFor(dpi);
            const RECT area{0, 0, w, h};
            HBRUSH brush = CreateSolidBrush(ground);
            FillRect(dc, &area, brush);
            DeleteObject(brush);
            window::PaintEdge(dc, area, pressed, width);
            // Ring d, d pixels in from the outside: its bottom and right
            // sides, corners included, in the one colour, the rest in the
            // other; inside the rings the ground is left alone.
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int d = std::min({x, y, w - 1 - x, h - 1 - y});
                    const bool lowerRight = y == h - 1 - d || x == w - 1 - d;
                    const COLORREF expected = d >= width ? ground : (lowerRight != pressed) ? dark : light;
                    if (GetPixel(dc, x, y) != expected && wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << GetPixel(dc, x, y);
                }
            EXPECT_EQ(wrong, 0);
        }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
