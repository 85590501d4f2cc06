# cmake -DOUTPUT=<source> -DLANGUAGES=<list> -DFOLDER=<share/locale> -P EmbedCatalogues.cmake
# Writes the compiled catalogues FOLDER/<language>/LC_MESSAGES/his2dbf.mo as
# byte arrays into one C++ source: host::EmbeddedCatalogues, ended by an
# entry without language.
set(arrays "")
set(entries "")
foreach(language IN LISTS LANGUAGES)
  file(READ ${FOLDER}/${language}/LC_MESSAGES/his2dbf.mo bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(REPEAT "0x..," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  string(MAKE_C_IDENTIFIER "${language}" name)
  string(APPEND arrays "const unsigned char Catalogue_${name}[] = {\n    ${bytes}\n};\n")
  string(APPEND entries "    {\"${language}\", Catalogue_${name}, sizeof Catalogue_${name}},\n")
endforeach()
file(WRITE ${OUTPUT} "\
// Made by cmake/EmbedCatalogues.cmake from po/*.po; not to be edited.
#include \"base/MessageCatalogue.h\"

namespace host {
namespace {

${arrays}
}  // namespace

extern const base::TEmbeddedCatalogue EmbeddedCatalogues[];
const base::TEmbeddedCatalogue EmbeddedCatalogues[] = {
${entries}    {nullptr, nullptr, 0},
};

}  // namespace host
")
