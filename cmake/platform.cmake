# Platform differences live in pairs of files: foo_linux.cpp (Linux-only calls) beside foo_posix.cpp
# (what POSIX and macOS offer). Linux builds the first of each pair, other systems the second;
# QCLI_PORTABLE builds the second on Linux too, so the path macOS takes is built and tested here.
option(QCLI_PORTABLE "Build the POSIX counterparts of the Linux-only calls" OFF)
if(QCLI_PORTABLE OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(QCLI_PLATFORM_LEFT_OUT "_linux\\.cpp$")
else()
  set(QCLI_PLATFORM_LEFT_OUT "_posix\\.cpp$")
endif()

# Drops from the list `var` the files of the platform not built.
function(qcli_platform_sources var)
  set(kept ${${var}})
  list(FILTER kept EXCLUDE REGEX ${QCLI_PLATFORM_LEFT_OUT})
  set(${var} ${kept} PARENT_SCOPE)
endfunction()
