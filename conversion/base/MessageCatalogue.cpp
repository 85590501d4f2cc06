/*
 * Reads a gettext .mo catalogue from memory, answers lookups of single and plural messages, and
 * picks the catalogue that suits a locale name. Reading bounds-checks the strings, sorts the
 * entries and only then looks up the header entry, whose fields give the language and the plural
 * rule. A plural lookup evaluates that rule for its count and steps through the stored forms.
 * Entries point into the caller's bytes, so those must stay alive and unchanged while the
 * catalogue or a returned text is in use.
 */
#include "base/MessageCatalogue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace base {
namespace {

// The .mo layout: a magic number (in the byte order of the machine that
// wrote it), the revision, the number of messages N, then the offsets of
// two tables of N (length, offset) pairs, the originals' and the
// translations'. Each string is followed by a NUL that its length leaves
// out; a plural message's original is "singular\0plural" and its
// translation the forms separated by NULs.
constexpr std::uint32_t Magic = 0x950412de;

class TReader {
public:
    TReader(const unsigned char* bytes, std::size_t size, bool swapped) : Bytes(bytes), Size(size), Swapped(swapped) {}

    // Offsets are 64-bit so that table + 8 × index + 4 cannot wrap at 32 bits. Testing offset >
    // Size first keeps the subtraction from wrapping: with Size 28, offset 26 leaves 2 bytes, too
    // few for a word.
    bool Word(std::uint64_t offset, std::uint32_t& word) const {
        if (offset > Size || Size - offset < 4) return false;
        const unsigned char* p = Bytes + offset;
        // Put together byte by byte, so neither the machine's byte order nor the alignment of the
        // offset matters. Swapped means the most significant byte comes first.
        word = Swapped ? std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]
                       : std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
        return true;
    }

    // The string of entry `index` of the table at `table`, with its NUL.
    bool String(std::uint32_t table, std::uint32_t index, const char*& text, std::size_t& length) const {
        std::uint32_t size = 0, offset = 0;
        if (!Word(std::uint64_t{table} + 8 * std::uint64_t{index}, size) ||
            !Word(std::uint64_t{table} + 8 * std::uint64_t{index} + 4, offset))
            return false;
        // The <= leaves room for the closing NUL: with Size 100 and offset 90, length 9 passes and
        // its NUL is byte 99, while length 10 fails. Later strlen calls rely on this NUL to stop
        // inside the buffer.
        if (offset > Size || Size - offset <= size || Bytes[std::uint64_t{offset} + size] != '\0') return false;
        text = reinterpret_cast<const char*>(Bytes + offset);
        length = size;
        return true;
    }

private:
    const unsigned char* Bytes;
    std::size_t Size;
    bool Swapped;
};

// A Plural-Forms expression: C's ?:, ||, &&, ==, !=, <, >, <=, >=, +, -,
// *, /, %, ! and parentheses over n and unsigned numbers.
class TPluralRule {
public:
    TPluralRule(std::string_view rule, std::uint64_t n) : Rule(rule), N(n) {}

    // Parses and computes in one pass, one method per precedence level, each calling the next
    // tighter one. Leftover text such as the "1" in "n 1" makes the rule fail. At is not reset, so
    // an object serves for one evaluation.
    bool Evaluate(std::uint64_t& value) {
        value = Conditional();
        Skip();
        return Good && At == Rule.size();
    }

private:
    std::string_view Rule;
    std::uint64_t N;
    std::size_t At = 0;
    // Once false it stays false; parsing runs on with dummy values and Evaluate reports the
    // failure at the end.
    bool Good = true;

    void Skip() {
        while (At < Rule.size() && (Rule[At] == ' ' || Rule[At] == '\t' || Rule[At] == '\n')) ++At;
    }
    // Moves past the token only when it matches; otherwise just the blanks before it are consumed,
    // so callers can try one operator after another.
    bool Take(std::string_view token) {
        Skip();
        if (Rule.substr(At, token.size()) != token) return false;
        // "<" and "=" are not the start of "<=" and "==".
        if (token.size() == 1 && (token == "<" || token == ">" || token == "!") && At + 1 < Rule.size() &&
            Rule[At + 1] == '=')
            return false;
        At += token.size();
        return true;
    }

