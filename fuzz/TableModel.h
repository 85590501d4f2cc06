// What a shaped conversion of a history file should write, worked out from
// the plain reference conversion with this file's own simple code: the
// records in the range, the chosen channels, one row per bucket with its
// aggregate, each part's bytes as a dBase table or as CSV text.
#pragma once

#include "TableShape.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using TRow = std::vector<std::string>;  // the time text (19 characters), then the 12-byte value texts

struct TTableModel {
    // Why the conversion refuses the file, as the reference conversion says
    // ("cut", "channels", "date", "time", "range"), or "no channel" for a
    // chosen channel the file lacks; empty when it converts.
    std::string Fault;
    std::vector<int> Channels;  // the kept channels' numbers
    std::vector<TRow> Rows;     // of the whole table
    // Each part's path and bytes: the table alone, or its parts when split.
    std::vector<std::pair<std::string, std::vector<unsigned char>>> Parts;
};

// `tablePath` is the table's name; `his` the history file's bytes.
TTableModel ModelConversion(const std::vector<unsigned char>& his, const conversion::TTableShape& shape,
                                   const std::string& tablePath);

// The rows of CSV text, RFC 4180's quoting undone; false when the text is not
// well-formed CSV with CRLF line ends (a quote inside an unquoted field, a
// field that does not end at its closing quote, a bare CR or LF).
bool ParseCsv(const std::vector<unsigned char>& bytes, char delimiter, std::vector<TRow>& rows);

// The texts a CSV line of this row holds: the time text, then each value
// without its padding, with a decimal comma where asked for.
TRow CsvFieldsOf(const TRow& row, bool decimalComma);

}  // namespace fuzz
