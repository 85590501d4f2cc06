// The texts the user reads, in the user's language. Tr("...") and
// TrN("...", "...", n) mark a text for the message catalogue (po/, whose
// template scripts/update-po extracts from the sources) and give it in the
// language host/Language.h chose: English, the text as written here, until
// a program calls host::StartTranslation.
//
// A text's %s and %d take the arguments in order (strings, or integers
// written in plain decimal digits in every language); a translation may
// take them in another order as %1$s, %2$s ...; %% is a percent sign. Texts
// that stored tables, scripts or habits rely on never go through here.
#pragma once

#include "host/Language.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace host {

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

}  // namespace host

template <class... TArguments> std::string Tr(const char* text, const TArguments&... arguments) {
    return host::FormatText(host::Translated(text), {host::TTextArgument(arguments)...});
}

// The form of `singular` or `plural` that the language takes for `count`.
template <class... TArguments>
std::string TrN(const char* singular, const char* plural, std::uint64_t count, const TArguments&... arguments) {
    return host::FormatText(host::TranslatedPlural(singular, plural, count), {host::TTextArgument(arguments)...});
}
