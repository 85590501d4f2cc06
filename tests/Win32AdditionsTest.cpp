// The Windows face's additions: the menu of additions in the system menu and
// on a right-click, the table options dialog and the look at a recording as
// a person uses them (driven through their own message loops), several
// files dropped on the window, the note of the options chosen, and a
// history file from the command line. What the additions' steps do is in
// MainFormTest. Runs under Wine.
#include "AnsweringDialogs.h"
#include "ChartPainter.h"
#include "FormDesign.h"
#include "OptionsNote.h"
#include "RecordingDialog.h"
#include "RecordingView.h"
#include "TCGauge.h"
#include "TSpeedButton.h"
#include "TableOptionsDialog.h"
#include "TestKit.h"
#include "Unit_main.h"
#include "Win32Text.h"
#include "Win32UserDialogs.h"
#include "WindowTexts.h"
#include "host/Language.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <deque>
#include <functional>

using testkit::TAnsweringDialogs;
using window::TForm_Main;
using window::TTableOptions;
using Log = std::vector<std::string>;

namespace {

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT) DispatchMessageW(&message);
}

// The dialog of this thread that is up now: a visible and enabled dialog
// box, or a menu that has come up.
HWND DialogUp(const wchar_t* type = L"#32770") {
    struct TFind {
        const wchar_t* Type;
        HWND Found;
    } find{type, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* wanted = reinterpret_cast<TFind*>(data);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) != wanted->Type || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
            wanted->Found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.Found;
}

// What a person does in a modal window, a step at a time on the ticks of a
// thread timer, which the window's own message loop runs. A step is asked
// again on the next tick until it says it is done; a step that never is
// (a dialog that does not come) ends the window with Esc after many ticks,
// and the test fails on what it finds.
class TPerson {
public:
    using TStep = std::function<bool(HWND)>;
    explicit TPerson(std::deque<TStep> steps, const wchar_t* type = L"#32770") : Steps(std::move(steps)), Type(type) {
        Current = this;
        Timer = SetTimer(nullptr, 0, 20, &Tick);
    }
    ~TPerson() {
        KillTimer(nullptr, Timer);
        Current = nullptr;
    }
    TPerson(const TPerson&) = delete;
    TPerson& operator=(const TPerson&) = delete;
    bool Done() const { return Steps.empty(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        TPerson* person = Current;
        if (!person || person->Steps.empty() || person->Busy) return;
        HWND up = DialogUp(person->Type);
        if (!up) return;
        if (++person->Ticks > 1500) {
            ADD_FAILURE() << "a step was never done";
            person->Steps.clear();
            PostMessageW(up, WM_KEYDOWN, VK_ESCAPE, 0);
            return;
        }
        person->Busy = true;  // a step that opens another dialog ticks in it
        const bool done = person->Steps.front()(up);
        person->Busy = false;
        if (done) {
            person->Steps.pop_front();
            person->Ticks = 0;
        }
    }
    static inline TPerson* Current = nullptr;
    std::deque<TStep> Steps;
    const wchar_t* Type;
    UINT_PTR Timer;
    int Ticks = 0;
    bool Busy = false;
};

// A key as the keyboard gives it, to the control with the focus.
void Key(WPARAM key) {
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, key, 0);
    PostMessageW(focus, WM_KEYUP, key, 0xC0000000);
}

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::optional<window::TOptionsRefusal> CheckLikeTheForm(const TTableOptions& options) {
    const auto shaped = window::ShapeOf(options);
    if (!shaped) return shaped.Fault();
    return std::nullopt;
}

const std::string Title = "Win32additionstest";

class Win32Additions : public ::testing::Test {
protected:
    void SetUp() override {
        Dialogs = std::make_unique<TAnsweringDialogs>([this](const char* box) {
            Events.push_back(box);
            if (BoxShown) BoxShown();
        });
        Form = std::make_unique<TForm_Main>(*Dialogs);
        Form->Steps().EventInterval = std::chrono::hours(1);
        Form->Show();
        Pump();
    }
    void TearDown() override {
        Form.reset();
        Pump();
    }
    void Choose(const TTableOptions& options) {
        Dialogs->OptionAnswers = {options};
        Form->Steps().MenuCommand(window::TMenuCommand::TableOptions);
    }

    Log Events;
    std::function<void()> BoxShown;
    std::unique_ptr<TAnsweringDialogs> Dialogs;
    std::unique_ptr<TForm_Main> Form;
};

std::vector<std::pair<UINT, std::wstring>> LastItems(HMENU menu, int count) {
    std::vector<std::pair<UINT, std::wstring>> items;
    const int all = GetMenuItemCount(menu);
    for (int i = std::max(0, all - count); i < all; ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        items.emplace_back(GetMenuItemID(menu, i), text);
    }
    return items;
}

