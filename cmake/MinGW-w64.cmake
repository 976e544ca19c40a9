# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (posix thread model:
# the win32 model has no std::thread). Libraries and headers come from the
# MinGW sysroot and from TAVO_WINDOWS_DEPS (static libpng and libjpeg built by
# scripts/build-windows.sh); programs such as juceaide stay the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${triple}-gcc-ranlib-posix CACHE FILEPATH "")

set(TAVO_WINDOWS_DEPS "" CACHE PATH "Prefix of the static image libraries built for MinGW")
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${TAVO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Only static archives: a module must load on a machine without MinGW's DLLs.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# The same JUCE modules and host tools as the Linux build.
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "")

# The C and C++ runtimes and winpthread go into each binary.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Released modules carry no symbol tables (MSVC keeps them in a separate PDB).
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")
