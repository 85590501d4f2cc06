#include "TerminalReport.h"

#include "Console.h"
#include "TextWidth.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace cli {
namespace {

// The end of `label` that fits in `columns`, behind "..." when it is cut.
std::string Shortened(const std::string& label, int columns) {
    if (TextWidth(label) <= columns) return label;
    const std::vector<TCharacter> characters = CharactersOf(label);
    int left = columns - 3;
    std::size_t start = label.size();
    for (auto c = characters.rbegin(); c != characters.rend() && c->Columns <= left; ++c) {
        left -= c->Columns;
        start = c->Start;
    }
    if (start == label.size()) return {};  // not even one character fits
    return "..." + label.substr(start);
}

}  // namespace

std::string ProgressLine(int percent, const std::string& label, int columns) {
    constexpr int FullBar = 40, LeastBar = 10, LeastLabel = 20;
    // "[" bar "] " "100%" " " label, with the last column left free. The bar
    // gives way first, so that at least LeastLabel columns of the label show.
    const int room = (columns > 0 ? columns : 80) - 1;
    int bar = std::min(FullBar, room - 8 - std::min(TextWidth(label), LeastLabel));
    if (bar < LeastBar) bar = 0;
    std::string line;
    if (bar >= LeastBar) {
        const int filled = percent * bar / 100;
        line.append("[").append(static_cast<std::size_t>(filled), '#').append(static_cast<std::size_t>(bar - filled), '.');
        line.append("] ");
    }
    char shown[8];
    std::snprintf(shown, sizeof shown, "%3d%%", percent);
    line.append(shown);
    if (const std::string name = Shortened(label, room - static_cast<int>(line.size()) - 1); !name.empty())
        line.append(" ").append(name);
    return line;
}

TTerminalReport::TTerminalReport(std::string label, bool showProgress)
    : Label(std::move(label)), ShowProgress(showProgress) {}

void TTerminalReport::Bind(conversion::TRunEvents& events) {
    events.ShowGauge = [this](bool visible) {
        if (!ShowProgress) return;
        if (visible)
            Draw(0);
        else
            Clear();
    };
    events.SetPercent = [this](int percent) {
        if (ShowProgress && Drawn) Draw(percent);
    };
    events.ShowWaiting = [this](const std::string& text) {
        if (text.empty()) return;
        const bool drawn = Drawn;
        Clear();
        Print(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        if (drawn) Draw(Percent);
    };
}

void TTerminalReport::Draw(int percent) {
    // The width is asked each time: the terminal may have been resized.
    Print(stderr, "\r%s\033[K", ProgressLine(percent, Label, TerminalColumns(stderr)).c_str());
    std::fflush(stderr);
    Drawn = true;
    Percent = percent;
}

void TTerminalReport::Clear() {
    if (!Drawn) return;
    Print(stderr, "\r\033[K");
    std::fflush(stderr);
    Drawn = false;
}

}  // namespace cli
