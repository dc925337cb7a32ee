#pragma once
// Writes one YAML document in block style through libyaml's emitter. The first failure is kept
// and every later call does nothing, so code that writes records reads as the document it writes
// and asks for the outcome once, at the end.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/kubeconfig/yaml_error.h"
#include "cli/kubeconfig/yaml_value.h"

namespace qcli::kubeconfig {

class YamlWriter {
 public:
  YamlWriter();
  ~YamlWriter();
  YamlWriter(const YamlWriter&) = delete;
  YamlWriter& operator=(const YamlWriter&) = delete;

  void begin_mapping();
  void end_mapping();
  void begin_sequence();
  void end_sequence();
  // A text as a literal block when it holds a line break, quoted when written plain it would read
  // back as something else, plain otherwise (libyaml quotes further where plain cannot hold it).
  void text(std::string_view text);
  // A value in its own kind; a number as its text, tagged where the text alone reads as another
  // kind of number.
  void value(const YamlValue& value);

  // Ends the document: its whole text, or the first failure.
  std::expected<std::string, YamlError> finish() &&;

 private:
  struct State;

  void node(const YamlValue& value, const std::string* tag);
  void scalar(std::string_view text, int style, const std::string* tag);
  void collection(bool is_sequence, const std::string* tag);
  void emit_next(bool initialized);
  void fail(std::string message);

  std::unique_ptr<State> state_;
  std::string output_;
  std::optional<YamlError> failure_;
};

}  // namespace qcli::kubeconfig
