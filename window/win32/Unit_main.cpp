/*
 * Builds and runs the main form's window: it passes clicks, menu commands, dropped files and close
 * requests on to FormSteps, and does the window work that comes back through the TFormFace
 * overrides. Messages enter at Procedure, which finds the form in the window's user data, and
 * Handle sorts them. A conversion occupies this same thread, so the window stays painted and
 * movable during it only through PaintNow and ProcessPaintAndSystemEvents. Sizes are scaled by
 * Dpi, which is therefore set before the constructor's body creates the font, the window and its
 * children.
 */
#include "Unit_main.h"

#include "FormDesign.h"
#include "OptionsNote.h"
#include "OwnWindows.h"
#include "PictureRuns.h"
#include "Resources.h"
#include "TCGauge.h"
#include "TSpeedButton.h"
#include "Win32Text.h"

#include <shellapi.h>
#include <windowsx.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace window {

namespace {

constexpr int SpeedButton1Id = 1;
// Posted by ConvertWhenShown.
constexpr UINT ConvertShownMessage = WM_APP + 1;
// MenuCommandOf searches this list, so a command left out of it would still get an identifier but
// would not be recognised when chosen.
constexpr TMenuCommand MenuCommands[] = {TMenuCommand::TableOptions, TMenuCommand::ConvertSeveral,
                                         TMenuCommand::LookAtRecording, TMenuCommand::About};
constexpr UINT FirstMenuId = 0x100;
// A single fixed border with the system menu only: no sizing frame, no
// minimise or maximise box.
constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// WS_EX_ACCEPTFILES is what makes WM_DROPFILES arrive; WS_EX_TOPMOST keeps the form above ordinary
// windows.
constexpr DWORD ExStyle = WS_EX_TOPMOST | WS_EX_ACCEPTFILES;

// The fallback of 96 matters because Scaled multiplies by this value: a zero would shrink the
// window and its children to nothing.
int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

// Rounds down to a painted size: 120 dots per inch are 125 % and give 100, 144 give 150, and 240
// are 250 % and give 200.
int ArtworkPercentFor(int dpi) {
    const int percent = MulDiv(dpi, 100, 96);
    return percent >= 200 ? 200 : percent >= 150 ? 150 : 100;
}

// The percentage is itself the resource's identifier. The bitmap returned is a new GDI object that
// the caller has to place or delete.
HBITMAP LoadArtwork(int percent) {
    HMODULE program = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(percent), RT_RCDATA);
    // The locked bytes belong to the loaded program and need no release.
    const void* bytes = found ? LockResource(LoadResource(program, found)) : nullptr;
    if (!bytes) return nullptr;
    const std::optional<TPicture> picture =
        DecodePictureRuns(static_cast<const std::uint8_t*>(bytes), SizeofResource(program, found));
    if (!picture) return nullptr;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = picture->Width;
    format.bmiHeader.biHeight = -picture->Height;  // rows from the top
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 24;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    // A bitmap's rows are padded to four bytes.
    const std::size_t row = 3 * static_cast<std::size_t>(picture->Width), stride = (row + 3) / 4 * 4;
    // The decoded rows lie close together while the bitmap's are padded, so they are copied one by
    // one. With a width of 5, a row has 15 bytes and the stride is 16; a single copy would shift
    // each later row.
    for (int y = 0; y < picture->Height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(bits) + stride * static_cast<std::size_t>(y),
                    picture->Bgr.data() + row * static_cast<std::size_t>(y), row);
    return bitmap;
}

// The step of 16 keeps the low four bits clear, because Windows uses those bits of a WM_SYSCOMMAND
// for itself. A command with the value 2 gets 0x120.
UINT MenuCommandId(TMenuCommand command) { return FirstMenuId + 0x10 * static_cast<UINT>(command); }

std::optional<TMenuCommand> MenuCommandOf(UINT id) {
    for (const TMenuCommand command : MenuCommands)
        if (MenuCommandId(command) == id) return command;
    return std::nullopt;
}

// Mouse messages on the title bar have numbers outside the client mouse range, so they pass. Of
// the keyboard range only the three system key messages named here pass.
bool IsDroppedDuringRun(const MSG& message) {
    const UINT m = message.message;
    if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) return true;
    if (m >= WM_KEYFIRST && m <= WM_KEYLAST) return m != WM_SYSKEYDOWN && m != WM_SYSKEYUP && m != WM_SYSCHAR;
    return false;
}