    // Both arms are parsed whatever the condition, since parsing is what moves At. The recursion
    // groups to the right: for n = 2, "n==1 ? 0 : n==2 ? 1 : 2" takes the outer third operand,
    // itself a conditional, and gives 1.
    std::uint64_t Conditional() {
        const std::uint64_t condition = Or();
        if (!Take("?")) return condition;
        const std::uint64_t yes = Conditional();
        if (!Take(":")) Good = false;
        const std::uint64_t no = Conditional();
        return condition != 0 ? yes : no;
    }
    // The right operand comes first and is joined with | rather than ||, because a short circuit
    // would leave its text unread. And() does the same with &.
    std::uint64_t Or() {
        std::uint64_t value = And();
        while (Take("||")) value = (And() != 0) | (value != 0);
        return value;
    }
    std::uint64_t And() {
        std::uint64_t value = Equality();
        while (Take("&&")) value = (Equality() != 0) & (value != 0);
        return value;
    }
    std::uint64_t Equality() {
        std::uint64_t value = Relation();
        for (;;) {
            if (Take("==")) value = value == Relation();
            else if (Take("!=")) value = value != Relation();
            else return value;
        }
    }
    std::uint64_t Relation() {
        std::uint64_t value = Sum();
        for (;;) {
            if (Take("<=")) value = value <= Sum();
            else if (Take(">=")) value = value >= Sum();
            else if (Take("<")) value = value < Sum();
            else if (Take(">")) value = value > Sum();
            else return value;
        }
    }
    // Arithmetic is unsigned and wraps: "n-1" for n = 0 gives 2^64 - 1, which FindPlural then
    // turns into form 0 unless PluralCount is larger still.
    std::uint64_t Sum() {
        std::uint64_t value = Product();
        for (;;) {
            if (Take("+")) value += Product();
            else if (Take("-")) value -= Product();
            else return value;
        }
    }
    std::uint64_t Product() {
        std::uint64_t value = Unary();
        for (;;) {
            if (Take("*")) {
                value *= Unary();
            } else if (Take("/") || Take("%")) {
                // Take has just stepped over the operator, so it is the character before At; it
                // must be read before Unary() moves At on.
                const bool remainder = Rule[At - 1] == '%';
                const std::uint64_t divisor = Unary();
                if (divisor == 0) {
                    Good = false;
                    return 0;
                }
                value = remainder ? value % divisor : value / divisor;
            } else {
                return value;
            }
        }
    }
    std::uint64_t Unary() {
        if (Take("!")) return Unary() == 0;
        if (Take("(")) {
            const std::uint64_t value = Conditional();
            if (!Take(")")) Good = false;
            return value;
        }
        Skip();
        if (At < Rule.size() && Rule[At] == 'n') {
            ++At;
            return N;
        }
        if (At < Rule.size() && Rule[At] >= '0' && Rule[At] <= '9') {
            std::uint64_t value = 0;
            while (At < Rule.size() && Rule[At] >= '0' && Rule[At] <= '9') value = value * 10 + static_cast<std::uint64_t>(Rule[At++] - '0');
            return value;
        }
        // Neither a number, n, "!" nor "(": an empty rule or a missing operand ends up here.
        Good = false;
        return 0;
    }
};

}  // namespace

std::optional<TMessageCatalogue> TMessageCatalogue::Read(const unsigned char* bytes, std::size_t size) {
    if (size < 28) return std::nullopt;
    // The first byte of the magic number tells the order: 0x95 comes first only when the most
    // significant byte does. The full number is checked through the reader below.
    const bool swapped = bytes[0] == 0x95;
    const TReader reader(bytes, size, swapped);
    std::uint32_t magic = 0, revision = 0, count = 0, originals = 0, translations = 0;
    // The upper half of the revision is its major number; 0 and 1 are accepted, with any minor
    // number.
    if (!reader.Word(0, magic) || magic != Magic || !reader.Word(4, revision) || (revision >> 16) > 1 ||
        !reader.Word(8, count) || !reader.Word(12, originals) || !reader.Word(16, translations))
        return std::nullopt;
    TMessageCatalogue catalogue;
    catalogue.Entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* original = nullptr;
        const char* translation = nullptr;
        std::size_t originalSize = 0, translationSize = 0;
        if (!reader.String(originals, i, original, originalSize) ||
            !reader.String(translations, i, translation, translationSize))
            return std::nullopt;
        // The view made from a bare pointer ends at the first NUL, so a plural message is keyed by
        // its singular alone. The translation keeps its full size, which FindPlural needs to find
        // the later forms.
        catalogue.Entries.push_back({std::string_view(original), translation, translationSize});
    }
    // Lookup's binary search needs this order; the order in the file is not relied on.
    std::sort(catalogue.Entries.begin(), catalogue.Entries.end(),
              [](const TEntry& a, const TEntry& b) { return a.Original < b.Original; });

    // The header is the translation of the empty original. It is fetched with Lookup because Find
    // refuses empty text.
    if (const TEntry* header = catalogue.Lookup("")) {
        const std::string_view fields(header->Translation, header->TranslationSize);
        catalogue.Name = HeaderField(fields, "Language");
        const std::string forms = HeaderField(fields, "Plural-Forms");
        // "nplurals=1; plural=0;"
        const std::size_t plurals = forms.find("nplurals=");
        const std::size_t rule = forms.find("plural=", plurals == std::string::npos ? 0 : plurals + 9);
        if (plurals != std::string::npos && rule != std::string::npos) {
            catalogue.PluralCount = std::strtoull(forms.c_str() + plurals + 9, nullptr, 10);
            const std::size_t end = forms.find(';', rule);
            // For "nplurals=2; plural=n != 1;" rule is 12 and end is 25, so 6 characters from 19
            // on are kept: "n != 1". Without a semicolon the rest of the field is taken.
            catalogue.PluralRule = forms.substr(rule + 7, end == std::string::npos ? std::string::npos : end - rule - 7);
        }
    }
    return catalogue;
}