// The access keys that more than one item of `menu` takes.
std::string RepeatedAccessKeys(HMENU menu) {
    std::string keys, repeated;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        const char key = window::AccessKeyOf(host::Utf8Of(text));
        if (!key) continue;
        if (keys.find(key) != std::string::npos) repeated += key;
        keys += key;
    }
    return repeated;
}

}  // namespace

// The system menu ends with a separator and the additions; the menu of a
// right-click holds the same, in the user's language.
TEST_F(Win32Additions, MenusHoldTheAdditions) {
    const std::vector<window::TMenuItem> additions = window::MenuItems();
    ASSERT_EQ(additions.size(), 4u);
    std::vector<std::pair<UINT, std::wstring>> expected;
    for (const window::TMenuItem& item : additions)
        expected.emplace_back(window::MenuCommandId(item.Command), window::Wide(item.Text));
    EXPECT_EQ(expected[0].second, L"&Table options…");
    EXPECT_EQ(expected[3].second, L"About &HisToDbf");

    HMENU system = GetSystemMenu(Form->Handle(), FALSE);
    EXPECT_EQ(LastItems(system, 4), expected);
    const int count = GetMenuItemCount(system);
    ASSERT_GE(count, 5);
    EXPECT_TRUE(GetMenuState(system, static_cast<UINT>(count - 5), MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(LastItems(Form->AdditionsMenu(), 10), expected);
    EXPECT_EQ(RepeatedAccessKeys(system), "") << "the system's own items have keys too";
    for (const auto& [id, text] : expected) {
        EXPECT_EQ(id % 16, 0u) << "the system keeps the low four bits of a system command";
        EXPECT_LT(id, 0xF000u) << "below the system's own commands";
    }

    // A Traditional-Chinese user's window.
    struct TEnglishAfterwards {
        ~TEnglishAfterwards() { host::UseLanguage(""); }
    } english;
    TearDown();
    ASSERT_TRUE(host::UseLanguage("zh_TW"));
    SetUp();
    const std::vector<window::TMenuItem> chinese = window::MenuItems();
    EXPECT_NE(chinese[0].Text, additions[0].Text);
    for (std::size_t i = 0; i < chinese.size(); ++i) {
        EXPECT_EQ(LastItems(GetSystemMenu(Form->Handle(), FALSE), 4)[i].second, window::Wide(chinese[i].Text));
        EXPECT_EQ(LastItems(Form->AdditionsMenu(), 4)[i].second, window::Wide(chinese[i].Text));
    }
    EXPECT_EQ(RepeatedAccessKeys(GetSystemMenu(Form->Handle(), FALSE)), "");
    TearDown();
}

// Each command runs its steps from the system menu and from the menu of a
// right-click alike.
TEST_F(Win32Additions, MenuCommandsRunTheirSteps) {
    for (const UINT message : {UINT{WM_SYSCOMMAND}, UINT{WM_COMMAND}}) {
        SCOPED_TRACE(message == WM_SYSCOMMAND ? "system menu" : "right-click menu");
        TearDown();
        SetUp();
        const auto run = [&](window::TMenuCommand command) {
            SendMessageW(Form->Handle(), message, window::MenuCommandId(command), 0);
        };
        run(window::TMenuCommand::TableOptions);
        EXPECT_EQ(Dialogs->OptionsShown.size(), 1u);
        run(window::TMenuCommand::ConvertSeveral);
        ASSERT_EQ(Dialogs->Asked.size(), 1u);
        EXPECT_EQ(Dialogs->Asked[0].Title, window::SeveralFilesTitle());
        run(window::TMenuCommand::LookAtRecording);
        ASSERT_EQ(Dialogs->Asked.size(), 2u);
        EXPECT_EQ(Dialogs->Asked[1].Title, "Please Select the HIS File");
        run(window::TMenuCommand::About);
        ASSERT_EQ(Dialogs->Messages.size(), 1u);
        EXPECT_EQ(Dialogs->Messages[0], window::AboutCaption() + " | " + window::AboutText(Form->Steps().Version));
        EXPECT_TRUE(Dialogs->Errors.empty());
    }
}

// A right-click on the picture button brings up the menu of additions.
TEST_F(Win32Additions, RightClickBringsUpTheMenu) {
    bool menuUp = false;
    TPerson person({[&](HWND menu) {
                       menuUp = menu != nullptr;
                       EndMenu();
                       return true;
                   }},
                   L"#32768");
    const HWND button = Form->SpeedButton1().Handle();
    SendMessageW(button, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    SendMessageW(button, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_TRUE(menuUp);
    EXPECT_TRUE(Dialogs->OptionsShown.empty()) << "nothing chosen, nothing done";
}

// The menu key and Shift+F10 bring up the menu of additions.
TEST_F(Win32Additions, KeyboardBringsUpTheMenu) {
    for (const bool menuKey : {true, false}) {
        SCOPED_TRACE(menuKey ? "menu key" : "Shift+F10");
        bool menuUp = false;
        TPerson person({[&](HWND menu) {
                           menuUp = menu != nullptr;
                           EndMenu();
                           return true;
                       }},
                       L"#32768");
        if (menuKey) {
            SendMessageW(Form->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Form->Handle()), MAKELPARAM(-1, -1));
        } else {
            BYTE keys[256];
            GetKeyboardState(keys);
            keys[VK_SHIFT] = 0x80;
            SetKeyboardState(keys);
            SendMessageW(Form->Handle(), WM_SYSKEYDOWN, VK_F10, 1);
            keys[VK_SHIFT] = 0;
            SetKeyboardState(keys);
        }
        EXPECT_TRUE(menuUp);
    }
    EXPECT_TRUE(Dialogs->OptionsShown.empty()) << "nothing chosen, nothing done";
}

// Each label's access key (Alt and the key) takes the focus to its control,
// and a choice's chooses it; the channels' group goes to the first channel.
TEST(Win32Face, TableOptionsAccessKeys) {
    using namespace window;
    const struct {
        wchar_t Key;
        int Item;
    } rows[] = {
        {L'f', OptionsFrom},
        {L't', OptionsTo},
        {L'c', OptionsChannel1},
        {L'1', OptionsEvery1 + static_cast<int>(TTableOptions::TEvery::Second)},
        {L'0', OptionsEvery1 + static_cast<int>(TTableOptions::TEvery::TenMinutes)},
        {L'b', OptionsAggregate},
        {L'n', OptionsSplit1 + static_cast<int>(TTableOptions::TSplit::Typed)},
        {L'k', OptionsFormat1 + static_cast<int>(conversion::TTableFormat::Xlsx)},
        {L'p', OptionsSeparator},
        {L'a', OptionsOneTable},
    };
    TTableOptions options;
    options.Every = TTableOptions::TEvery::Minute;
    options.Format = conversion::TTableFormat::Csv;
    TWin32UserDialogs dialogs;
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<char>(row.Key));
        int focused = 0;
        bool chosen = true;
        TPerson person({
            [&](HWND dialog) {
                SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, OptionsDefaults)), TRUE);
                PostMessageW(GetFocus(), WM_SYSCHAR, row.Key, 1 << 29);  // with Alt
                return true;
            },
            [&](HWND dialog) {
                if (GetDlgCtrlID(GetFocus()) == OptionsDefaults) return false;
                focused = GetDlgCtrlID(GetFocus());
                if ((SendMessageW(GetFocus(), WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0)
                    chosen = IsDlgButtonChecked(dialog, focused) == BST_CHECKED;
                Key(VK_ESCAPE);
                return true;
            },
        });
        dialogs.AskTableOptions(options, &CheckLikeTheForm);
        EXPECT_TRUE(person.Done());
        EXPECT_EQ(focused, row.Item);
        EXPECT_TRUE(chosen);
    }
}

