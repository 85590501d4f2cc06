# What `cpack` makes of the install tree: a Debian package on Linux, a zip on
# Windows (the Windows installer is made from the same tree, installer.nsi).

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "${HIS2DBF_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${HIS2DBF_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert chart recorder history files into dBase III tables")
set(CPACK_PACKAGE_DESCRIPTION "\
A paperless chart recorder keeps its readings in history files (.HIS): for
each channel a run of raw readings taken at a fixed interval, with the
channel's scale. This package converts such files into dBase III tables
(.dbf) that database and spreadsheet programs open: one record per sample
time, with the date and time and the engineering value of each channel.

It holds the command-line converter his2dbf, for scripts and many files at
once, and the window program HisToDbf, which converts one file per click and
opens history files from the file manager.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt's own texts (the standard dialogs' buttons) in the user's language.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  # Directories and files as Debian wants them whatever the builder's umask.
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

include(CPack)
