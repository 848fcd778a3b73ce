# What both mingw-w64 toolchain files share; TOLVEK_MINGW_TRIPLET names the target.
# Debian's compilers come in two thread models: the win32 one needs no winpthread DLL and is
# the default alternative; the -posix one would be chosen only for std::thread, which the
# program does not use.
set(CMAKE_SYSTEM_NAME Windows)
if(TOLVEK_MINGW_TRIPLET MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86)
endif()
set(CMAKE_C_COMPILER ${TOLVEK_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TOLVEK_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${TOLVEK_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TOLVEK_MINGW_TRIPLET})
# Programs from the build machine, headers and libraries from the target's root only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