TForm_Main::TForm_Main(TUserDialogs& dialogs) : FormSteps(dialogs, *this, ApplicationTitle()), Dpi(ScreenDpi()) {
    // The two negations cancel, so the height keeps the sign of FontHeight; GDI reads a negative
    // height as that of the characters, not of the whole cell.
    Font.reset(CreateFontW(-Scaled(-design::FontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                           Wide(design::FontName).c_str()));
    Background.reset(CreateSolidBrush(ColorRefOf(design::FormColour)));

    // The whole frame centred on the screen.
    RECT frame{0, 0, Scaled(design::ClientWidth), Scaled(design::ClientHeight)};
    // The rectangle grows outwards from the client area, so its left and top become negative; only
    // the differences are used as the frame's size.
    AdjustWindowRectEx(&frame, Style, FALSE, ExStyle);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(HIS2DBF_ICON));
    const TOwnClass formClass{L"TForm_Main", IDC_ARROW, icon};
    Window = CreateOwnWindow(formClass, ExStyle, Style, Wide(design::Caption).c_str(),
                             RECT{left, top, left + width, top + height}, nullptr, 0, this, &Procedure);
    SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(Font.get()), FALSE);

    HBITMAP picture = LoadArtwork(ArtworkPercentFor(Dpi));
    const design::TRect& b = design::ButtonRect;
    Button = std::make_unique<TSpeedButton>(
        Window, SpeedButton1Id, RECT{Scaled(b.Left), Scaled(b.Top), Scaled(b.Left + b.Width), Scaled(b.Top + b.Height)},
        picture, EdgeWidthFor(Dpi));
    // Docked to the bottom edge across the whole width.
    RECT client;
    GetClientRect(Window, &client);
    // The gauge and the note get the same strip, measured from the real client area so that it
    // meets the bottom edge exactly.
    const RECT strip{0, client.bottom - Scaled(design::GaugeHeight), client.right, client.bottom};
    Gauge = std::make_unique<TCGauge>(Window, strip, Font.get());
    Note = std::make_unique<TOptionsNote>(Window, strip, Font.get());

    // The additions under a separator in the system menu, and the same in
    // the menu of a right-click.
    HMENU system = GetSystemMenu(Window, FALSE);
    // This menu is not attached to the window, so the destructor has to destroy it. The window's
    // own copy of the system menu goes with the window.
    Additions = CreatePopupMenu();
    AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
    for (const TMenuItem& item : MenuItems()) {
        const std::wstring text = Wide(item.Text);
        AppendMenuW(system, MF_STRING, MenuCommandId(item.Command), text.c_str());
        AppendMenuW(Additions, MF_STRING, MenuCommandId(item.Command), text.c_str());
    }
}

// The window may be gone already, through WM_CLOSE or CloseNow, hence the test. The body runs
// before the members are destroyed, so Handle can still use them while DestroyWindow sends its
// messages.
TForm_Main::~TForm_Main() {
    // The window goes first: it uses the font and the brush to the end.
    if (IsWindow(Window)) DestroyWindow(Window);
    DestroyMenu(Additions);
}

// MulDiv rounds to the nearest pixel: 15 at 120 dots per inch is 18.75 and becomes 19.
int TForm_Main::Scaled(int pixels) const { return MulDiv(pixels, Dpi, 96); }

void TForm_Main::Show() {
    ShowWindow(Window, SW_SHOW);
    UpdateWindow(Window);
}

void TForm_Main::SpeedButton1Click(void* /*Sender*/) { FormSteps.Click(); }

void TForm_Main::ConvertFrom(const std::string& historyPath) { FormSteps.ClickWith(historyPath); }

// The posted message carries no text, so the path waits in ShownHistoryPath until Handle takes it.
void TForm_Main::ConvertWhenShown(const std::string& historyPath) {
    ShownHistoryPath = historyPath;
    PostMessageW(Window, ConvertShownMessage, 0, 0);
}

// The names are copied out before DragFinish frees the drop's memory. That happens during a run
// too, when the files are then ignored. The lengths reported leave out the closing null, hence the
// added one.
void TForm_Main::Dropped(HDROP drop) {
    std::vector<std::string> files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::vector<wchar_t> name(DragQueryFileW(drop, i, nullptr, 0) + 1);
        DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size()));
        files.push_back(host::Utf8Of(name.data()));
    }
    DragFinish(drop);
    if (!FormSteps.Running()) FormSteps.ClickWithFiles(files);
}

