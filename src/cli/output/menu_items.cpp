#include "cli/output/menu_items.h"

#include <fmt/format.h>

#include "cli/term/control_escape.h"

#include "base/utf8.h"
#include "cli/util/unicode.h"

namespace qcli::output {

std::vector<std::string> project_menu_items(
    std::span<const client::models::ProjectModel> projects) {
  std::vector<std::string> lines;
  lines.reserve(projects.size());
  for (const auto& project : projects) {
    lines.push_back(fmt::format("{} ({})", term::escape_controls(project.name),
                                term::escape_controls(project.fid)));
  }
  return lines;
}

std::vector<std::string> status_name_items(
    std::span<const client::models::InstanceStatus> statuses) {
  std::vector<std::string> lines;
  lines.reserve(statuses.size());
  for (const auto status : statuses) {
    lines.emplace_back(client::models::instance_status_debug(status));
  }
  return lines;
}

std::string_view ssh_key_type(std::string_view public_key) {
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < public_key.size()) {  // leading white space
    std::size_t next = pos;
    if (!util::is_white_space(base::next_code_point(public_key, next))) break;
    start = pos = next;
  }
  if (start == public_key.size()) return "unknown";
  std::size_t end = start;
  while (end < public_key.size()) {
    std::size_t next = end;
    if (util::is_white_space(base::next_code_point(public_key, next))) break;
    end = next;
  }
  return public_key.substr(start, end - start);
}

std::vector<std::string> ssh_key_choice_items(
    std::span<const client::models::NewSshKeyModel> keys) {
  std::vector<std::string> lines;
  lines.reserve(keys.size());
  for (const auto& key : keys) {
    lines.push_back(fmt::format("{} ({})", term::escape_controls(key.name),
                                term::escape_controls(ssh_key_type(key.public_key))));
  }
  return lines;
}

}  // namespace qcli::output
