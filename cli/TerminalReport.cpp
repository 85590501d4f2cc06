#include "TerminalReport.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cli {

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

TTerminalReport::TTerminalReport(std::string label, bool showProgress)
    : Label(std::move(label)), ShowProgress(showProgress) {}

conversion::TConversionReport TTerminalReport::Operations() {
    conversion::TConversionReport report;
    report.ShowGauge = [this](bool visible) {
        if (!ShowProgress) return;
        if (visible)
            Draw(0);
        else
            Clear();
    };
    report.SetPercent = [this](int percent) {
        if (ShowProgress && Drawn) Draw(percent);
    };
    report.ShowMessage = [this](const std::string& text) { LastMessage = text; };
    report.ShowCause = [this](const std::string& cause) { LastCause = cause; };
    return report;
}

void TTerminalReport::Draw(int percent) {
    constexpr int Width = 40;
    const int filled = percent * Width / 100;
    std::fprintf(stderr, "\r[%.*s%.*s] %3d%% %s", filled, "########################################", Width - filled,
                 "........................................", percent, Label.c_str());
    std::fflush(stderr);
    Drawn = true;
}

void TTerminalReport::Clear() {
    if (!Drawn) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    Drawn = false;
}

}  // namespace cli
