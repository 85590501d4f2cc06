// The bytes of a shaped table: its head, its rows and its end, as a dBase
// III table or as CSV text. A workbook's rows are a dBase table's here, for
// its composer; its sheets are written from them (TableWorkbooks.h).
//
// The dBase table keeps the plain table's layout with the kept channels
// only ("CH 3" stays "CH 3"); portable names are "REC_TIME" and "CH_n",
// padded with zero bytes in place of spaces.
//
// The CSV text is RFC 4180 in UTF-8 (the texts are ASCII) with CRLF line
// ends: a header row of the field names as the table has them, trimmed,
// then one line per record: the time text, then each value's text without
// its padding; an empty numeric field is an empty CSV field. A field that
// holds the separator or a quote is quoted, its quotes doubled.
#pragma once

#include "TableShape.h"
#include "TimeText.h"
#include "ValueText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace conversion {

class TTableLayout {
public:
    // `numbers`: the recording numbers (from 1) of the kept channels, ascending.
    TTableLayout(const TTableShape& shape, std::vector<int> numbers);

    const std::vector<int>& ChannelNumbers() const { return Numbers; }
    bool IsCsv() const { return Csv; }
    bool IsWorkbook() const { return Workbook; }
    // The most bytes one row takes.
    std::size_t MaxRowBytes() const { return MaxRow; }
    // Header and field descriptors with the record count, or the CSV header
    // row; nothing for a workbook, which writes its own.
    std::vector<unsigned char> Head(std::uint32_t rows) const;
    // What follows the last row: 0x1A, or nothing.
    std::vector<unsigned char> End() const;

    // A writer of time texts in this table's format.
    TRowTimeText TimeTexts() const { return TRowTimeText(IsoTime); }
    // Writes one row at `out` (MaxRowBytes() of room) from its 19-byte time
    // text and the 12-byte value text of each kept channel, after which
    // `values` must have ValuesSlack bytes more to read; returns the bytes
    // written.
    static constexpr std::size_t ValuesSlack = ValueTextLength;
    std::size_t WriteRow(const char* time, const char* values, char* out) const;

private:
    // A CSV field: quoted when it holds the separator or a quote.
    char* PutCsvField(const char* text, std::size_t length, char* out) const;

    TTableShape Shape;
    std::vector<int> Numbers;
    bool Csv;
    bool Workbook;
    bool IsoTime;
    bool QuoteTimes;   // the separator may turn up in a time text
    bool QuoteValues;  // or in a value text
    std::size_t MaxRow;
};

}  // namespace conversion
