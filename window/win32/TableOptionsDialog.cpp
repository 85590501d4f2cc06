/*
 * Asks for the table options in a modal dialog and hands them back once a check supplied by the
 * caller accepts them. OptionsTemplate lays the items out; SetOptions writes a TTableOptions into
 * them and OptionsOf reads one back, so the two have to cover the same fields. Accept reads the
 * items on OK, and either stores the result and ends the dialog or shows the refusal and stays.
 * TDialogState, on the stack of AskTableOptionsIn, carries the values between caller and
 * procedure. Radio buttons and the aggregate list are turned into enumerators by position, so
 * their order must stay that of the enumerations.
 */
#include "TableOptionsDialog.h"

#include "DialogTemplate.h"
#include "Win32Text.h"

#include <string>

namespace window {

namespace {

using TEvery = TTableOptions::TEvery;
using TSplit = TTableOptions::TSplit;

// Refusals in the dialog's own line, in red.
constexpr COLORREF RefusalColour = RGB(176, 0, 0);

// The dialog's size in dialog units and its style.
constexpr short DialogWidth = 530, DialogHeight = 270;
// Used by the template and by TableOptionsSize alike, so that the size reported is that of the
// dialog shown.
constexpr DWORD DialogStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The dialog, in dialog units, in two columns so that it fits a screen of
// 1366 by 768 at 150 %: the range, the channels and the buckets on the left,
// with the refusal under them; the tables, the format and the other choices
// on the right; the buttons across the bottom. The order of the items is
// the keyboard's. Each item is a group of its own but the choices after the
// first of theirs, which the arrow keys go through. The labels keep their
// access keys; the channels' names and the groups' titles are shown as they
// stand, but the channels' group, whose key goes to its first box.
TDialogTemplate OptionsTemplate(const TTableOptionsTexts& texts) {
    // A column's box, the items inside it, and the short fields at its right
    // edge, all as wide as each other.
    constexpr short Column = 255, Inner = Column - 14, ShortField = 72;
    // The left column runs from 7 to 262 and the right one from 268 to 523, which leaves the same
    // margin of 7 in a width of 530. The short fields start at 183 and 444.
    constexpr short Left = 7, LeftInside = Left + 7, LeftField = Left + Column - 7 - ShortField;
    constexpr short Right = Left + Column + 6, RightInside = Right + 7, RightField = Right + Column - 7 - ShortField;
    constexpr DWORD Field = WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL;
    // SS_NOPREFIX shows an ampersand as it stands; a Label leaves it out, as there the ampersand
    // marks the access key.
    constexpr DWORD Words = WS_GROUP | SS_LEFT | SS_NOPREFIX;
    // A field's label, whose access key goes to the field after it.
    constexpr DWORD Label = WS_GROUP | SS_LEFT;
    constexpr DWORD Check = WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX | BS_MULTILINE;
    constexpr DWORD Box = WS_GROUP | BS_GROUPBOX;
    // WS_GROUP on the first choice alone makes the following ones its group: checking one clears
    // the others, and the arrow keys stay among them. The next item with WS_GROUP ends the group,
    // so nothing may be added between the choices.
    const auto radio = [](bool first) {
        return BS_AUTORADIOBUTTON | BS_MULTILINE | (first ? WS_TABSTOP | WS_GROUP : 0);
    };
    TDialogTemplate dialog(Wide(texts.Title), DialogStyle, DialogWidth, DialogHeight);
    using C = TItemClass;

    // The top of the group box being filled; its items are placed relative to it, so a box moves
    // as a whole.
    short y = 4;
    dialog.Add(C::Button, PlainText(texts.Range), Box, Left, y, Column, 50, 0);
    dialog.Add(C::Static, Wide(texts.From), Label, LeftInside, y + 14, 28, 8, 0);
    dialog.Add(C::Edit, L"", Field, LeftInside + 30, y + 12, 90, 12, OptionsFrom);
    dialog.Add(C::Static, Wide(texts.To), Label, LeftInside + 124, y + 14, 28, 8, 0);
    dialog.Add(C::Edit, L"", Field, LeftInside + 154, y + 12, Inner - 154, 12, OptionsTo);
    dialog.Add(C::Static, Wide(texts.RangeHint), Words, LeftInside, y + 28, Inner, 18, 0);

    y = 58;
    // The boxes stand six to a row, 40 units apart: index 7 falls in the second column of the
    // second row, at 14 + 40 = 54 across and 58 + 12 + 14 = 84 down.
    dialog.Add(C::Button, Wide(texts.Channels), Box, Left, y, Column, 42, 0);
    for (int i = 0; i < conversion::MaxChannels; ++i)
        dialog.Add(C::Button, PlainText(texts.ChannelNames[static_cast<std::size_t>(i)]), Check,
                   static_cast<short>(LeftInside + i % 6 * 40), static_cast<short>(y + 12 + i / 6 * 14), 38, 10,
                   static_cast<WORD>(OptionsChannel1 + i));

    y = 104;
    dialog.Add(C::Button, L"", Box, Left, y, Column, 104, 0);
    dialog.Add(C::Static, Wide(texts.Every), Words, LeftInside, y + 9, Inner, 18, 0);
    // The choices of a fixed length in three columns, two rows.
    for (int i = 0; i + 1 < static_cast<int>(texts.EveryChoices.size()); ++i)
        dialog.Add(C::Button, Wide(texts.EveryChoices[static_cast<std::size_t>(i)]), radio(i == 0),
                   static_cast<short>(LeftInside + i % 3 * 80), static_cast<short>(y + 30 + i / 3 * 14), 78, 10,
                   static_cast<WORD>(OptionsEvery1 + i));
    // The last choice stands apart, beside the field it needs. Its number comes from
    // TEvery::Typed, which therefore has to be the last choice's position.
    dialog.Add(C::Button, Wide(texts.EveryChoices.back()), radio(false), LeftInside, y + 60, LeftField - LeftInside - 4,
               18, static_cast<WORD>(OptionsEvery1 + static_cast<int>(TEvery::Typed)));
    dialog.Add(C::Edit, L"", Field, LeftField, y + 62, ShortField, 12, OptionsTypedEvery);
    dialog.Add(C::Static, Wide(texts.Aggregate), Label, LeftInside, y + 84, LeftField - LeftInside - 4, 16, 0);
    // The height of 80 includes the list when dropped down. Without CBS_SORT the entries keep the
    // order they are added in, which OptionsOf relies on.
    dialog.Add(C::ComboBox, L"", WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST, LeftField, y + 82, ShortField,
               80, OptionsAggregate);

    y = 4;
    dialog.Add(C::Button, L"", Box, Right, y, Column, 56, 0);
    dialog.Add(C::Static, Wide(texts.Split), Words, RightInside, y + 9, Inner, 10, 0);
    // The first two choices share a row; the third has the next one with its field at the right.
    // The arrays hold three places, hence the `i < 3` in the loop, and likewise for the formats.
    const short splitLeft[] = {RightInside, RightInside + 64, RightInside},
                splitTop[] = {static_cast<short>(y + 22), static_cast<short>(y + 22), static_cast<short>(y + 38)},
                splitWidth[] = {62, Inner - 64, RightField - RightInside - 4};
    for (int i = 0; i < static_cast<int>(texts.SplitChoices.size()) && i < 3; ++i)
        dialog.Add(C::Button, Wide(texts.SplitChoices[static_cast<std::size_t>(i)]), radio(i == 0), splitLeft[i],
                   splitTop[i], splitWidth[i], 10, static_cast<WORD>(OptionsSplit1 + i));
    dialog.Add(C::Edit, L"", Field, RightField, y + 37, ShortField, 12, OptionsTypedSplit);

    y = 64;
    dialog.Add(C::Button, PlainText(texts.Format), Box, Right, y, Column, 100, 0);
    const short formatTop[] = {12, 24, 36}, formatHeight[] = {10, 10, 18};
    for (int i = 0; i < static_cast<int>(texts.Formats.size()) && i < 3; ++i)
        dialog.Add(C::Button, Wide(texts.Formats[static_cast<std::size_t>(i)]), radio(i == 0), RightInside,
                   static_cast<short>(y + formatTop[i]), Inner, formatHeight[i], static_cast<WORD>(OptionsFormat1 + i));
    dialog.Add(C::Button, Wide(texts.DecimalComma), Check, RightInside, y + 56, Inner, 18, OptionsDecimalComma);
    dialog.Add(C::Static, Wide(texts.Separator), Label, RightInside, y + 82, RightField - RightInside - 4, 8, 0);
    dialog.Add(C::Edit, L"", Field, RightField, y + 80, ShortField, 12, OptionsSeparator);

    // These three follow the format's box, which ends at 64 + 100 = 164; the last ends at 228,
    // above the buttons at 249.
    dialog.Add(C::Button, Wide(texts.IsoTime), Check, Right, 170, Column, 18, OptionsIsoTime);
    dialog.Add(C::Button, Wide(texts.PortableNames), Check, Right, 190, Column, 18, OptionsPortableNames);
    dialog.Add(C::Button, Wide(texts.OneTable), Check, Right, 210, Column, 18, OptionsOneTable);
    // Room for a refusal of four lines, with nothing under it but the
    // buttons' row.
    dialog.Add(C::Static, L"", Words, Left, 212, Column, 32, OptionsRefusal);

    constexpr DWORD Push = WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON;
    constexpr short ButtonTop = DialogHeight - 7 - 14;
    dialog.Add(C::Button, Wide(texts.Defaults), Push, Left, ButtonTop, 60, 14, OptionsDefaults);
    // Cancel ends 7 units from the right edge and OK 4 units before it: 403 to 461, then 465 to
    // 523.
    dialog.Add(C::Button, PlainText(texts.Ok), Push | BS_DEFPUSHBUTTON, DialogWidth - Left - 120, ButtonTop, 58, 14,
               IDOK);
    dialog.Add(C::Button, PlainText(texts.Cancel), Push, DialogWidth - Left - 58, ButtonTop, 58, 14, IDCANCEL);
    return dialog;
}

// Shown is what the dialog opens with. Check points to the caller's function and is not owned.
// Accepted means something only when the dialog ended with IDOK.
struct TDialogState {
    TTableOptions Shown;
    const TUserDialogs::TOptionsCheck* Check;
    TTableOptions Accepted;
    // The field the refusal shown names; 0 while none is shown.
    int Refused = 0;
};

std::wstring TextOf(HWND dialog, int item) {
    HWND control = GetDlgItem(dialog, item);
    // One character more than the length, for the terminating null that GetWindowTextW writes; the
    // second resize drops it again, so an empty field gives an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string Trimmed(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L" \t");
    // Leaves early for a field that is empty or all blanks, as there is no first or last character
    // to cut between. Otherwise the blanks inside stay: " 10 s " becomes "10 s".
    if (first == std::wstring::npos) return {};
    return host::Utf8Of(text.substr(first, text.find_last_not_of(L" \t") - first + 1).c_str());
}

bool Checked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }

// The choice checked of `count` from `first`.
int ChoiceOf(HWND dialog, int first, int count) {
    // The position found is cast to an enumerator by the caller. With nothing checked the first
    // choice counts.
    for (int i = 0; i < count; ++i)
        if (Checked(dialog, first + i)) return i;
    return 0;
}

// Reads the items as they stand, disabled ones included, and judges nothing; that is left to the
// check in Accept.
TTableOptions OptionsOf(HWND dialog) {
    TTableOptions options;
    options.From = Trimmed(TextOf(dialog, OptionsFrom));
    options.To = Trimmed(TextOf(dialog, OptionsTo));
    for (int i = 0; i < conversion::MaxChannels; ++i)
        options.Channels[static_cast<std::size_t>(i)] = Checked(dialog, OptionsChannel1 + i);
    // Seven choices here, three for the split and three for the format: the same ranges as in
    // SetOptions' calls of CheckRadioButton.
    options.Every = static_cast<TEvery>(ChoiceOf(dialog, OptionsEvery1, 7));
    options.TypedEvery = Trimmed(TextOf(dialog, OptionsTypedEvery));
    // CB_GETCURSEL gives -1 when nothing is selected; the first entry then counts.
    const LRESULT aggregate = SendDlgItemMessageW(dialog, OptionsAggregate, CB_GETCURSEL, 0, 0);
    options.Aggregate = static_cast<conversion::TAggregate>(aggregate < 0 ? 0 : aggregate);
    options.Split = static_cast<TSplit>(ChoiceOf(dialog, OptionsSplit1, 3));
    options.TypedSplit = Trimmed(TextOf(dialog, OptionsTypedSplit));
    options.Format = static_cast<conversion::TTableFormat>(ChoiceOf(dialog, OptionsFormat1, 3));
    options.DecimalComma = Checked(dialog, OptionsDecimalComma);
    // Not trimmed, unlike the other fields: a blank or a tab may be the separator itself.
    options.Separator = host::Utf8Of(TextOf(dialog, OptionsSeparator).c_str());
    options.IsoTime = Checked(dialog, OptionsIsoTime);
    options.PortableNames = Checked(dialog, OptionsPortableNames);
    options.OneTable = Checked(dialog, OptionsOneTable);
    return options;
}

// Works from the buttons' present state, so it has to follow a change of them. A field switched
// off keeps its text, which is there again when its choice comes back.
void UpdateEnabled(HWND dialog) {
    const auto enable = [dialog](int item, bool on) { EnableWindow(GetDlgItem(dialog, item), on ? TRUE : FALSE); };
    enable(OptionsTypedEvery, Checked(dialog, OptionsEvery1 + static_cast<int>(TEvery::Typed)));
    enable(OptionsAggregate, !Checked(dialog, OptionsEvery1 + static_cast<int>(TEvery::EverySample)));
    enable(OptionsTypedSplit, Checked(dialog, OptionsSplit1 + static_cast<int>(TSplit::Typed)));
    const bool csv = Checked(dialog, OptionsFormat1 + static_cast<int>(conversion::TTableFormat::Csv));
    enable(OptionsDecimalComma, csv);
    enable(OptionsSeparator, csv);
}

// Serves both the opening of the dialog and the defaults button. Setting an edit's text sends
// EN_CHANGE back into OptionsProcedure while this runs, so the state must be in place before the
// call.
void SetOptions(HWND dialog, const TTableOptions& options) {
    const auto check = [dialog](int item, bool on) { CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED); };
    SetDlgItemTextW(dialog, OptionsFrom, Wide(options.From).c_str());
    SetDlgItemTextW(dialog, OptionsTo, Wide(options.To).c_str());
    for (int i = 0; i < conversion::MaxChannels; ++i)
        check(OptionsChannel1 + i, options.Channels[static_cast<std::size_t>(i)]);
    // Checks one button and clears the rest of the range, whose last number is the first plus 6
    // for seven choices.
    CheckRadioButton(dialog, OptionsEvery1, OptionsEvery1 + 6, OptionsEvery1 + static_cast<int>(options.Every));
    SetDlgItemTextW(dialog, OptionsTypedEvery, Wide(options.TypedEvery).c_str());
    SendDlgItemMessageW(dialog, OptionsAggregate, CB_SETCURSEL, static_cast<WPARAM>(options.Aggregate), 0);
    CheckRadioButton(dialog, OptionsSplit1, OptionsSplit1 + 2, OptionsSplit1 + static_cast<int>(options.Split));
    SetDlgItemTextW(dialog, OptionsTypedSplit, Wide(options.TypedSplit).c_str());
    CheckRadioButton(dialog, OptionsFormat1, OptionsFormat1 + 2, OptionsFormat1 + static_cast<int>(options.Format));
    // Setting the box from code sends no BN_CLICKED, so the separator is not adapted to it here
    // and the pair is shown as given.
    check(OptionsDecimalComma, options.DecimalComma);
    SetDlgItemTextW(dialog, OptionsSeparator, Wide(options.Separator).c_str());
    check(OptionsIsoTime, options.IsoTime);
    check(OptionsPortableNames, options.PortableNames);
    check(OptionsOneTable, options.OneTable);
    ShowWindow(GetDlgItem(dialog, OptionsRefusal), SW_HIDE);
    // Called by hand, since the buttons set above send no click that would lead to it.
    UpdateEnabled(dialog);
}

