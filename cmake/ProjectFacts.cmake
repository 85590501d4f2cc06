# What the programs, their packages and the desktop say about the product,
# each fact stated once here. Included by the top-level CMakeLists.txt.

# The version that --version, the about box and the workbooks' properties
# give, from project(VERSION) alone: a source that shows it links
# his2dbf_version and reads HIS2DBF_VERSION.
add_library(his2dbf_version INTERFACE)
target_compile_definitions(his2dbf_version INTERFACE HIS2DBF_VERSION="${PROJECT_VERSION}")

# Who makes it: the packages' vendor, the Windows programs' company and the
# installer's publisher.
set(HIS2DBF_PUBLISHER "The his2dbf developers")
# The copyright notice exactly as LICENSE states it ("Copyright (c) YEARS
# HOLDERS"), and its years and holders alone (HIS2DBF_COPYRIGHT), as the
# Debian copyright file takes them.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE HIS2DBF_COPYRIGHT_NOTICE REGEX "^Copyright \\(c\\) " LIMIT_COUNT 1)
if(NOT HIS2DBF_COPYRIGHT_NOTICE)
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\"")
endif()
string(REGEX REPLACE "^Copyright \\(c\\) " "" HIS2DBF_COPYRIGHT "${HIS2DBF_COPYRIGHT_NOTICE}")
# The product's one name where Windows shows it: the Start menu, the Apps
# list, the installer and the programs' properties. It is the window's
# program, which is what a Windows user starts.
set(HIS2DBF_DISPLAY_NAME HisToDbf)
# The window program's identity on the Linux desktop: its desktop entry and
# metainfo are named after it, and the window says it is that entry's.
set(HIS2DBF_APP_ID io.github.his2dbf.histodbf)
set(HIS2DBF_HOMEPAGE https://github.com/his2dbf/his2dbf)
# Where the README's pictures (docs/) are published, for the metainfo.
set(HIS2DBF_SCREENSHOTS https://raw.githubusercontent.com/his2dbf/his2dbf/main/docs)
# The history files' type, and the name of its icon (the type with "-" for
# "/", as desktops look it up).
set(HIS2DBF_MIME_TYPE application/x-recorder-history)
string(REPLACE / - HIS2DBF_MIME_ICON_NAME ${HIS2DBF_MIME_TYPE})
