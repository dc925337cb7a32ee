#pragma once
// The parsers of typed argument values: `--state`, `--max-price-per-hour`, the 32-bit integers and
// `--num-instances`.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "cli/args/records.h"
#include "cli/args/usage_error.h"

namespace qcli::args {

// Exact, case-sensitive match of the ten names; otherwise the invalid-value error naming
// `arg_display`, with the possible values and the most similar one.
std::expected<StatusFilter, UsageError> parse_status_filter(std::string_view text,
                                                            std::string_view arg_display);

// A decimal float after at most one leading "$"; the error is the refusal's reason.
std::expected<double, std::string> parse_price(std::string_view text);

// A price that can be asked for: as parse_price, but only a finite amount of at least 0 (a
// negative zero is 0), since anything else would be sent as "$NaN", "$inf" or "$-1.00".
std::expected<double, std::string> parse_price_limit(std::string_view text);

// A decimal integer in the signed 32-bit range; the error is the refusal's reason.
std::expected<std::int32_t, std::string> parse_i32(std::string_view text);

// As parse_i32, but at least 1: a number of things to create.
std::expected<std::int32_t, std::string> parse_count(std::string_view text);

}  // namespace qcli::args
