/*
 * Works out the expected tables in stages. ModelConversion takes the plain table from the
 * reference conversion, PlainRecords pairs its texts with values recomputed from the history
 * bytes, and the records are then filtered, grouped into rows and handed to PartBytes, which lays
 * them out as DBF or CSV. Value texts stay 12 bytes wide in the rows, and CsvFieldsOf strips them
 * for CSV alone. A fault ends the work before any row or part is made. ParseCsv goes the other
 * way, from CSV bytes to rows, so a caller can check the written text.
 */
#include "TableModel.h"

#include "ReferenceConversion.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace fuzz {
namespace {

using conversion::TAggregate;
using conversion::TTableShape;

// Reads a little-endian number of up to 4 bytes: 0x34 0x12 gives 0x1234. The caller must make sure
// that the bytes exist.
std::uint32_t Get(const std::vector<unsigned char>& b, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<std::size_t>(i)];
    return value;
}

// Appends the lowest byte first and drops what does not fit the width: 129 in two bytes is 0x81
// 0x00.
void Put(std::vector<unsigned char>& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

constexpr std::int64_t Day = 86'400;

// Counts seconds from 1899-12-30, taking the digits from fixed positions and skipping the
// separators unchecked. "1900/01/01 00:00:01" is two days and a second later, 172801.
std::int64_t SecondOfText(const std::string& text) {
    using namespace std::chrono;
    const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)), d = std::stoi(text.substr(8, 2));
    const year_month_day date{year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d))};
    const auto days = (sys_days{date} - sys_days{year(1899) / December / 30}).count();
    return std::int64_t{days} * Day + std::stoi(text.substr(11, 2)) * 3600 + std::stoi(text.substr(14, 2)) * 60 +
           std::stoi(text.substr(17, 2));
}

std::string TextOfSecond(std::int64_t second, bool iso) {
    using namespace std::chrono;
    // Rounds down for negative seconds as well, where plain division would round towards zero.
    // Second -1 gives day -1 and 86399 within the day, so 1899/12/29 23:59:59 and not a negative
    // time.
    const std::int64_t days = second >= 0 ? second / Day : -((-second + Day - 1) / Day);
    const std::int64_t ofDay = second - days * Day;
    const year_month_day date{sys_days{year(1899) / December / 30} + std::chrono::days(days)};
    char text[64];
    std::snprintf(text, sizeof text, iso ? "%04d-%02u-%02uT%02d:%02d:%02d" : "%04d/%02u/%02u %02d:%02d:%02d",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60),
                  static_cast<int>(ofDay % 60));
    return text;
}

// Strips leading blanks only; a field of nothing but blanks becomes empty.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// One record in two forms: Second and Values serve for comparing and averaging, Time and Texts for
// output. Values and Texts share the channel index, counted from 0.
struct TRecord {
    std::int64_t Second = 0;
    std::string Time;
    std::vector<double> Values;      // of every channel
    std::vector<std::string> Texts;  // likewise, 12 bytes each
};

// The records of the plain table, with the values behind their texts.
std::vector<TRecord> PlainRecords(const std::vector<unsigned char>& his, const std::vector<unsigned char>& table) {
    // Nothing here checks offsets, so the history file must have passed the reference conversion
    // without a fault.
    const int n = his[0];
    const std::uint32_t offset = Get(his, 2, 2), c = Get(his, 14, 4);
    // Each channel's readings take up a block rounded up to a multiple of 256: 300 samples occupy
    // 512 places, 256 exactly 256.
    const std::uint64_t p = (c + 255) / 256 * 256;
    // The head is 32 bytes plus 32 for the time field and for each channel, then one end byte. A
    // record is a flag byte, 24 bytes of time and 12 per channel. Two channels give 129 and 49.
    const std::size_t head = 32 * static_cast<std::size_t>(n + 2) + 1, length = 25 + 12 * static_cast<std::size_t>(n);
    std::vector<TRecord> records(c);
    for (std::uint32_t k = 0; k < c; ++k) {
        TRecord& record = records[k];
        const char* at = reinterpret_cast<const char*>(&table[head + k * length]);
        // Skips the flag byte and takes the 19 characters of time, leaving the field's padding.
        record.Time.assign(at + 1, 19);
        record.Second = SecondOfText(record.Time);
        for (int i = 0; i < n; ++i) {
            record.Texts.emplace_back(at + 25 + 12 * i, 12);
            const std::size_t entry = 32 + 28 * static_cast<std::size_t>(i);
            float high, low;
            // The bits are put together as integers first, so the floats come out right whatever
            // the machine's byte order.
            const std::uint32_t highBits = Get(his, entry + 16, 4), lowBits = Get(his, entry + 20, 4);
            std::memcpy(&high, &highBits, 4);
            std::memcpy(&low, &lowBits, 4);
            // Channels are stored one after another, not interleaved. With blocks of 256, reading
            // 3 of the second channel lies 2 * (256 + 3) = 518 bytes past the offset.
            const auto raw = static_cast<std::uint16_t>(Get(his, offset + 2 * (p * static_cast<std::uint64_t>(i) + k), 2));
            // Scales raw 0 to the low limit and 65535 to the high one, in long double with one
            // final rounding to double. Another order of operations could change the last digit of
            // a mean or which record wins as minimum.
            record.Values.push_back(static_cast<double>(static_cast<long double>(low) +
                                                        (raw * (1.0L / 65535.0L)) * (static_cast<long double>(high) - low)));
        }
    }
    return records;
}

