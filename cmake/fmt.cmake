# qcli_fmt: fmt compiled once (src/base/fmt/fmt_library.cpp) and linked statically into whatever uses it.
# The header-only target would compile fmt's implementation into every file that includes it, and
# the shared libfmt would be mapped by the module on every help text.
add_library(qcli_fmt STATIC ${PROJECT_SOURCE_DIR}/src/base/fmt/fmt_library.cpp)
target_include_directories(qcli_fmt SYSTEM PUBLIC
                           $<TARGET_PROPERTY:fmt::fmt,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_features(qcli_fmt PUBLIC cxx_std_23)
