/*
 * Runs a modal dialog that follows a recording while it is read, then shows its facts, statistics
 * and chart. ShowRecordingIn builds the template and keeps a TLookState on its stack, which
 * LookProcedure finds again through DWLP_USER. A timer calls Poll, which moves the progress bar
 * until the view has finished, then stops the timer and has ShowFinished fill the lists. Layout
 * works from the state's Finished flag and the lists' row counts, so it has to run again once
 * these change. The dialog's end code tells the caller whether to convert.
 */
#include "RecordingDialog.h"

#include "ChartPainter.h"
#include "DialogTemplate.h"
#include "RecordingView.h"
#include "WindowTexts.h"
#include "Win32Text.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace window {

namespace {

constexpr UINT_PTR WatchTimer = 1;
// The view is asked about 20 times a second (1000 / 50) how far it is.
constexpr UINT WatchMilliseconds = 50;

// Lives on ShowRecordingIn's stack; the references hold because the modal call returns only once
// the dialog has ended. Finished is set by ShowFinished, so it can lag behind the view's own
// Finished() until the next timer tick.
struct TLookState {
    TRecordingView& View;
    const std::function<void()>& SaveChart;
    HWND& Dialogs;
    bool Finished = false;
};

TDialogTemplate LookTemplate(const TRecordingView& view) {
    TDialogTemplate dialog(Wide(LookCaption(view.Caption())),
                           DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN, 640, 440);
    // Placed by Layout; the order is the keyboard's.
    using C = TItemClass;
    dialog.Add(C::Static, Wide(LookReading(0)), SS_LEFT | SS_NOPREFIX, 0, 0, 10, 10, RecordingReading);
    dialog.Add(PROGRESS_CLASSW, L"", 0, 0, 0, 10, 10, RecordingProgress);
    constexpr DWORD List = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
    // The facts are label and value pairs and need no header row; the statistics keep theirs,
    // which Layout counts as one row more.
    dialog.Add(WC_LISTVIEWW, L"", List | LVS_NOCOLUMNHEADER, 0, 0, 10, 10, RecordingFacts);
    dialog.Add(WC_LISTVIEWW, L"", List, 0, 0, 10, 10, RecordingStatistics);
    dialog.Add(ChartViewClass(), L"", 0, 0, 0, 10, 10, RecordingChart);
    constexpr DWORD Push = WS_TABSTOP | BS_PUSHBUTTON;
    // Disabled until ShowFinished finds that there is a chart to save.
    dialog.Add(C::Button, Wide(SaveChartButton()), Push | WS_DISABLED, 0, 0, 10, 10, RecordingSaveChart);
    dialog.Add(C::Button, Wide(ConvertButton()), Push, 0, 0, 10, 10, RecordingConvert);
    // Numbered IDCANCEL, so that Esc and the title bar's close button end the look the same way as
    // Close.
    dialog.Add(C::Button, Wide(CloseButton()), Push | BS_DEFPUSHBUTTON, 0, 0, 10, 10, IDCANCEL);
    return dialog;
}

// Dialog units in pixels, across and down.
int Across(HWND dialog, int units) {
    // A dialog unit depends on the dialog's font, so the system does the conversion; only the side
    // asked for is filled in.
    RECT r{0, 0, units, 0};
    MapDialogRect(dialog, &r);
    return r.right;
}
int Down(HWND dialog, int units) {
    RECT r{0, 0, 0, units};
    MapDialogRect(dialog, &r);
    return r.bottom;
}

// Leaves the item's place in the keyboard's order alone. Layout's subtractions can go below zero
// in a small window; such a size becomes 0.
void Place(HWND dialog, int item, int left, int top, int width, int height) {
    SetWindowPos(GetDlgItem(dialog, item), nullptr, left, top, std::max(0, width), std::max(0, height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

int ListRows(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

// The lists as tall as their rows, within a quarter of the dialog; the
// chart in all the rest, which it lays itself out for; the buttons below.
void Layout(HWND dialog, const TLookState& state) {
    RECT client;
    GetClientRect(dialog, &client);
    const int margin = Across(dialog, 7), gap = Down(dialog, 4);
    const int width = client.right - 2 * margin;
    const int buttonHeight = Down(dialog, 14), buttonWidth = Across(dialog, 64);
    // The buttons' row is fixed from the bottom first; everything above it is then stacked
    // downwards from `top`, which moves on past each part placed.
    const int buttonsTop = client.bottom - margin - buttonHeight;
    Place(dialog, RecordingSaveChart, margin, buttonsTop, Across(dialog, 96), buttonHeight);
    Place(dialog, IDCANCEL, client.right - margin - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
    Place(dialog, RecordingConvert, client.right - margin - 2 * buttonWidth - gap, buttonsTop, buttonWidth,
          buttonHeight);

    int top = margin;
    // The progress items take room only while the view reads; ShowFinished hides them, and the
    // lists then start at the margin.
    if (!state.Finished) {
        Place(dialog, RecordingReading, margin, top, width, Down(dialog, 20));
        top += Down(dialog, 20) + gap;
        Place(dialog, RecordingProgress, margin, top, width, Down(dialog, 10));
        top += Down(dialog, 10) + gap;
    }
    if (state.Finished && state.View.Failure().empty()) {
        HWND facts = GetDlgItem(dialog, RecordingFacts), statistics = GetDlgItem(dialog, RecordingStatistics);
        const int row = Down(dialog, 10);
        // The statistics' header counts as a row: 6 facts beside 8 statistics rows give max(6, 8 +
        // 1) = 9 rows, so about 9 * 10 + 6 = 96 dialog units, unless a quarter of the height left
        // above the buttons is less.
        const int rows = std::max(ListRows(facts), ListRows(statistics) + 1);
        const int height = std::min(rows * row + Down(dialog, 6), (buttonsTop - top) / 4);
        const int factsWidth = std::min(width / 3, Across(dialog, 200));
        Place(dialog, RecordingFacts, margin, top, factsWidth, height);
        Place(dialog, RecordingStatistics, margin + factsWidth + gap, top, width - factsWidth - gap, height);
        top += height + gap;
    }
    Place(dialog, RecordingChart, margin, top, width, buttonsTop - gap - top);
    InvalidateRect(dialog, nullptr, TRUE);
}

// The column number serves as the subitem too, so that cell c of AddRow appears under header c.
// The message is sent, not posted, so the local text outlives its use.
void AddColumn(HWND list, int column, const std::string& title, bool right) {
    const std::wstring text = Wide(title);
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM;
    c.fmt = right ? LVCFMT_RIGHT : LVCFMT_LEFT;
    c.pszText = const_cast<wchar_t*>(text.c_str());
    c.iSubItem = column;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
}

// The first cell inserts the row and the others fill its subitems, so cell 0 has to come first.
// Rows are to be added in order from 0, after their columns.
void AddRow(HWND list, int row, const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::wstring text = Wide(cells[c]);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.iSubItem = static_cast<int>(c);
        item.pszText = const_cast<wchar_t*>(text.c_str());
        SendMessageW(list, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
}

// Each column as wide as its widest text, header and cells.
void FitColumns(HWND list, const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
    // Measures in the list's own font, but the text alone, without the padding a cell has; the 16
    // pixels added below make up for that, so a widest text of 80 gives a column of 96.
    const auto width = [list](const std::string& text) {
        const std::wstring wide = Wide(text);
        return static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(wide.c_str())));
    };
    for (std::size_t c = 0; c < header.size(); ++c) {
        int widest = width(header[c]);
        for (const auto& cells : rows)
            if (c < cells.size()) widest = std::max(widest, width(cells[c]));
        SendMessageW(list, LVM_SETCOLUMNWIDTH, c, MAKELPARAM(widest + 16, 0));
    }
}

// Runs once, from Poll. Finished is set before anything else because Layout, called at the end,
// chooses the items to place by it.
void ShowFinished(HWND dialog, TLookState& state) {
    state.Finished = true;
    const TRecordingView& view = state.View;
    // A recording that cannot be looked at ends the look: the form says why.
    if (!view.Failure().empty()) {
        // EndDialog only marks the dialog as ended; its windows still exist when Poll was called
        // from WM_INITDIALOG and Layout follows.
        EndDialog(dialog, IDCANCEL);
        return;
    }
    ShowWindow(GetDlgItem(dialog, RecordingProgress), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, RecordingReading), SW_HIDE);
    HWND facts = GetDlgItem(dialog, RecordingFacts);
    // The titles stay empty as the list has no header, but a report list shows cells only for
    // columns it has.
    AddColumn(facts, 0, {}, false);
    AddColumn(facts, 1, {}, false);
    std::vector<std::vector<std::string>> factRows;
    for (const auto& [label, value] : view.Facts()) factRows.push_back({label, value});
    int row = 0;
    for (const auto& cells : factRows) AddRow(facts, row++, cells);
    FitColumns(facts, {{}, {}}, factRows);
    HWND statistics = GetDlgItem(dialog, RecordingStatistics);
    const auto& header = view.StatisticsHeader();
    // The first column is aligned left, the others right, so that figures line up.
    for (std::size_t c = 0; c < header.size(); ++c) AddColumn(statistics, static_cast<int>(c), header[c], c > 0);
    row = 0;
    for (const auto& cells : view.Statistics()) AddRow(statistics, row++, cells);
    FitColumns(statistics, header, view.Statistics());
    ShowWindow(facts, SW_SHOW);
    ShowWindow(statistics, SW_SHOW);
    if (view.HasChart()) {
        // The chart is passed by address and belongs to the view, which the caller keeps beyond
        // the dialog's life.
        SetChartOf(GetDlgItem(dialog, RecordingChart), &view.Chart());
        EnableWindow(GetDlgItem(dialog, RecordingSaveChart), TRUE);
    }
    // Last, because the lists' height comes from the rows they now hold.
    Layout(dialog, state);
}

void Poll(HWND dialog, TLookState& state) {
    // KillTimer does not take back a WM_TIMER already in the queue; without this test such a
    // message would fill the lists a second time.
    if (state.Finished) return;
    if (!state.View.Finished()) {
        const int percent = state.View.Percent();
        SendDlgItemMessageW(dialog, RecordingProgress, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
        SetDlgItemTextW(dialog, RecordingReading, Wide(LookReading(percent)).c_str());
        return;
    }
    KillTimer(dialog, WatchTimer);
    ShowFinished(dialog, state);
}

// As large as it was drawn for, within the screen's work area.
void FitToScreen(HWND dialog) {
    RECT frame, work;
    GetWindowRect(dialog, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // A dialog of 1000 by 900 in a work area of 1920 by 1040 keeps its size and goes to (1920 -
    // 1000) / 2 = 460 across and 70 down; a larger one is cut to the work area. This is the
    // primary screen's work area.
    const int width = std::min(frame.right - frame.left, work.right - work.left);
    const int height = std::min(frame.bottom - frame.top, work.bottom - work.top);
    SetWindowPos(dialog, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER);
}

INT_PTR CALLBACK LookProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored it: the system sends WM_SIZE and WM_GETMINMAXINFO
    // earlier, so the first tests for it and the second does without it.
    auto* state = reinterpret_cast<TLookState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        state = reinterpret_cast<TLookState*>(lParam);
        ShowWindow(GetDlgItem(dialog, RecordingFacts), SW_HIDE);
        ShowWindow(GetDlgItem(dialog, RecordingStatistics), SW_HIDE);
        SendDlgItemMessageW(dialog, RecordingProgress, PBM_SETRANGE32, 0, 100);
        for (const int list : {RecordingFacts, RecordingStatistics})
            SendDlgItemMessageW(dialog, list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
        FitToScreen(dialog);
        SetTimer(dialog, WatchTimer, WatchMilliseconds, nullptr);
        // Asked at once, so a view that has finished already shows its result without waiting for
        // a tick. While it still reads, Poll places nothing, hence the Layout after it.
        Poll(dialog, *state);
        Layout(dialog, *state);
        return TRUE;
    case WM_TIMER:
        if (wParam == WatchTimer) Poll(dialog, *state);
        return TRUE;
    case WM_SIZE:
        if (state) Layout(dialog, *state);
        return TRUE;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // The system wants pixels here, so the smallest size, 300 by 200 dialog units, is
        // converted and grows with the font.
        limits->ptMinTrackSize = {Across(dialog, 300), Down(dialog, 200)};
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case RecordingSaveChart: {
            // The chart's save dialog belongs to the look while it is up.
            const HWND before = std::exchange(state->Dialogs, dialog);
            // Calling an empty std::function would throw.
            if (state->SaveChart) state->SaveChart();
            state->Dialogs = before;
            return TRUE;
        }
        case RecordingConvert:
            // Works while the view still reads, too; it ends the dialog and does nothing to the
            // view.
            EndDialog(dialog, RecordingConvert);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        // For a look closed before the view finished; after Poll has stopped the timer this call
        // finds nothing to stop.
        KillTimer(dialog, WatchTimer);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

TLookAnswer ShowRecordingIn(HWND owner, TRecordingView& view, const std::function<void()>& saveChart, HWND& dialogs) {
    // The list and progress classes have to be registered before the dialog is created, or its
    // items could not be and the dialog would fail.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    const TDialogTemplate dialog = LookTemplate(view);
    TLookState state{view, saveChart, dialogs};
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Template(), owner, &LookProcedure,
                                                   reinterpret_cast<LPARAM>(&state));
    // Close, a failed look and a dialog that could not be created (-1) all come out as Closed.
    return answer == RecordingConvert ? TLookAnswer::Convert : TLookAnswer::Closed;
}

}  // namespace window