// The table options dialog by the keyboard: the focus starts in From, a bad
// value is refused in the dialog with the focus back on it, Tab goes on,
// the choices' controls follow the choices, Enter is OK.
TEST(Win32Face, TableOptionsDialogByTheKeyboard) {
    using namespace window;
    std::wstring refusal;
    bool focusStayed = false, tabbed = false, refusalShown = false;
    DWORD selection = 0;
    TPerson person({
        [&](HWND dialog) {
            if (GetFocus() != GetDlgItem(dialog, OptionsFrom)) return false;
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, OptionsAggregate))) << "every sample: nothing to aggregate";
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, OptionsSeparator))) << "a dBase table has no separator";
            SetDlgItemTextW(dialog, OptionsFrom, L"2024/13/01");
            Key(VK_RETURN);
            return true;
        },
        [&](HWND dialog) {
            HWND line = GetDlgItem(dialog, OptionsRefusal);
            if (!IsWindowVisible(line)) return false;
            refusalShown = true;
            refusal = TextOf(line);
            focusStayed = GetFocus() == GetDlgItem(dialog, OptionsFrom);
            selection = static_cast<DWORD>(SendDlgItemMessageW(dialog, OptionsFrom, EM_GETSEL, 0, 0));
            SetDlgItemTextW(dialog, OptionsFrom, L"");
            Key(VK_TAB);
            return true;
        },
        [&](HWND dialog) {
            if (GetFocus() != GetDlgItem(dialog, OptionsTo)) return false;
            tabbed = true;
            SendDlgItemMessageW(dialog, OptionsEvery1 + static_cast<int>(TTableOptions::TEvery::Minute), BM_CLICK, 0, 0);
            SendDlgItemMessageW(dialog, OptionsFormat1 + static_cast<int>(conversion::TTableFormat::Csv), BM_CLICK, 0, 0);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, OptionsAggregate)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, OptionsSeparator)));
            SendDlgItemMessageW(dialog, OptionsDecimalComma, BM_CLICK, 0, 0);
            EXPECT_EQ(TextOf(GetDlgItem(dialog, OptionsSeparator)), L";") << "the decimal comma's separator";
            SendDlgItemMessageW(dialog, OptionsAggregate, CB_SETCURSEL, static_cast<WPARAM>(conversion::TAggregate::Max), 0);
            SendDlgItemMessageW(dialog, OptionsChannel1 + 1, BM_CLICK, 0, 0);
            SendDlgItemMessageW(dialog, OptionsOneTable, BM_CLICK, 0, 0);
            Key(VK_RETURN);
            return true;
        },
    });
    TWin32UserDialogs dialogs;
    const std::optional<TTableOptions> chosen = dialogs.AskTableOptions(TTableOptions{}, &CheckLikeTheForm);
    EXPECT_TRUE(person.Done());
    EXPECT_TRUE(refusalShown);
    EXPECT_EQ(refusal, L"From: \"2024/13/01\" is not a time like \"2024/03/18 08:00:00\" (YYYY/MM/DD hh:mm:ss)");
    EXPECT_TRUE(focusStayed) << "the focus on the refused field";
    EXPECT_EQ(LOWORD(selection), 0u);
    EXPECT_EQ(HIWORD(selection), 10u) << "its text selected";
    EXPECT_TRUE(tabbed);
    TTableOptions expected;
    expected.Every = TTableOptions::TEvery::Minute;
    expected.Aggregate = conversion::TAggregate::Max;
    expected.Format = conversion::TTableFormat::Csv;
    expected.DecimalComma = true;
    expected.Separator = ";";
    expected.Channels[1] = false;
    expected.OneTable = true;
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(*chosen == expected);
}

