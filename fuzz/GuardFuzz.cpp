// Fuzz target: what the command line finds at a table's or a chart's name
// before it replaces it. The input is the file found there. A table may be
// replaced only when it is one: a dBase III table whose header's lengths
// agree with the file's size, or CSV text whose header row begins as
// his2dbf writes it (the time field's name, quoted or not, then a separator
// or the line's end). A chart may replace only an SVG picture.
#include "ChartOutput.h"
#include "FuzzKit.h"
#include "TableGuard.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::uint64_t Little(const std::vector<unsigned char>& b, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<std::size_t>(i)];
    return value;
}

bool IsDbfTable(const std::vector<unsigned char>& b) {
    if (b.size() < 32 || b[0] != 0x03) return false;
    const std::uint64_t header = Little(b, 8, 2), records = Little(b, 4, 4), record = Little(b, 10, 2);
    if (header < 33 || record == 0) return false;
    const std::uint64_t body = header + records * record;
    return b.size() == body || b.size() == body + 1;
}

// What may follow the time field's name in his2dbf's header row: a
// separator (a tab or printable ASCII other than the quote) or CR LF.
bool EndsName(unsigned char c) { return c == '\t' || c == '\r' || (c >= 0x20 && c < 0x7F && c != '"'); }

bool IsCsvTable(const std::vector<unsigned char>& b) {
    const std::string text(b.begin(), b.end());
    for (const std::string name : {"Rec Time", "REC_TIME"})
        for (const std::string& head : {name, "\"" + name + "\""})
            if (text.size() > head.size() && text.compare(0, head.size(), head) == 0 &&
                EndsName(static_cast<unsigned char>(text[head.size()])))
                return true;
    return false;
}

bool IsSvg(const std::vector<unsigned char>& b) {
    std::string text(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(b.size(), 64)));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    return text.rfind("<?xml", 0) == 0 || text.rfind("<svg", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    const std::string path = fuzz::ScratchFolder() + "/t.dbf";
    fuzz::WriteFile(path, bytes);
    const bool table = static_cast<bool>(conversion::MayBeReplacedByTable(path));
    if (table != (IsDbfTable(bytes) || IsCsvTable(bytes)))
        fuzz::Broken(table ? "a file that is not a table may be replaced by one" : "a table may not be replaced");
    if (conversion::MayBeReplacedByChart(path) != IsSvg(bytes))
        fuzz::Broken(IsSvg(bytes) ? "a chart may not be replaced" : "a file that is not a chart may be replaced by one");
    return 0;
}
