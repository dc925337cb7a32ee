#pragma once
// A small record of the tests' own, so the generic reading rules are checked without the service
// models, and a printer for reading errors.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "client/json/cursor.h"
#include "client/json/read_error.h"
#include "client/json/record_reader.h"

namespace qcli::client::json {

inline void PrintTo(const ReadError& e, std::ostream* os) {
  *os << "{\"" << e.message << "\", line " << e.line << ", column " << e.column << "}";
}

namespace probe {

struct Probe {
  std::string name;
  std::optional<std::int32_t> size;
  std::vector<std::string> tags;
  bool flag = false;
  bool operator==(const Probe&) const = default;
};

inline constexpr FieldShape kProbeFields[] = {
    field<&Probe::name>("name"),
    field<&Probe::size>("size"),
    field<&Probe::tags>("tags"),
    field<&Probe::flag>("flag"),
};
inline constexpr RecordShape kProbe = record_shape("Probe", kProbeFields);

inline bool read_value(Cursor& cursor, Probe& out) {
  return read_record(cursor, kProbe, &out);
}

}  // namespace probe
}  // namespace qcli::client::json