// The item that takes the focus for a refused field. The channels stand for their first box, which
// OptionsProcedure widens to all of them again; a refused length or split leads to its typed
// field.
int ItemOf(TOptionField field) {
    switch (field) {
    case TOptionField::From:
        return OptionsFrom;
    case TOptionField::To:
        return OptionsTo;
    case TOptionField::Channels:
        return OptionsChannel1;
    case TOptionField::Every:
        return OptionsTypedEvery;
    case TOptionField::SplitRows:
        return OptionsTypedSplit;
    case TOptionField::Separator:
        break;
    }
    return OptionsSeparator;
}

// OK: the options go when the check takes them; otherwise the refusal is
// shown and the focus goes to the refused field, its text selected.
void Accept(HWND dialog, TDialogState& state) {
    const TTableOptions options = OptionsOf(dialog);
    // An empty check accepts whatever was entered.
    if (*state.Check) {
        if (const std::optional<TOptionsRefusal> refusal = (*state.Check)(options)) {
            HWND line = GetDlgItem(dialog, OptionsRefusal);
            SetWindowTextW(line, Wide(refusal->Message).c_str());
            ShowWindow(line, SW_SHOWNA);
            state.Refused = ItemOf(refusal->Field);
            HWND field = GetDlgItem(dialog, state.Refused);
            // Sent instead of calling SetFocus, so that the dialog also keeps track of its default
            // button; TRUE says that a window handle is passed.
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
            // From 0 to -1 is the whole text, so typing replaces it. A channel's box has no text
            // to select and takes no notice.
            SendMessageW(field, EM_SETSEL, 0, -1);
            return;
        }
    }
    state.Accepted = options;
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK OptionsProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<TDialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        // Stored before SetOptions, whose changes to the edits come back as WM_COMMAND and read
        // the state.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        state = reinterpret_cast<TDialogState*>(lParam);
        // The entries must be there before SetOptions selects one of them by its position.
        for (const std::string& name : TableOptionsTexts().Aggregates)
            SendDlgItemMessageW(dialog, OptionsAggregate, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(Wide(name).c_str()));
        SetOptions(dialog, state->Shown);
        return TRUE;  // the focus on the first field
    }
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, OptionsRefusal)) {
            auto* dc = reinterpret_cast<HDC>(wParam);
            // The brush returned fills the line's background, and the colour behind the letters is
            // set to match it. The brush belongs to the system and must not be deleted.
            SetTextColor(dc, RefusalColour);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        }
        return FALSE;
    case WM_COMMAND: {
        const int item = LOWORD(wParam);
        // The refusal goes once its field is changed: any channel's box for
        // the channels.
        const bool refusedField = state->Refused == OptionsChannel1
                                      ? item >= OptionsChannel1 && item < OptionsChannel1 + conversion::MaxChannels
                                      : item == state->Refused;
        // Refused is tested for 0 first, as an item numbered 0 would otherwise match it. With From
        // refused, typing in To leaves the message up, while typing in From hides it.
        if (state->Refused != 0 && refusedField && (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == BN_CLICKED)) {
            ShowWindow(GetDlgItem(dialog, OptionsRefusal), SW_HIDE);
            state->Refused = 0;
        }
        // Comes after the message has been dealt with, as Accept may put up a new one.
        if (item == IDOK) {
            Accept(dialog, *state);
        } else if (item == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        } else if (item == OptionsDefaults && HIWORD(wParam) == BN_CLICKED) {
            // The defaults are those of a fresh TTableOptions, not the values the dialog was
            // opened with. The dialog stays open, and Cancel still discards them.
            SetOptions(dialog, TTableOptions{});
        } else if (item == OptionsDecimalComma && HIWORD(wParam) == BN_CLICKED) {
            // The box has already changed by the time its click arrives, so Checked gives the new
            // state, and the separator is adapted to that.
            const std::string separator = host::Utf8Of(TextOf(dialog, OptionsSeparator).c_str());
            SetDlgItemTextW(dialog, OptionsSeparator,
                            Wide(SeparatorAfterDecimalComma(separator, Checked(dialog, OptionsDecimalComma))).c_str());
        } else if (HIWORD(wParam) == BN_CLICKED) {
            // Another click may have been on a choice that a field depends on. The defaults need
            // no such call here, since SetOptions makes it itself.
            UpdateEnabled(dialog);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}  // namespace

SIZE TableOptionsSize(int dpi) { return DialogSize(DialogWidth, DialogHeight, DialogStyle, dpi); }

std::optional<TTableOptions> AskTableOptionsIn(HWND owner, const TTableOptions& options,
                                               const TUserDialogs::TOptionsCheck& check) {
    const TDialogTemplate dialog = OptionsTemplate(TableOptionsTexts());
    // Check and state are passed by address, which holds because the call below returns only when
    // the dialog is gone.
    TDialogState state{options, &check, {}};
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Template(), owner,
                                                   &OptionsProcedure, reinterpret_cast<LPARAM>(&state));
    // Covers a dialog that could not be created as well as Cancel; Accepted would then hold
    // nothing the user had entered.
    if (answer != IDOK) return std::nullopt;
    return state.Accepted;
}

}  // namespace window
