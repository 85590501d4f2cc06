# What `cpack` makes of the install tree: on Linux a Debian package for each
# component (his2dbf, and histodbf where the window is built), on Windows one
# zip of everything (the Windows installer is made from the same tree,
# installer.nsi).

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "${HIS2DBF_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${HIS2DBF_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${HIS2DBF_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

# What a recorder's history file is, for both packages' descriptions.
set(HIS2DBF_ABOUT_HISTORY_FILES "\
A paperless chart recorder keeps its readings in history files (.HIS): for
each channel a run of raw readings taken at a fixed interval, with the
channel's scale. These are converted into dBase III tables (.dbf) that
database and spreadsheet programs open: one record per sample time, with
the date and time and the engineering value of each channel.")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL his2dbf)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${HIS2DBF_DEBIAN_REVISION})
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  # Directories and files as Debian wants them whatever the builder's umask.
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  set(CPACK_DEBIAN_HIS2DBF_PACKAGE_NAME his2dbf)
  set(CPACK_DEBIAN_HIS2DBF_DESCRIPTION "convert chart recorder history files into dBase III tables
${HIS2DBF_ABOUT_HISTORY_FILES}

This package holds the command-line converter his2dbf, for scripts and many
files at once; it also shows what a history file holds and draws it as a
chart. The window program is in the package histodbf.")
  if(TARGET HisToDbf)
    list(APPEND CPACK_COMPONENTS_ALL histodbf)
    set(CPACK_DEBIAN_HISTODBF_PACKAGE_NAME histodbf)
    # Qt's own texts (the standard dialogs' buttons) in the user's language.
    set(CPACK_DEBIAN_HISTODBF_PACKAGE_RECOMMENDS qt6-translations-l10n)
    set(CPACK_DEBIAN_HISTODBF_DESCRIPTION "window program converting chart recorder history files into tables
${HIS2DBF_ABOUT_HISTORY_FILES}

This package holds the window program HisToDbf, which converts one file per
click and opens history files from the file manager, with its desktop
entry, icons and the history files' type.")
    # The documents both share are in his2dbf, of the very same version.
    set(CPACK_COMPONENT_HISTODBF_DEPENDS his2dbf)
    set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  endif()
endif()

include(CPack)
