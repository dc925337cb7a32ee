#pragma once
// What a scalar's text stands for when it is written plain and untagged (the YAML 1.2 core
// schema), and which texts must therefore be quoted to read back as texts.

#include <optional>
#include <string_view>

#include "cli/kubeconfig/yaml_value.h"

namespace qcli::kubeconfig {

// "", "~", "null", "Null" or "NULL".
bool is_null_form(std::string_view text);

std::optional<bool> parse_bool_form(std::string_view text);

// Decimal, "0o" octal or "0x" hexadecimal integers that fit 64 bits; otherwise the core schema's
// floating-point forms, ".inf" and ".nan" among them (a decimal integer too large for 64 bits is
// read as floating point).
std::optional<YamlNumber> parse_number_form(std::string_view text);

// The value of a plain, untagged scalar: null, boolean, number, or else the text itself.
YamlValue resolve_plain_scalar(std::string_view text);

// Whether the text written plain would read back as something other than this text, here or in the
// YAML 1.1 readers that other tools use (which also take "yes", "off", "0777", "1_000", "12:30" or
// a date as something else). Such texts are quoted.
bool needs_quotes(std::string_view text);

}  // namespace qcli::kubeconfig