const TMessageCatalogue::TEntry* TMessageCatalogue::Lookup(std::string_view text) const {
    const auto found = std::lower_bound(Entries.begin(), Entries.end(), text,
                                        [](const TEntry& entry, std::string_view key) { return entry.Original < key; });
    return found != Entries.end() && found->Original == text ? &*found : nullptr;
}

// Empty text gives null, so the header never appears as a translation.
const char* TMessageCatalogue::Find(std::string_view text) const {
    const TEntry* entry = text.empty() ? nullptr : Lookup(text);
    return entry ? entry->Translation : nullptr;
}

const char* TMessageCatalogue::FindPlural(std::string_view singular, std::uint64_t count) const {
    const TEntry* entry = singular.empty() ? nullptr : Lookup(singular);
    if (!entry) return nullptr;
    std::uint64_t form = PluralFormOf(PluralRule, count);
    // A form beyond the declared count falls back to the first, as does a rule that cannot be
    // evaluated, for which PluralFormOf gives 0.
    if (form >= PluralCount) form = 0;
    // The forms one after the other, each ended by a NUL.
    const char* text = entry->Translation;
    const char* const end = text + entry->TranslationSize;
    // Each step skips one form and its NUL: in "Tag\0Tage", size 8, form 1 starts at 4. If there
    // are too few forms, text reaches or passes end and the first form is returned instead.
    for (; form > 0 && text < end; --form) text += std::strlen(text) + 1;
    return text < end ? text : entry->Translation;
}

std::string HeaderField(std::string_view header, std::string_view name) {
    for (std::size_t line = 0; line < header.size();) {
        std::size_t end = header.find('\n', line);
        if (end == std::string_view::npos) end = header.size();
        const std::string_view field = header.substr(line, end - line);
        // The name must be followed directly by the colon, so "Language" does not match a
        // "Language-Team:" line. The size test keeps field[name.size()] in range.
        if (field.size() > name.size() && field.substr(0, name.size()) == name && field[name.size()] == ':') {
            std::string_view value = field.substr(name.size() + 1);
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
            return std::string(value);
        }
        line = end + 1;
    }
    return {};
}

// Evaluate stores a value even when it fails, so the result is used only on success.
std::uint64_t PluralFormOf(std::string_view rule, std::uint64_t count) {
    std::uint64_t form = 0;
    return TPluralRule(rule, count).Evaluate(form) ? form : 0;
}

// Returns an entry of `languages`, which are spelled with an underscore as in "zh_TW", or an empty
// string when none suits.
std::string CatalogueForLocale(std::string_view localeName, const std::vector<std::string>& languages) {
    // "zh-Hant-TW" and "zh-TW" alike: language, then script or region.
    std::string name(localeName);
    std::replace(name.begin(), name.end(), '_', '-');
    const std::string language = name.substr(0, name.find('-'));
    const auto has = [&](const std::string& wanted) {
        return std::find(languages.begin(), languages.end(), wanted) != languages.end();
    };
    // Chinese is chosen by script: "zh-Hant" and "zh-HK" lead to "zh_TW", "zh" and "zh-SG" to
    // "zh_CN". If the wanted one is absent, the other script is not offered in its place.
    if (language == "zh") {
        const bool traditional = name.find("-Hant") != std::string::npos || name.ends_with("-TW") ||
                                 name.ends_with("-HK") || name.ends_with("-MO");
        const std::string wanted = traditional ? "zh_TW" : "zh_CN";
        return has(wanted) ? wanted : std::string();
    }
    // The last part counts as the region, so a script in between is dropped: "sr-Latn-RS" tries
    // "sr_RS", then "sr".
    const std::size_t region = name.rfind('-');
    if (region != std::string::npos) {
        const std::string full = language + "_" + name.substr(region + 1);
        if (has(full)) return full;
    }
    return has(language) ? language : std::string();
}

}  // namespace base
