#include "TerminalReport.h"

#include "Console.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace cli {
namespace {

// The columns a character takes: two for the wide East Asian ones
// (Chinese, Japanese and Korean script, full-width forms), one otherwise.
int ColumnsOf(std::uint32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

// The UTF-8 characters of `text`: where each starts and the columns it takes.
struct TCharacter {
    std::size_t Start;
    int Columns;
};

std::vector<TCharacter> CharactersOf(const std::string& text) {
    std::vector<TCharacter> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        std::size_t end = i + 1;
        for (; end < text.size() && end < i + length && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++end)
            c = c << 6 | (static_cast<unsigned char>(text[end]) & 0x3F);
        characters.push_back({i, ColumnsOf(c)});
        i = end;
    }
    return characters;
}

int WidthOf(const std::vector<TCharacter>& characters) {
    int width = 0;
    for (const TCharacter& character : characters) width += character.Columns;
    return width;
}

// The end of `label` that fits in `columns`, behind "..." when it is cut.
std::string Shortened(const std::string& label, int columns) {
    const std::vector<TCharacter> characters = CharactersOf(label);
    if (WidthOf(characters) <= columns) return label;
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
    int bar = std::min(FullBar, room - 8 - std::min(WidthOf(CharactersOf(label)), LeastLabel));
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
    report.ShowWaiting = [this](const std::string& text) {
        if (text.empty()) return;
        const bool drawn = Drawn;
        Clear();
        Print(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        if (drawn) Draw(Percent);
    };
    report.ShowMessage = [this](const std::string& text) { LastMessage = text; };
    report.ShowCause = [this](const std::string& cause) { LastCause = cause; };
    return report;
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