// Each refusal puts the focus on its own field and stays until that field
// is changed; Esc then cancels, and "Defaults" shows the default options.
TEST(Win32Face, TableOptionsDialogRefusesInPlace) {
    using namespace window;
    const auto with = [](std::function<void(TTableOptions&)> change) {
        TTableOptions options;
        change(options);
        return options;
    };
    const struct {
        const char* Name;
        TTableOptions Options;
        int Field;
    } rows[] = {
        {"to", with([](TTableOptions& o) { o.To = "2004/02/30 00:00:00"; }), OptionsTo},
        {"no channel", with([](TTableOptions& o) { o.Channels.fill(false); }), OptionsChannel1},
        {"every", with([](TTableOptions& o) { o.Every = TTableOptions::TEvery::Typed; o.TypedEvery = "1d"; }),
         OptionsTypedEvery},
        {"split", with([](TTableOptions& o) { o.Split = TTableOptions::TSplit::Typed; o.TypedSplit = "0"; }),
         OptionsTypedSplit},
        {"separator", with([](TTableOptions& o) { o.Format = conversion::TTableFormat::Csv; o.Separator = "\""; }),
         OptionsSeparator},
    };
    TWin32UserDialogs dialogs;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        int focused = 0;
        std::wstring refusal;
        bool stayed = false, went = false;
        TPerson person({
            [&](HWND) {
                Key(VK_RETURN);
                return true;
            },
            [&](HWND dialog) {
                HWND line = GetDlgItem(dialog, OptionsRefusal);
                if (!IsWindowVisible(line)) return false;
                focused = GetDlgCtrlID(GetFocus());
                refusal = TextOf(line);
                // Another field changed, the refusal stays; its own, it goes.
                SetDlgItemTextW(dialog, OptionsFrom, L"2024");
                stayed = IsWindowVisible(line) != FALSE;
                if (row.Field == OptionsChannel1)
                    SendDlgItemMessageW(dialog, OptionsChannel1 + 5, BM_CLICK, 0, 0);
                else
                    SetDlgItemTextW(dialog, row.Field, L"1");
                went = IsWindowVisible(line) == FALSE;
                Key(VK_ESCAPE);
                return true;
            },
        });
        EXPECT_FALSE(dialogs.AskTableOptions(row.Options, &CheckLikeTheForm).has_value());
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(went);
        EXPECT_EQ(focused, row.Field);
        EXPECT_EQ(host::Utf8Of(refusal.c_str()), ShapeOf(row.Options).Fault().Message);
    }

    TPerson person({[](HWND dialog) {
        SendDlgItemMessageW(dialog, OptionsDefaults, BM_CLICK, 0, 0);
        Key(VK_RETURN);
        return true;
    }});
    TTableOptions all = rows[4].Options;
    all.OneTable = true;
    all.IsoTime = true;
    const std::optional<TTableOptions> chosen = dialogs.AskTableOptions(all, &CheckLikeTheForm);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(*chosen == TTableOptions{});
}

