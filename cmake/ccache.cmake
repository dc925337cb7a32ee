# Compiles through ccache when it is installed, so a second tree or a fresh clone of the same sources
# reuses the objects of the first. An explicit launcher (-DCMAKE_CXX_COMPILER_LAUNCHER=..., empty to
# turn it off, or the variable of the same name in the environment) takes precedence.
if(NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
  find_program(QCLI_CCACHE ccache)
  if(QCLI_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${QCLI_CCACHE})
  endif()
endif()
