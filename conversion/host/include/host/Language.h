// Where the texts of Tr and TrN (base/Translation.h) come from: the message
// catalogue of the user's language, in the text domain "his2dbf".
// - POSIX: the C library's gettext. The language is the locale's messages
//   category (LC_ALL, LC_MESSAGES, LANG; then LANGUAGE's list), the compiled
//   catalogues share/locale/<language>/LC_MESSAGES/his2dbf.mo beside the
//   program's folder (an install tree, or the build tree for its tests),
//   else under the install prefix.
// - Windows: the catalogues compiled into the program; the language is the
//   user's interface language.
// Nothing else of the locale changes: numbers, times and tables are written
// the same whatever the language. One implementation per host
// (PosixLanguage.cpp, WindowsLanguage.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace host {

constexpr const char* TextDomain = "his2dbf";

// Speaks the user's language from now on (the translator of
// base/Translation.h); English where no catalogue matches it. Called once
// by a program at its start.
void StartTranslation();

// For tests: speaks `language` ("zh_TW"; empty for English) whatever the
// system says. False when it cannot (POSIX: the locale <language>.UTF-8 is
// not made, or it has no catalogue); the texts are then English.
bool UseLanguage(const std::string& language);

// The language of the catalogue in use ("zh_TW"), empty for English.
std::string SpokenLanguage();

}  // namespace host