// The table options dialog fits a screen of 1366 by 768, less its task
// bar, at 125 % and 150 %; at the tests' 100 % it is as large as measured.
TEST(Win32Face, TableOptionsDialogFitsTheScreen) {
    using namespace window;
    SIZE shown{};
    TPerson person({[&](HWND dialog) {
        RECT frame;
        GetWindowRect(dialog, &frame);
        shown = SIZE{frame.right - frame.left, frame.bottom - frame.top};
        Key(VK_ESCAPE);
        return true;
    }});
    TWin32UserDialogs dialogs;
    dialogs.AskTableOptions(TTableOptions{}, &CheckLikeTheForm);
    const SIZE measured = TableOptionsSize(96);
    EXPECT_NEAR(shown.cx, measured.cx, 2);
    EXPECT_NEAR(shown.cy, measured.cy, 2);
    for (const int dpi : {120, 144}) {
        SCOPED_TRACE(dpi);
        const SIZE size = TableOptionsSize(dpi);
        EXPECT_LE(size.cx, 1366);
        EXPECT_LE(size.cy, 768 - MulDiv(40, dpi, 96)) << "above the task bar";
    }
}

// Options chosen: the note on the gauge strip names them before the click
// and is there again after the run, whose message names them too. The
// defaults take the note away.
TEST_F(Win32Additions, OptionsNoteOnTheGaugeStrip) {
    testkit::TTempDir dir;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(3, 400)));
    TTableOptions options;
    options.Every = TTableOptions::TEvery::Minute;
    options.Aggregate = conversion::TAggregate::Max;
    options.IsoTime = true;
    EXPECT_FALSE(Form->Label_Options().Visible());
    Choose(options);
    const std::string line = "Table options: one record per 1min (maximum), ISO times";
    EXPECT_TRUE(Form->Label_Options().Visible());
    EXPECT_EQ(Form->Label_Options().Text(), window::Wide(line));
    const RECT gauge = [&] {
        RECT r;
        GetWindowRect(Form->Label_Options().Handle(), &r);
        return r;
    }();
    RECT strip;
    GetWindowRect(Form->CGauge_Progress().Handle(), &strip);
    EXPECT_TRUE(EqualRect(&gauge, &strip)) << "the note lies on the gauge strip";

    Dialogs->Answers = {dir.File("in.HIS"), dir.File("mine.dbf")};
    Form->Steps().Click();
    ASSERT_EQ(Dialogs->Messages.size(), 1u);
    EXPECT_NE(Dialogs->Messages[0].find(line), std::string::npos) << Dialogs->Messages[0];
    EXPECT_TRUE(Form->Label_Options().Visible()) << "back after the run";
    EXPECT_EQ(dir.Entries(), Log({"in.HIS", "mine.dbf"}));

    Choose(TTableOptions{});
    EXPECT_FALSE(Form->Label_Options().Visible());
}