void TForm_Main::ShowAdditionsMenu(LPARAM at) {
    if (FormSteps.Running()) return;
    // These macros keep the sign, so a click on a screen to the left of or above the main one
    // gives its true negative position.
    POINT place{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (place.x == -1 && place.y == -1) {
        // From the keyboard (Shift+F10, the menu key): at the button's corner.
        place = POINT{Scaled(design::ButtonRect.Left), Scaled(design::ButtonRect.Top)};
        ClientToScreen(Window, &place);
    }
    // The command comes back as WM_COMMAND. The window is the foreground
    // one first, so that a click elsewhere closes the menu.
    SetForegroundWindow(Window);
    TrackPopupMenu(Additions, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, place.x, place.y, 0, Window, nullptr);
    // An empty message after the menu makes the window's thread take its turn, the known remedy
    // for a menu that closes at once when opened again.
    PostMessageW(Window, WM_NULL, 0, 0);
}

void TForm_Main::ShowOptionsNote(const std::string& note) { Note->Show(note); }

// There is no form before the user data is set or after WM_DESTROY clears it; such messages get
// the default handling.
LRESULT CALLBACK TForm_Main::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<TForm_Main*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return form ? form->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TForm_Main::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT area;
        GetClientRect(Window, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, Background.get());
        return 1;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == SpeedButton1Id && HIWORD(wParam) == BN_CLICKED) {
            SpeedButton1Click(Button.get());
            return 0;
        }
        // A menu command has zero in both places, whereas a control's notification carries the
        // control's handle in lParam.
        if (HIWORD(wParam) == 0 && lParam == 0) {
            if (const std::optional<TMenuCommand> command = MenuCommandOf(LOWORD(wParam))) {
                FormSteps.MenuCommand(*command);
                return 0;
            }
        }
        break;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before the comparison, so 0x113 is still found as
        // 0x110. The system's own commands match nothing and go on to DefWindowProcW, which moves
        // or closes the window.
        if (const std::optional<TMenuCommand> command = MenuCommandOf(static_cast<UINT>(wParam & 0xFFF0))) {
            FormSteps.MenuCommand(*command);
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        ShowAdditionsMenu(lParam);
        return 0;
    case WM_SYSKEYDOWN:
        // Shift+F10 as the menu key, before F10 takes the keyboard to the
        // system menu.
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_MENU) >= 0) {
            ShowAdditionsMenu(MAKELPARAM(-1, -1));
            return 0;
        }
        break;
    case ConvertShownMessage:
        // The window comes to the front first: a program started by the
        // shell may show its window without taking the keyboard.
        SetForegroundWindow(Window);
        // The path is taken out before the conversion starts, so the form no longer holds it while
        // the dialogs and the run handle further messages.
        ConvertFrom(std::exchange(ShownHistoryPath, {}));
        return 0;
    case WM_DROPFILES:
        Dropped(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_CLOSE:
        // During a run the run stops first; the window closes after it.
        if (FormSteps.MayClose()) DestroyWindow(Window);
        return 0;
    case WM_QUERYENDSESSION:
        // The session waits while a run stops cleanly; the program then
        // ends, and the session's end goes on.
        return FormSteps.MayClose() ? TRUE : FALSE;
    case WM_DESTROY:
        // Messages still follow WM_DESTROY, and clearing the pointer keeps them from reaching a
        // form that may be on its way out.
        SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(Window, message, wParam, lParam);
}

// RDW_UPDATENOW paints before the call returns, without waiting for the message loop, which stands
// still during a run.
void TForm_Main::PaintNow() {
    RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TForm_Main::CloseNow() { DestroyWindow(Window); }

void TForm_Main::ShowGauge(bool visible) { Gauge->SetVisible(visible); }

void TForm_Main::SetGaugeProgress(int percent) { Gauge->SetProgress(percent); }

void TForm_Main::SetCaption(const std::string& caption) { SetWindowTextW(Window, Wide(caption).c_str()); }

void TForm_Main::ProcessPaintAndSystemEvents() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Taking WM_QUIT out of the queue uses it up, so it is posted again. The loop must then
        // stop, or it would fetch the same message over and over.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));  // for the message loop, after the run
            break;
        }
        // The message has already been removed, so clicks and keys made during a run are lost and
        // do not take effect once it ends.
        if (IsDroppedDuringRun(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace window
