# The fuzz build: every file of ours gets libFuzzer's coverage instrumentation, so a fuzzer is guided
# by the branches of the library code it drives and not only by its own driver. Only the fuzzers
# themselves link libFuzzer (-fsanitize=fuzzer in tests/fuzz); other programs of the tree, such as
# the unit tests, take the instrumentation's hooks from the sanitizer runtime.
if(QCLI_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QCLI_BUILD_FUZZERS needs clang (configure with CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()
