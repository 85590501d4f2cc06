#include "TableGuard.h"

#include "DbfTable.h"
#include "FieldNames.h"
#include "OwnWorkbook.h"
#include "host/Host.h"
#include "base/Translation.h"

#include <cstdint>
#include <cstring>

namespace conversion {
namespace {

// What follows the time field's name in a header row his2dbf writes: a
// separator (a tab or printable ASCII other than the quote) or the CR of
// the line end.
bool EndsTimeName(char c) { return c == '\t' || c == '\r' || (c >= ' ' && c <= '~' && c != '"'); }

// CSV text as his2dbf writes it: a header row that begins with the time
// field's name, quoted or not, followed by the separator or the line end.
bool IsCsvTable(const unsigned char* bytes, std::size_t count) {
    const std::string text(reinterpret_cast<const char*>(bytes), count);
    for (const auto names : {conversion::TFieldNames::Recorder, conversion::TFieldNames::Portable}) {
        const std::string name = conversion::TimeFieldName(names);
        for (const std::string& head : {name, "\"" + name + "\""})
            if (text.size() > head.size() && text.compare(0, head.size(), head) == 0 && EndsTimeName(text[head.size()]))
                return true;
    }
    return false;
}

}  // namespace

TDone IsTable(const host::TInputFile& existing) {
    const TFault notATable(Tr("it is not a dBase table"));
    // The records follow the header, and a 0x1A may end the file.
    conversion::TDbfBlock block;
    const std::int64_t read = existing.ReadAt(0, block.data(), block.size());
    if (read >= 4 && std::memcmp(block.data(), "PK\x03\x04", 4) == 0)
        return conversion::IsOwnWorkbook(existing) ? TDone() : notATable;
    if (read > 0 && block[0] != conversion::DbfVersion)
        return IsCsvTable(block.data(), static_cast<std::size_t>(read)) ? TDone() : notATable;
    if (read != static_cast<std::int64_t>(block.size())) return notATable;
    const conversion::TDbfHeader header = conversion::ParseDbfHeader(block);
    const std::int64_t size = existing.Stamp().Size;
    if (header.HeaderLength < conversion::DbfHeaderLengthOfFields(0) || header.RecordLength == 0 || size < 0)
        return notATable;
    const std::uint64_t end = header.RecordsEnd();
    const bool agree = static_cast<std::uint64_t>(size) == end || static_cast<std::uint64_t>(size) == end + 1;
    return agree ? TDone() : notATable;
}

TDone MayBeReplacedByTable(const std::string& path) {
    // Nothing there, or nothing this program can look at: the run itself
    // then says what is wrong with the path.
    if (host::NamesNothing(path)) return {};
    // A folder, a device or a pipe is no table; a file that cannot be read
    // may be one, and the user learns why it cannot be looked at.
    // TRANSLATORS: follows a path in the message below ("<run-1.dbf> is
    // there and ...").
    const TFault notATable(Tr("is there and is not a dBase table"));
    if (!host::IsRegularFile(path)) return notATable;
    host::TInputFile file;
    if (const TDone opened = file.Open(path); !opened)
        return TFault(Tr("is there and cannot be read (%s)", opened.Fault().Cause));
    return IsTable(file) ? TDone() : notATable;
}

std::string NotReplacedMessage(const std::string& table, const std::string& why) {
    // TRANSLATORS: the table, then why it is not replaced (one of the two
    // texts above).
    return Tr("<%s> %s; it is left as it is (name another table)", table, why);
}

TDone PartsMayBeReplaced(const std::string& historyPath, const std::string& tablePath, std::uint64_t parts) {
    for (std::uint64_t part = 1; part <= parts; ++part) {
        const std::string path = TablePartPath(tablePath, part);
        if (const TDone may = MayBeReplacedByTable(path); !may && !host::IsSameFile(historyPath, path))
            return TFault(NotReplacedMessage(path, may.Fault().Cause));
    }
    return {};
}

}  // namespace conversion
