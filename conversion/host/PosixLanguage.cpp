#include "host/Language.h"

#include "base/MessageCatalogue.h"
#include "base/Translation.h"

#include <atomic>
#include <clocale>
#include <climits>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef HIS2DBF_LOCALE_DIR
#define HIS2DBF_LOCALE_DIR "/usr/local/share/locale"
#endif

namespace host {
namespace {

// Until a program asks for the user's language, texts are English whatever
// the environment says: tests and the core's callers see the same texts.
std::atomic<bool> Speaking{false};

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// share/locale beside the folder of the running program (bin/ of an install
// tree; cli/, window/qt/ or tests/ of the build tree, which puts its
// compiled catalogues into share/locale), else the install prefix's.
std::string CatalogueFolder() {
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0) {
        std::string path(program, static_cast<std::size_t>(length));
        path.erase(path.rfind('/') + 1);
        path += "../share/locale";
        if (IsFolder(path)) return path;
    }
    return HIS2DBF_LOCALE_DIR;
}

void BindCatalogues() {
    static const std::string folder = CatalogueFolder();
    ::bindtextdomain(TextDomain, folder.c_str());
    ::bind_textdomain_codeset(TextDomain, "UTF-8");
}

const char* CatalogueText(const char* text) { return Speaking ? ::dgettext(TextDomain, text) : text; }

const char* CataloguePlural(const char* singular, const char* plural, std::uint64_t count) {
    if (!Speaking) return count == 1 ? singular : plural;
    return ::dngettext(TextDomain, singular, plural, static_cast<unsigned long>(count));
}

const base::TTranslator Translator{&CatalogueText, &CataloguePlural};

}  // namespace

void StartTranslation() {
    base::UseTranslator(&Translator);
    // The messages category alone: LC_NUMERIC would change how printf
    // writes the numbers of tables, charts and --info.
    std::setlocale(LC_MESSAGES, "");
    BindCatalogues();
    Speaking = true;
}

bool UseLanguage(const std::string& language) {
    base::UseTranslator(&Translator);
    BindCatalogues();
    Speaking = true;
    if (language.empty()) return std::setlocale(LC_MESSAGES, "C") != nullptr;
    return std::setlocale(LC_MESSAGES, (language + ".UTF-8").c_str()) != nullptr && SpokenLanguage() == language;
}

std::string SpokenLanguage() {
    // The catalogue's header is the translation of the empty text.
    return Speaking ? base::HeaderField(::dgettext(TextDomain, ""), "Language") : std::string();
}

}  // namespace host
