/*
 * Derives table names from paths as text, without opening a file. The folder part is split off
 * first, so that a dot in a folder's name is not taken for an extension, and the extension then
 * ties a name to a format in both directions.
 */
#include "TableNames.h"

#include "host/Host.h"

#include <unordered_map>

namespace conversion {

namespace {

// The position of the name's extension dot, or npos when it has none.
std::size_t ExtensionDot(const std::string& path) {
    const std::size_t nameStart = host::FolderOf(path).size();
    // A dot in the folder part or at the start of the name marks no extension: "d.1/run" and
    // ".csv" have none.
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || dot <= nameStart ? std::string::npos : dot;
}

// Changes only A to Z, whatever the locale, and leaves the bytes of other characters as they are.
std::string SmallLetters(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return text;
}

}  // namespace

std::string TablePathFor(const std::string& historyPath, const std::string& folder) {
    const std::string historyFolder = host::FolderOf(historyPath);
    std::string name = historyPath.substr(historyFolder.size());
    const std::size_t dot = name.rfind('.');
    // Only the last extension goes: "a.b.HIS" gives "a.b.dbf". A leading dot stays, so ".HIS"
    // gives ".HIS.dbf" and not a bare ".dbf".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    name += ".dbf";
    if (folder.empty()) return historyFolder + name;
    return host::PathInFolder(folder, name);
}

const char* TableExtension(TTableFormat format) {
    switch (format) {
    case TTableFormat::Csv:
        return "csv";
    case TTableFormat::Xlsx:
        return "xlsx";
    case TTableFormat::Dbf:
        break;
    }
    return "dbf";
}

// Replaces only a small-letter ".dbf", the ending TablePathFor gives; "run.DBF" or "run.txt" comes
// back unchanged.
std::string TablePathInFormat(const std::string& tablePath, const TTableShape& shape) {
    const std::string dbf = ".dbf";
    if (shape.Format == TTableFormat::Dbf || tablePath.size() < dbf.size() ||
        tablePath.compare(tablePath.size() - dbf.size(), dbf.size(), dbf) != 0)
        return tablePath;
    return tablePath.substr(0, tablePath.size() - dbf.size()) + "." + TableExtension(shape.Format);
}

std::optional<TTableFormat> FormatNamedBy(const std::string& tablePath) {
    const std::size_t dot = ExtensionDot(tablePath);
    if (dot == std::string::npos) return std::nullopt;
    const std::string extension = SmallLetters(tablePath.substr(dot + 1));
    for (const TTableFormat format : {TTableFormat::Dbf, TTableFormat::Csv, TTableFormat::Xlsx})
        if (extension == TableExtension(format)) return format;
    return std::nullopt;
}

bool NamedForTheOtherFormat(const std::string& tablePath, const TTableShape& shape) {
    const std::optional<TTableFormat> named = FormatNamedBy(tablePath);
    // A name that points to no known format clashes with none.
    return named && *named != shape.Format;
}

std::string NamedForTheFormat(const std::string& tablePath, const TTableShape& shape) {
    // With no extension dot is npos, substr keeps the whole path and the extension is appended:
    // "run" becomes "run.csv".
    const std::size_t dot = ExtensionDot(tablePath);
    return tablePath.substr(0, dot) + "." + TableExtension(shape.Format);
}

std::vector<std::size_t> FirstWithTheSameTable(const std::vector<std::string>& tables) {
    std::vector<std::size_t> first(tables.size());
    std::unordered_map<std::string, std::size_t> seen;
    // try_emplace leaves an existing entry alone, so a repeated name gets the earlier index: a, b,
    // a gives 0, 1, 0.
    for (std::size_t i = 0; i < tables.size(); ++i) first[i] = seen.try_emplace(host::NameKey(tables[i]), i).first->second;
    return first;
}

}  // namespace conversion