// The text of one bucket's value for channel `i` (from 0) over records [first, end).
std::string Aggregated(const std::vector<TRecord>& records, std::size_t first, std::size_t end, std::size_t i,
                       TAggregate aggregate) {
    const std::string empty(12, ' ');
    // Records whose field is blank take no part in any aggregate, so First and Last skip them too.
    std::vector<std::size_t> shown;
    for (std::size_t k = first; k < end; ++k)
        if (records[k].Texts[i] != empty) shown.push_back(k);
    // Besides giving a blank field, this keeps front(), back() and the division below from meeting
    // an empty list.
    if (shown.empty()) return empty;
    switch (aggregate) {
    case TAggregate::First:
        return records[shown.front()].Texts[i];
    case TAggregate::Last:
        return records[shown.back()].Texts[i];
    case TAggregate::Min:
    case TAggregate::Max: {
        std::size_t best = shown.front();
        for (const std::size_t k : shown) {
            const double value = records[k].Values[i], bestValue = records[best].Values[i];
            // The strict comparison keeps the earliest record on a tie, and that record's own text
            // is returned, not a newly formatted one.
            if (aggregate == TAggregate::Min ? value < bestValue : value > bestValue) best = k;
        }
        return records[best].Texts[i];
    }
    case TAggregate::Mean:
        break;
    }
    long double sum = 0;
    for (const std::size_t k : shown) sum += records[k].Values[i];
    // The one aggregate that needs a new text. It divides by the records shown: 1, blank and 4
    // give 2.5.
    return tools::ReferenceValueText(static_cast<double>(sum / static_cast<long double>(shown.size())));
}

// Puts the number before the extension: "a/out.dbf" becomes "a/out-2.dbf". A dot in a folder's
// name or at the start of the file name is no extension, so "a.b/out" becomes "a.b/out-2".
std::string PartPath(const std::string& tablePath, std::uint64_t part) {
    const std::size_t slash = tablePath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = tablePath.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) dot = tablePath.size();
    return tablePath.substr(0, dot) + "-" + std::to_string(part) + tablePath.substr(dot);
}

// Appends one 32-byte field descriptor: 11 bytes of name, 1 of type, 4 zeros, length, decimals and
// 14 zeros. The header length in PartBytes counts on that size.
void PutField(std::vector<unsigned char>& out, const std::string& name, bool portable, char type, int length,
              int decimals) {
    std::string padded = name;
    padded.resize(11, portable ? '\0' : ' ');
    out.insert(out.end(), padded.begin(), padded.end());
    out.push_back(static_cast<unsigned char>(type));
    Put(out, 0, 4);
    out.push_back(static_cast<unsigned char>(length));
    out.push_back(static_cast<unsigned char>(decimals));
    out.insert(out.end(), 14, 0);
}

