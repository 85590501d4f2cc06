// A compiled message catalogue (the .mo file msgfmt makes of a .po), read
// from memory: what the Windows programs look their texts up in, compiled
// into them. Standard library only, so that it is tested everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class TMessageCatalogue {
public:
    // The catalogue in `bytes`, which must outlive it (the texts it gives
    // point into them); nothing when they are not a catalogue msgfmt makes.
    static std::optional<TMessageCatalogue> Read(const unsigned char* bytes, std::size_t size);

    // The translation of `text`, or nothing.
    const char* Find(std::string_view text) const;
    // The form for `count` of the plural message whose singular is
    // `singular`, chosen by the catalogue's Plural-Forms; nothing without a
    // translation.
    const char* FindPlural(std::string_view singular, std::uint64_t count) const;

    // The header's Language ("zh_TW").
    const std::string& Language() const { return Name; }

private:
    struct TEntry {
        std::string_view Original;  // for a plural message the singular alone
        const char* Translation;    // NUL-terminated; a plural message's forms one after the other
        std::size_t TranslationSize;
    };

    std::vector<TEntry> Entries;  // sorted by Original
    std::string Name;
    std::string PluralRule = "n != 1";
    std::uint64_t PluralCount = 2;

    const TEntry* Lookup(std::string_view text) const;
};

// The value of the field `name` in a catalogue's header ("Language: zh_TW\n"
// gives "zh_TW" for "Language"); empty when it has none.
std::string HeaderField(std::string_view header, std::string_view name);

// The form number that the C expression `rule` of a Plural-Forms line
// ("plural=(n != 1);" without "plural=" and ";") gives for `count`; 0 for a
// rule it cannot read.
std::uint64_t PluralFormOf(std::string_view rule, std::uint64_t count);

// The catalogue, of `languages` ("zh_TW", "de" ...), that speaks to a
// Windows user whose interface language has the locale name `localeName`
// ("zh-TW", "de-AT"): the one of its language and region, else the one of
// its language alone. Chinese goes by script: Traditional (zh-TW, zh-HK,
// zh-MO, zh-Hant) is zh_TW, Simplified (zh-CN, zh-SG, zh-Hans) zh_CN. Empty
// (English) when none fits.
std::string CatalogueForLocale(std::string_view localeName, const std::vector<std::string>& languages);

// The catalogues compiled into a program (Windows builds; generated from
// po/*.po by the build).
struct TEmbeddedCatalogue {
    const char* Language;
    const unsigned char* Bytes;
    std::size_t Size;
};

}  // namespace base
