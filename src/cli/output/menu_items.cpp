/*
 * Builds the one-line picker texts for projects, instance statuses and SSH keys, each by mapping a
 * list in order through map_each; an SSH key's text takes its type from the key's first word,
 * found by walking code points and using util::is_white_space to decide what separates words.
 */
#include "cli/output/menu_items.h"

#include "base/utf8.h"
#include "cli/output/map_each.h"
#include "cli/util/unicode.h"

namespace qcli::output {

std::vector<term::TerminalText> project_menu_items(
    std::span<const client::models::ProjectModel> projects) {
  return map_each(projects, [](const client::models::ProjectModel& project) {
    return term::format("{} ({})", project.name, project.fid);
  });
}

std::vector<term::TerminalText> status_name_items(
    std::span<const client::models::InstanceStatus> statuses) {
  return map_each(statuses, [](client::models::InstanceStatus status) {
    return term::shown(client::models::instance_status_debug(status));
  });
}

std::string_view ssh_key_type(std::string_view public_key) {
  std::size_t start = 0;
  std::size_t pos = 0;
  // `start` and `pos` move to `next` only after a white-space code point, so both stop at the
  // first code point that is not white space.
  while (pos < public_key.size()) {  // leading white space
    std::size_t next = pos;
    if (!util::is_white_space(base::next_code_point(public_key, next))) break;
    start = pos = next;
  }
  // An empty key, or one that is all white space, has no first word to show.
  if (start == public_key.size()) return "unknown";
  std::size_t end = start;
  while (end < public_key.size()) {
    std::size_t next = end;
    if (util::is_white_space(base::next_code_point(public_key, next))) break;
    end = next;
  }
  // For " ssh-ed25519 AAAA", start is 1 and end is 12, giving "ssh-ed25519"; the view points into
  // `public_key`, so it is only usable while that text lives.
  return public_key.substr(start, end - start);
}

std::vector<term::TerminalText> ssh_key_choice_items(
    std::span<const client::models::NewSshKeyModel> keys) {
  return map_each(keys, [](const client::models::NewSshKeyModel& key) {
    return term::format("{} ({})", key.name, ssh_key_type(key.public_key));
  });
}

}  // namespace qcli::output
