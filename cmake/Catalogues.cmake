# The message catalogues: one po/<language>.po for each language po/LINGUAS
# names, compiled with msgfmt (which also checks each translation's %s and
# %d against its original).
# - his2dbf_compiled_catalogues(<out-var>) adds the rules that compile them
#   into ${CMAKE_BINARY_DIR}/share/locale/<language>/LC_MESSAGES/his2dbf.mo,
#   where the build tree's programs and tests find them, and sets <out-var>
#   to the list of .mo files.
# - his2dbf_embedded_catalogues(<out-var>) adds the rule that turns them into
#   one C++ source of byte arrays (host::EmbeddedCatalogues), which the
#   Windows programs are built with, and sets <out-var> to that source.
find_program(HIS2DBF_MSGFMT msgfmt REQUIRED)

set(HIS2DBF_PO_DIR ${CMAKE_CURRENT_LIST_DIR}/../po)
file(STRINGS ${HIS2DBF_PO_DIR}/LINGUAS HIS2DBF_LANGUAGES REGEX "^[^#]")
string(REGEX REPLACE "[ \t]+" ";" HIS2DBF_LANGUAGES "${HIS2DBF_LANGUAGES}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HIS2DBF_PO_DIR}/LINGUAS)

function(his2dbf_compiled_catalogues out)
  set(catalogues "")
  foreach(language IN LISTS HIS2DBF_LANGUAGES)
    set(folder ${CMAKE_BINARY_DIR}/share/locale/${language}/LC_MESSAGES)
    add_custom_command(
      OUTPUT ${folder}/his2dbf.mo
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${HIS2DBF_MSGFMT} --check -o ${folder}/his2dbf.mo ${HIS2DBF_PO_DIR}/${language}.po
      DEPENDS ${HIS2DBF_PO_DIR}/${language}.po
      COMMENT "Compiling the ${language} message catalogue"
      VERBATIM)
    list(APPEND catalogues ${folder}/his2dbf.mo)
  endforeach()
  set(${out} ${catalogues} PARENT_SCOPE)
endfunction()

function(his2dbf_embedded_catalogues out)
  his2dbf_compiled_catalogues(catalogues)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/EmbeddedCatalogues.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${source} "-DLANGUAGES=${HIS2DBF_LANGUAGES}" -DFOLDER=${CMAKE_BINARY_DIR}/share/locale
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedCatalogues.cmake
    DEPENDS ${catalogues} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedCatalogues.cmake
    COMMENT "Embedding the message catalogues"
    VERBATIM)
  set(${out} ${source} PARENT_SCOPE)
endfunction()
