// The table options dialog on Win32: the fields of TTableOptions with the
// texts of TableOptionsTexts, OK, Cancel and "Defaults", built in memory as
// a dialog template in the form's font. A bad value is refused in the
// dialog itself, in a line under the fields, and the focus goes to its
// field.
#pragma once

#include "UserDialogs.h"
#include "host/WindowsApi.h"

#include <optional>

namespace window {

// The dialog's items, for the tests that drive it.
enum TTableOptionsItem : WORD {
    OptionsFrom = 100,
    OptionsTo,
    OptionsChannel1,  // ... OptionsChannel1 + 11
    OptionsEvery1 = OptionsChannel1 + 12,  // the TEvery choices in order
    OptionsTypedEvery = OptionsEvery1 + 7,
    OptionsAggregate,
    OptionsSplit1,  // the TSplit choices in order
    OptionsTypedSplit = OptionsSplit1 + 3,
    OptionsFormat1,  // the TTableFormat choices in order
    OptionsDecimalComma = OptionsFormat1 + 3,
    OptionsSeparator,
    OptionsIsoTime,
    OptionsPortableNames,
    OptionsOneTable,
    OptionsRefusal,
    OptionsDefaults,
};

// The dialog's size on the screen, its frame included, at `dpi` dots per
// inch: it fits a screen of 1366 by 768 at 150 %, 144 dots per inch.
SIZE TableOptionsSize(int dpi);

// Shows the dialog, modal over `owner`, filled with `options`; OK asks
// `check`. The options accepted, or nothing when it was cancelled.
std::optional<TTableOptions> AskTableOptionsIn(HWND owner, const TTableOptions& options,
                                               const TUserDialogs::TOptionsCheck& check);

}  // namespace window