// A note longer than the strip is cut short there; the strip's tip holds
// all of it, over the whole strip, and nothing once the note is gone.
TEST_F(Win32Additions, TheWholeNoteIsTheStripsTip) {
    TTableOptions options;
    options.Channels = {true, false, true, true, false, false, false, false, false, false, false, false};
    options.Every = TTableOptions::TEvery::Minute;
    options.Split = TTableOptions::TSplit::Spreadsheet;
    options.IsoTime = true;
    Choose(options);
    const std::wstring line = L"Table options: channels 1,3,4, one record per 1min (mean), at most 1,048,575 records "
                              L"per table, ISO times";
    ASSERT_EQ(Form->Label_Options().Text(), line);
    EXPECT_EQ(Form->Label_Options().TipText(), line);

    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = Form->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Form->Label_Options().Handle());
    EXPECT_TRUE(SendMessageW(Form->Label_Options().TipHandle(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
        << "the note on the strip is the tip's tool";
    // The pointer on the strip is the note's, and a right-click there still
    // brings up the form's menu.
    RECT strip;
    GetWindowRect(Form->CGauge_Progress().Handle(), &strip);
    EXPECT_EQ(WindowFromPoint(POINT{(strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2}),
              Form->Label_Options().Handle());
    bool menuUp = false;
    {
        TPerson person({[&](HWND menu) {
                           menuUp = menu != nullptr;
                           EndMenu();
                           return true;
                       }},
                       L"#32768");
        SendMessageW(Form->Label_Options().Handle(), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    EXPECT_TRUE(menuUp);

    Choose(TTableOptions{});
    EXPECT_EQ(Form->Label_Options().TipText(), L"");
}

namespace {

// Files dropped on a window as the shell drops them.
void Drop(HWND window, const std::vector<std::string>& files) {
    std::wstring names;
    for (const std::string& file : files) names += window::Wide(file) + L'\0';
    names += L'\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

}  // namespace

// Several history files dropped go to the folder dialog and into the
// folder, one message at the end; one goes to the save dialog; other files
// are left out, and named in a message of their own.
TEST_F(Win32Additions, DroppedFilesGoTheirWays) {
    testkit::TTempDir dir;
    for (const char* name : {"a.HIS", "b.his"}) ASSERT_TRUE(tools::WriteHisFile(dir.File(name), testkit::SmallHis(2, 5)));
    testkit::WriteBytes(dir.File("notes.txt"), {'x'});
    std::filesystem::create_directory(dir.Path / "out");

    Drop(Form->Handle(), {dir.File("notes.txt")});
    EXPECT_TRUE(Dialogs->Asked.empty());
    EXPECT_TRUE(Dialogs->FoldersAsked.empty());
    EXPECT_EQ(Dialogs->Messages, Log({Title + " | " + window::LeftOutMessage({dir.File("notes.txt")}, true)}));

    Dialogs->Messages.clear();
    Dialogs->Answers = {dir.File("out")};
    Drop(Form->Handle(), {dir.File("a.HIS"), dir.File("notes.txt"), dir.File("b.his")});
    EXPECT_EQ(Dialogs->FoldersAsked.size(), 1u);
    EXPECT_TRUE(Dialogs->Asked.empty()) << "no open dialog before the folder dialog";
    EXPECT_EQ(testkit::TTempDir::EntriesOf(dir.Path / "out"), Log({"a.dbf", "b.dbf"}));
    ASSERT_EQ(Dialogs->Messages.size(), 2u);
    EXPECT_NE(Dialogs->Messages[0].find(window::SeveralFilesMessage(2, 2, {})), std::string::npos)
        << Dialogs->Messages[0];
    EXPECT_EQ(Dialogs->Messages[1], Title + " | " + window::LeftOutMessage({dir.File("notes.txt")}, false));

    Dialogs->Answers = {dir.File("one.dbf")};
    Drop(Form->Handle(), {dir.File("a.HIS")});
    ASSERT_EQ(Dialogs->Asked.size(), 1u);
    EXPECT_TRUE(Dialogs->Asked[0].Kind == window::TFileDialog::TKind::Save);
    EXPECT_EQ(dir.Entries(), Log({"a.HIS", "b.his", "notes.txt", "one.dbf", "out"}));
}

// A history file from the command line is taken up by the message loop, with
// the window at the front when the last message box comes.
TEST_F(Win32Additions, CommandLineFileWaitsForTheMessageLoop) {
    testkit::TTempDir dir;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 3)));
    Dialogs->Answers = {dir.File("out.dbf")};
    HWND front = nullptr;
    BoxShown = [&] { front = GetForegroundWindow(); };
    Form->ConvertWhenShown(dir.File("in.HIS"));
    EXPECT_TRUE(Dialogs->Asked.empty()) << "nothing before the message loop runs";
    Pump();
    ASSERT_EQ(Dialogs->Asked.size(), 1u);
    EXPECT_TRUE(Dialogs->Asked[0].Kind == window::TFileDialog::TKind::Save);
    ASSERT_EQ(Events, Log({"message"}));
    EXPECT_EQ(front, Form->Handle());
}

// The names an open dialog of several files gives back.
TEST(Win32Face, ChosenFilesFromTheOpenDialog) {
    const struct {
        std::wstring Chosen;
        std::vector<std::wstring> Files;
    } rows[] = {
        {std::wstring(L"C:\\in\\one.HIS\0", 15), {L"C:\\in\\one.HIS"}},
        {std::wstring(L"C:\\in\0a.HIS\0b.HIS\0", 19), {L"C:\\in\\a.HIS", L"C:\\in\\b.HIS"}},
        {std::wstring(L"C:\\\0a.HIS\0b.HIS\0", 17), {L"C:\\a.HIS", L"C:\\b.HIS"}},
        {std::wstring(L"\0", 1), {}},
    };
    for (const auto& row : rows) {
        std::wstring chosen = row.Chosen + L'\0';
        EXPECT_EQ(window::ChosenFiles(chosen.c_str()), row.Files);
    }
}

// The look at a recording: the progress while it reads, then the facts, the
// channels' table and the chart; "Save chart as SVG…" asks for the chart's
// file with the look as its owner, "Convert…" and Esc end it each their way.
TEST(Win32Face, LookAtARecording) {
    using namespace window;
    testkit::TTempDir dir;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(3, 500)));
    for (const bool convert : {true, false}) {
        SCOPED_TRACE(convert ? "Convert" : "Esc");
        TRecordingView view(dir.File("in.HIS"));
        TWin32UserDialogs dialogs;
        int facts = -1, rows = -1, saved = 0;
        bool chart = false, saveEnabled = false;
        std::wstring caption;
        TPerson person({[&](HWND look) {
                            HWND list = GetDlgItem(look, RecordingFacts);
                            if (!IsWindowVisible(list)) return false;
                            caption = TextOf(look);
                            facts = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
                            rows = static_cast<int>(SendDlgItemMessageW(look, RecordingStatistics, LVM_GETITEMCOUNT, 0, 0));
                            chart = GetWindowLongPtrW(GetDlgItem(look, RecordingChart), GWLP_USERDATA) != 0;
                            saveEnabled = IsWindowEnabled(GetDlgItem(look, RecordingSaveChart));
                            // The buttons' labels with their access keys.
                            EXPECT_EQ(TextOf(GetDlgItem(look, RecordingSaveChart)), Wide(SaveChartButton()));
                            EXPECT_EQ(TextOf(GetDlgItem(look, RecordingConvert)), Wide(ConvertButton()));
                            SendDlgItemMessageW(look, RecordingSaveChart, BM_CLICK, 0, 0);
                            if (convert)
                                SendDlgItemMessageW(look, RecordingConvert, BM_CLICK, 0, 0);
                            else
                                Key(VK_ESCAPE);
                            return true;
                        }});
        const TLookAnswer answer = dialogs.ShowRecording(view, [&] { ++saved; });
        EXPECT_TRUE(person.Done());
        EXPECT_TRUE(answer == (convert ? TLookAnswer::Convert : TLookAnswer::Closed));
        EXPECT_EQ(host::Utf8Of(caption.c_str()), LookCaption(view.Caption()));
        EXPECT_EQ(facts, static_cast<int>(view.Facts().size()));
        EXPECT_EQ(rows, 3);
        EXPECT_TRUE(chart);
        EXPECT_TRUE(saveEnabled);
        EXPECT_EQ(saved, 1);
    }
}

// A recording that cannot be read ends the look by itself, Closed, whether
// the view failed before the dialog came up or while it is up: the form
// says why in its message.
TEST(Win32Face, ALookThatFailsEndsItself) {
    using namespace window;
    testkit::TTempDir dir;
    for (const bool failedFirst : {true, false}) {
        SCOPED_TRACE(failedFirst ? "failed before the dialog" : "failing while it is up");
        TRecordingView view(dir.File("missing.HIS"));
        while (failedFirst && !view.Finished()) Sleep(1);
        TWin32UserDialogs dialogs;
        // The look is made, and ends without anyone: a person would close
        // a look left up, and the test must not wait for one.
        static int made;
        made = 0;
        HHOOK hook = SetWindowsHookExW(
            WH_CBT,
            [](int code, WPARAM window, LPARAM data) -> LRESULT {
                wchar_t name[16] = {};
                if (code == HCBT_CREATEWND && GetClassNameW(reinterpret_cast<HWND>(window), name, 16) &&
                    std::wstring(name) == L"#32770")
                    ++made;
                return CallNextHookEx(nullptr, code, window, data);
            },
            nullptr, GetCurrentThreadId());
        const ULONGLONG start = GetTickCount64();
        bool leftUp = false;
        TPerson person({[&](HWND) {
            if (GetTickCount64() - start < 20'000) return false;
            leftUp = true;
            Key(VK_ESCAPE);
            return true;
        }});
        EXPECT_TRUE(dialogs.ShowRecording(view, [] {}) == TLookAnswer::Closed);
        UnhookWindowsHookEx(hook);
        EXPECT_EQ(made, 1);
        EXPECT_FALSE(leftUp);
        EXPECT_FALSE(view.Failure().empty());
    }
}

// Twelve channels in the look as it opens: the chart takes its room, as
// wide as the dialog nearly and most of its height, every strip and the
// time axis below them in sight.
TEST(Win32Face, ATwelveChannelChartTakesTheLooksRoom) {
    using namespace window;
    testkit::TTempDir dir;
    tools::TGeneratedHis his = testkit::SmallHis(12, 20'000);
    // Every plot filled with its pen: each column from raw 0 to 65535.
    for (auto& channel : his.Channels)
        for (std::size_t i = 0; i < channel.Samples.size(); ++i) channel.Samples[i] = i % 2 == 0 ? 0 : 65535;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), his));
    TRecordingView view(dir.File("in.HIS"));
    TWin32UserDialogs dialogs;
    RECT client{};
    int width = 0, height = 0, chartTop = 0;
    std::vector<COLORREF> pixels;  // the chart's, as it is on the screen, row by row
    TPerson person({[&](HWND look) {
                        HWND chart = GetDlgItem(look, RecordingChart);
                        if (!IsWindowEnabled(GetDlgItem(look, RecordingSaveChart))) return false;
                        UpdateWindow(chart);
                        GetClientRect(look, &client);
                        RECT area;
                        GetClientRect(chart, &area);
                        POINT corner{0, 0};
                        MapWindowPoints(chart, look, &corner, 1);
                        chartTop = static_cast<int>(corner.y);
                        width = area.right;
                        height = area.bottom;
                        HDC screen = GetDC(chart);
                        HDC copy = CreateCompatibleDC(screen);
                        BITMAPINFO format{};
                        format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
                        void* bits = nullptr;
                        HBITMAP bitmap = CreateDIBSection(copy, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
                        HGDIOBJ old = SelectObject(copy, bitmap);
                        BitBlt(copy, 0, 0, width, height, screen, 0, 0, SRCCOPY);
                        GdiFlush();
                        const auto* row = static_cast<const std::uint32_t*>(bits);
                        for (int i = 0; i < width * height; ++i)
                            pixels.push_back(RGB((row[i] >> 16) & 0xFF, (row[i] >> 8) & 0xFF, row[i] & 0xFF));
                        SelectObject(copy, old);
                        DeleteObject(bitmap);
                        DeleteDC(copy);
                        ReleaseDC(chart, screen);
                        Key(VK_ESCAPE);
                        return true;
                    }});
    dialogs.ShowRecording(view, [] {});
    ASSERT_TRUE(person.Done());
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const int across = static_cast<int>(client.right), down = static_cast<int>(client.bottom);
    // Where the pen of a strip fills its plot, in the dialog: the rows it
    // fills an eighth of and more, and how wide (the channel's name, in the
    // pen's colour too, fills far less of a row).
    struct TPlot {
        int Top = -1, Bottom = -1, Width = 0;
    };
    const auto plot = [&](int channel) {
        const unsigned long hex = std::stoul(conversion::PenColour(channel) + 1, nullptr, 16);
        const COLORREF pen = RGB((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF);
        TPlot found;
        for (int y = 0; y < height; ++y) {
            const int filled = static_cast<int>(std::count(pixels.begin() + y * width, pixels.begin() + (y + 1) * width, pen));
            if (filled <= across / 8) continue;
            if (found.Top < 0) found.Top = chartTop + y;
            found.Bottom = chartTop + y;
            found.Width = std::max(found.Width, filled);
        }
        return found;
    };
    const TPlot first = plot(0), last = plot(11);
    SCOPED_TRACE("dialog " + std::to_string(across) + " x " + std::to_string(down) + ", CH 1 from " +
                 std::to_string(first.Top) + ", " + std::to_string(first.Width) + " wide, CH 12 down to " +
                 std::to_string(last.Bottom));
    ASSERT_GE(first.Top, 0);
    ASSERT_GE(last.Top, 0);
    EXPECT_GE(first.Width, 0.8 * across);
    EXPECT_GE(last.Bottom - first.Top, 0.5 * down);
    // The time axis's labels, dark on the white below the last plot.
    bool labels = false;
    for (int y = last.Bottom - chartTop + 2; y < std::min(height, last.Bottom - chartTop + 40); ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF pixel = pixels[static_cast<std::size_t>(y * width + x)];
            labels = labels || GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 128;
        }
    EXPECT_TRUE(labels);
}

// The chart painted at 100 % and 200 %: the frame of each plot where the
// layout puts it, in its colour, a device pixel wide; white inside, and the
// pen's colour where the readings are, but for a break.
TEST(Win32Face, ChartPaintedFromTheLayout) {
    conversion::TChart chart;
    chart.Width = 400;
    chart.Title = "in.HIS";
    conversion::TChartStrip strip;
    strip.Channel = 1;
    strip.High = 100;
    strip.Columns.assign(static_cast<std::size_t>(conversion::ChartColumns(chart.Width)), {30000, 36000});
    chart.Strips = {strip};
    chart.SpanMs = 60'000;
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const int width = chart.Width * scale, height = conversion::ChartHeight(chart) * scale;
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        window::PaintChart(dc, chart, POINT{0, 0}, scale);
        const conversion::TChartFrame frame = conversion::StripFrame(chart, 0);
        const int left = static_cast<int>(frame.Left * scale), top = static_cast<int>(frame.Top * scale);
        const int middle = static_cast<int>((frame.Left + frame.Width / 2) * scale);
        const COLORREF edge = RGB(0x8c, 0x8c, 0x8c), white = RGB(255, 255, 255);
        EXPECT_EQ(GetPixel(dc, middle, top), edge) << "the frame's top";
        EXPECT_EQ(GetPixel(dc, left, top + 10 * scale), edge) << "the frame's left";
        EXPECT_EQ(GetPixel(dc, left + 1, top + 10 * scale), white) << "one device pixel wide";
        EXPECT_EQ(GetPixel(dc, left + 2 * scale, top + 1), white) << "below the top, one device pixel on";
        const int readings = static_cast<int>(frame.Y(33000) * scale);
        const COLORREF pen = GetPixel(dc, middle, readings);
        EXPECT_NE(pen, white) << "the envelope";
        EXPECT_NE(pen, edge);
        // A break between joined recordings stays empty: the envelope is an
        // outline on each side of it.
        conversion::TChart broken = chart;
        const std::size_t columns = broken.Strips[0].Columns.size();
        for (std::size_t c = columns / 2 - 20; c < columns / 2 + 20; ++c) broken.Strips[0].Columns[c] = {};
        broken.BreakColumns = 10;
        window::PaintChart(dc, broken, POINT{0, 0}, scale);
        EXPECT_EQ(GetPixel(dc, middle + 3 * scale, readings), white) << "the break";
        EXPECT_EQ(GetPixel(dc, left + 5 * scale, readings), pen) << "before it";
        EXPECT_EQ(GetPixel(dc, static_cast<int>((frame.Left + frame.Width) * scale) - 5 * scale, readings), pen)
            << "after it";
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}
