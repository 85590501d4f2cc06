// The texts the user reads, in the user's language. Tr("...") and
// TrN("...", "...", n) mark a text for the message catalogue (po/, whose
// template scripts/update-po extracts from the sources) and give it in the
// language of the translator in use: English, the text as written here,
// until the host sets one (host::StartTranslation, host/Language.h).
//
// A text's %s and %d take the arguments in order (strings, or integers
// written in plain decimal digits in every language); a translation may
// take them in another order as %1$s, %2$s ...; %% is a percent sign. Texts
// that stored tables, scripts or habits rely on never go through here.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace base {

// One argument of a text, as the text shows it.
class TTextArgument {
public:
    TTextArgument(const std::string& text) : Text(text) {}
    TTextArgument(std::string_view text) : Text(text) {}
    TTextArgument(const char* text) : Text(text) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    TTextArgument(T number) : Text(std::to_string(number)) {}

    std::string Text;
};

// `pattern` with its %s, %d, %N$s, %N$d and %% replaced as described above.
// A directive without an argument is left as it stands.
std::string FormatText(std::string_view pattern, std::initializer_list<TTextArgument> arguments);

// Where the translations come from: the message catalogue of the user's
// language, which only the host can find.
struct TTranslator {
    // The translation of `text`, or `text` itself where there is none.
    const char* (*Translated)(const char* text);
    // The form for `count` of `singular`/`plural`; without a translation
    // `singular` for 1 and `plural` for any other count.
    const char* (*TranslatedPlural)(const char* singular, const char* plural, std::uint64_t count);
};
// From now on the texts come from `translator` (which must outlive its
// use); nullptr: English again. Set while no other thread asks for a text.
void UseTranslator(const TTranslator* translator);

const char* Translated(const char* text);
const char* TranslatedPlural(const char* singular, const char* plural, std::uint64_t count);

}  // namespace base

template <class... TArguments> std::string Tr(const char* text, const TArguments&... arguments) {
    return base::FormatText(base::Translated(text), {base::TTextArgument(arguments)...});
}

// The form of `singular` or `plural` that the language takes for `count`.
template <class... TArguments>
std::string TrN(const char* singular, const char* plural, std::uint64_t count, const TArguments&... arguments) {
    return base::FormatText(base::TranslatedPlural(singular, plural, count), {base::TTextArgument(arguments)...});
}
