# Cross build for 64-bit Windows with MinGW-w64 GCC (Debian's
# g++-mingw-w64-x86-64-posix): the programs are linked statically, with
# libgcc, libstdc++ and winpthread inside, so they run on a bare Windows.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HIS2DBF_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HIS2DBF_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HIS2DBF_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${HIS2DBF_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HIS2DBF_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No link time in the programs' headers: the same sources give the same
# bytes (scripts/package).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
# Debian's libz-mingw-w64-dev has both; the static zlib keeps the programs
# free of zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
