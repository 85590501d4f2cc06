// The look at a recording on Win32: its progress while the view reads it,
// then what --info tells, the channels' table and the chart painted with
// GDI, with "Save chart as SVG…", "Convert…" and Close. The dialog paints
// and answers while the view reads: it asks the view how far it is on a
// timer of its own, and ends, Closed, when the view fails.
#pragma once

#include "UserDialogs.h"
#include "host/WindowsApi.h"

#include <functional>

namespace window {

// The dialog's items, for the tests that look at it.
enum TRecordingItem : WORD {
    RecordingReading = 200,
    RecordingProgress,
    RecordingFacts,
    RecordingStatistics,
    RecordingChart,
    RecordingSaveChart,
    RecordingConvert,
};

// Shows the look at `view`, modal over `owner`; `dialogs` is the window
// that dialogs started from it (the chart's save dialog) belong to, the
// look itself while it is up.
TLookAnswer ShowRecordingIn(HWND owner, TRecordingView& view, const std::function<void()>& saveChart, HWND& dialogs);

}  // namespace window
