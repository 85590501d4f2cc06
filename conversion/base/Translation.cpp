#include "base/Translation.h"

#include <atomic>
#include <cstddef>

namespace base {

std::string FormatText(std::string_view pattern, std::initializer_list<TTextArgument> arguments) {
    std::string text;
    text.reserve(pattern.size() + 32 * arguments.size());
    std::size_t next = 0;  // the argument a plain %s takes
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] != '%' || at + 1 == pattern.size()) {
            text += pattern[at];
            continue;
        }
        if (pattern[at + 1] == '%') {
            text += '%';
            ++at;
            continue;
        }
        // %s, %d or %N$s, %N$d.
        std::size_t end = at + 1;
        std::size_t position = 0;
        while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9')
            position = position * 10 + static_cast<std::size_t>(pattern[end++] - '0');
        const bool numbered = end > at + 1 && end < pattern.size() && pattern[end] == '$' && position > 0;
        if (numbered) ++end;
        else if (end != at + 1) end = pattern.size();  // digits without '$': not one of ours
        const std::size_t index = numbered ? position - 1 : next;
        if (end < pattern.size() && (pattern[end] == 's' || pattern[end] == 'd') && index < arguments.size()) {
            text += arguments.begin()[index].Text;
            if (!numbered) ++next;
            at = end;
            continue;
        }
        text += '%';
    }
    return text;
}

namespace {

std::atomic<const TTranslator*> InUse{nullptr};

}  // namespace

void UseTranslator(const TTranslator* translator) { InUse.store(translator, std::memory_order_release); }

const char* Translated(const char* text) {
    const TTranslator* translator = InUse.load(std::memory_order_acquire);
    return translator ? translator->Translated(text) : text;
}

const char* TranslatedPlural(const char* singular, const char* plural, std::uint64_t count) {
    const TTranslator* translator = InUse.load(std::memory_order_acquire);
    if (translator) return translator->TranslatedPlural(singular, plural, count);
    return count == 1 ? singular : plural;
}

}  // namespace base
