// A recording's chart (Chart.h) painted with GDI from the same model and
// layout as its SVG picture, at any scale: its lines and texts are laid out
// in device pixels, so it stays sharp on every screen and at every size of
// the dialog that shows it.
#pragma once

#include "ChartSvg.h"
#include "RecordingView.h"
#include "host/WindowsApi.h"

namespace window {

// Paints `chart` with its top left corner at `origin`, each of its pixels
// (ChartSvg.h) `scale` device pixels wide, laid out down as `layout` says.
void PaintChart(HDC dc, const conversion::TChart& chart, POINT origin, double scale, const TChartLayout& layout = {});

// The window class of a chart: a child window that shows the chart set by
// SetChartOf in all of its room, laid out for it (FitChart); the dialog's
// colour without one. Registered on first use.
const wchar_t* ChartViewClass();
void SetChartOf(HWND view, const conversion::TChart* chart);

}  // namespace window