// Quotes only where needed, doubling inner quotes. With a decimal comma and a comma as delimiter,
// 1,5 has to be quoted or it would read as two fields.
std::string CsvField(const std::string& text, char delimiter) {
    if (text.find(delimiter) == std::string::npos && text.find('"') == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Every part is a complete table, with its own header and its own row count.
std::vector<unsigned char> PartBytes(const TTableShape& shape, const std::vector<int>& channels,
                                     const std::vector<TRow>& rows) {
    const bool portable = shape.Names == conversion::TFieldNames::Portable;
    const std::string timeName = portable ? "REC_TIME" : "Rec Time";
    const std::string channelName = portable ? "CH_" : "CH ";
    std::vector<unsigned char> out;
    if (shape.Format == conversion::TTableFormat::Csv) {
        std::string text = CsvField(timeName, shape.Delimiter);
        for (const int n : channels) text += shape.Delimiter + CsvField(channelName + std::to_string(n), shape.Delimiter);
        text += "\r\n";
        for (const TRow& row : rows) {
            const TRow fields = CsvFieldsOf(row, shape.DecimalComma);
            for (std::size_t f = 0; f < fields.size(); ++f)
                text += (f > 0 ? std::string(1, shape.Delimiter) : std::string()) + CsvField(fields[f], shape.Delimiter);
            text += "\r\n";
        }
        return {text.begin(), text.end()};
    }
    const std::size_t k = channels.size();
    out.push_back(0x03);
    out.push_back(103);
    out.push_back(7);
    out.push_back(22);
    Put(out, rows.size(), 4);
    // Header and record length follow the layout PlainRecords reads. Even 255 channels give only
    // 8225 and 3085, which fit two bytes.
    Put(out, 32 * (k + 2) + 1, 2);
    Put(out, 25 + 12 * k, 2);
    out.insert(out.end(), 20, 0);
    PutField(out, timeName, portable, 'C', 24, 0);
    for (const int n : channels) PutField(out, channelName + std::to_string(n), portable, 'N', 12, 4);
    out.push_back(0x0D);
    for (const TRow& row : rows) {
        // A blank flag marks the record as not deleted.
        out.push_back(' ');
        // Five blanks bring the 19 characters up to the 24 declared for the field. The value texts
        // follow as they are, so each must be exactly 12 bytes or later records would shift.
        const std::string time = row[0] + "     ";
        out.insert(out.end(), time.begin(), time.end());
        for (std::size_t f = 1; f < row.size(); ++f) out.insert(out.end(), row[f].begin(), row[f].end());
    }
    out.push_back(0x1A);
    return out;
}

}  // namespace

// The time text is copied as it stands; trimming and the decimal comma concern the values. A blank
// value becomes an empty field.
TRow CsvFieldsOf(const TRow& row, bool decimalComma) {
    TRow fields{row[0]};
    for (std::size_t f = 1; f < row.size(); ++f) {
        std::string value = Trimmed(row[f]);
        if (decimalComma)
            if (const std::size_t point = value.find('.'); point != std::string::npos) value[point] = ',';
        fields.push_back(value);
    }
    return fields;
}

// When it returns false, `rows` holds the records completed before the error.
bool ParseCsv(const std::vector<unsigned char>& bytes, char delimiter, std::vector<TRow>& rows) {
    rows.clear();
    const std::string text(bytes.begin(), bytes.end());
    std::size_t at = 0;
    // Ends only between records, so a last line without CRLF is refused. Empty input is accepted
    // and gives no rows.
    while (at < text.size()) {
        TRow row;
        for (;;) {
            std::string field;
            if (at < text.size() && text[at] == '"') {
                // Inside quotes, delimiters and line ends are plain text. A doubled quote stands
                // for one, a single quote closes the field, and input that ends before that is
                // refused.
                for (++at;; ++at) {
                    if (at == text.size()) return false;
                    if (text[at] == '"') {
                        if (at + 1 < text.size() && text[at + 1] == '"') {
                            field += '"';
                            ++at;
                            continue;
                        }
                        ++at;
                        break;
                    }
                    field += text[at];
                }
            } else {
                while (at < text.size() && text[at] != delimiter && text[at] != '\r' && text[at] != '\n') {
                    if (text[at] == '"') return false;
                    field += text[at++];
                }
            }
            row.push_back(field);
            // A delimiter promises another field, so one right before the line end yields an empty
            // last field.
            if (at < text.size() && text[at] == delimiter) {
                ++at;
                continue;
            }
            // After a closing quote too, only a delimiter or CRLF may follow. At the end of the
            // text the comparison sees nothing and fails.
            if (text.compare(at, 2, "\r\n") != 0) return false;
            at += 2;
            break;
        }
        rows.push_back(row);
    }
    return true;
}

TTableModel ModelConversion(const std::vector<unsigned char>& his, const TTableShape& shape,
                                   const std::string& tablePath) {
    TTableModel model;
    const tools::TReferenceTable plain = tools::ReferenceConversion(his);
    // Avoids reading the first byte of an empty file.
    const int n = his.empty() ? 0 : his[0];
    // The order in which the conversion looks: the file, the channels, the start, the range.
    if (plain.Fault == "cut" || plain.Fault == "channels") {
        model.Fault = plain.Fault;
        return model;
    }
    model.Channels = shape.Channels;
    // No chosen channels means all of them, numbered from 1.
    if (model.Channels.empty())
        for (int i = 1; i <= n; ++i) model.Channels.push_back(i);
    // Looking at the last number alone is enough only if the chosen channels are in ascending
    // order.
    if (!model.Channels.empty() && model.Channels.back() > n) {
        model.Fault = "no channel";
        return model;
    }
    // Comes after the channel check, so a file with a bad date that also lacks a chosen channel is
    // refused as "no channel".
    if (!plain.Fault.empty()) {
        model.Fault = plain.Fault;
        return model;
    }

    const std::vector<TRecord> records = PlainRecords(his, plain.Bytes);
    std::vector<std::size_t> kept;
    // The range includes its start and excludes its end.
    for (std::size_t k = 0; k < records.size(); ++k)
        if ((!shape.HasFrom || records[k].Second >= shape.FromSecond) && (!shape.HasTo || records[k].Second < shape.ToSecond))
            kept.push_back(k);
    const auto timeOf = [&](std::int64_t second, const std::string& plainText) {
        // The record's own text serves unless the format changes or a bucket's start, which need
        // not be the time of a record, is shown instead.
        if (!shape.IsoTime && shape.EverySeconds == 0) return plainText;
        return TextOfSecond(second, shape.IsoTime);
    };
    for (std::size_t at = 0; at < kept.size();) {
        const std::int64_t second = records[kept[at]].Second;
        std::size_t end = at + 1;
        std::int64_t shownSecond = second;
        if (shape.EverySeconds > 0) {
            // Buckets are counted from midnight, not from the first record. With 900 seconds,
            // 10:07:30 is second 36450 of the day and falls into bucket 40, shown as 10:00:00. A
            // bucket without records gives no row.
            const std::int64_t midnight = second / Day * Day;
            shownSecond = midnight + (second - midnight) / shape.EverySeconds * shape.EverySeconds;
            const auto bucketOf = [&](std::int64_t s) {
                const std::int64_t m = s / Day * Day;
                return m + (s - m) / shape.EverySeconds * shape.EverySeconds;
            };
            while (end < kept.size() && bucketOf(records[kept[end]].Second) == shownSecond) ++end;
        }
        TRow row{timeOf(shownSecond, records[kept[at]].Time)};
        for (const int number : model.Channels) {
            const auto i = static_cast<std::size_t>(number - 1);
            // Hands over the span from the bucket's first kept record to its last, which relies on
            // those records lying next to each other.
            row.push_back(shape.EverySeconds > 0 ? Aggregated(records, kept[at], kept[end - 1] + 1, i, shape.Aggregate)
                                                 : records[kept[at]].Texts[i]);
        }
        model.Rows.push_back(row);
        at = end;
    }

    if (shape.SplitRows == 0) {
        model.Parts.emplace_back(tablePath, PartBytes(shape, model.Channels, model.Rows));
        return model;
    }
    std::uint64_t part = 1;
    // The test for part 1 makes an empty result still give one table, numbered 1 and holding only
    // its header.
    for (std::size_t first = 0; first < model.Rows.size() || part == 1; first += shape.SplitRows, ++part) {
        const std::size_t end = std::min<std::size_t>(model.Rows.size(), first + shape.SplitRows);
        const std::vector<TRow> rows(model.Rows.begin() + static_cast<std::ptrdiff_t>(first),
                                     model.Rows.begin() + static_cast<std::ptrdiff_t>(end));
        model.Parts.emplace_back(PartPath(tablePath, part), PartBytes(shape, model.Channels, rows));
        // Stops once the rows are used up: 10 rows split by 4 give parts of 4, 4 and 2, and 8 rows
        // give two parts without an empty third.
        if (end == model.Rows.size()) break;
    }
    return model;
}

}  // namespace fuzz
