/*
 * Builds the list of SSH key FIDs for a new bid from the project's keys. choose_bid_ssh_keys
 * fetches the keys, puts every required key first, then add_user_keys adds either the key that
 * match_local_ssh_key finds or those picked through select_ssh_keys at a multi-select prompt.
 * add_once keeps the FID list free of repeats in insertion order, and a line on stdout reports
 * each group of keys taken.
 */
#include "cli/commands/instance/bid_ssh_keys.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/try.h"
#include "cli/api/access.h"
#include "cli/lookup/local_ssh_key.h"
#include "cli/output/menu_items.h"
#include "cli/term/error_text.h"
#include "cli/term/prompts.h"
#include "cli/term/stdio.h"

namespace qcli::commands {
namespace {

namespace models = client::models;

// Shared by an empty selection at the prompt and an empty final FID list.
constexpr const char* kNoKeyChosen = "At least one SSH key must be selected";

std::string joined_names(const std::vector<models::NewSshKeyModel>& keys) {
  std::vector<std::string> names;
  names.reserve(keys.size());
  for (const auto& key : keys) names.push_back(key.name);
  return fmt::format("{}", fmt::join(names, ", "));
}

// A linear search keeps the first position of each FID, so required keys stay ahead of the user's.
void add_once(std::vector<std::string>& fids, const std::string& fid) {
  if (std::ranges::find(fids, fid) == fids.end()) fids.push_back(fid);
}

std::vector<models::NewSshKeyModel> required_keys(const std::vector<models::NewSshKeyModel>& keys) {
  std::vector<models::NewSshKeyModel> required;
  std::ranges::copy_if(keys, std::back_inserter(required),
                       [](const models::NewSshKeyModel& key) { return key.required; });
  return required;
}

// The user's own key if one matches, else the chosen ones; appended after the required keys.
api::Task<void> add_user_keys(std::vector<std::string>& fids,
                              std::vector<models::NewSshKeyModel> keys) {
  // A local match skips the prompt; when that key is already among the required ones nothing is
  // added and nothing is printed.
  if (auto local = lookup::match_local_ssh_key(keys)) {
    if (std::ranges::find(fids, local->fid) != fids.end()) co_return CommandResult<void>{};
    fids.push_back(local->fid);
    co_return term::write_stdout(
        term::format("Using SSH key: {} (matched local key)\n", local->name));
  }
  // An empty choice arises when every key is required, and no prompt was shown; the caller keeps
  // just the required keys.
  auto chosen = co_await select_ssh_keys(std::move(keys));
  QCLI_CO_TRY(chosen);
  if (chosen->empty()) co_return CommandResult<void>{};
  for (const auto& key : *chosen) add_once(fids, key.fid);
  co_return term::write_stdout(term::format(
      "No local SSH key matched platform keys.\nUsing SSH key(s): {}\n", joined_names(*chosen)));
}

}  // namespace

api::Task<std::vector<models::NewSshKeyModel>> select_ssh_keys(
    std::vector<models::NewSshKeyModel> keys) {
  // Required keys are already in the list, so they are left out of the prompt; the prompt's
  // indices then refer to this filtered vector.
  std::erase_if(keys, [](const models::NewSshKeyModel& key) { return key.required; });
  if (keys.empty()) co_return std::vector<models::NewSshKeyModel>{};

  term::MultiSelectPrompt prompt{
      term::Literal("Select SSH key(s) to authorize"), output::ssh_key_choice_items(keys), {}};
  auto chosen = co_await term::run_multi_select_prompt(std::move(prompt));
  if (!chosen) {
    // A prompt failure keeps the prompt's own error text and adds context.
    co_return std::unexpected(CommandError(std::string(term::prompt_error_text(chosen.error())))
                                  .context("Failed to get user selection"));
  }
  if (chosen->empty()) co_return command_error(kNoKeyChosen);
  std::vector<models::NewSshKeyModel> picked;
  picked.reserve(chosen->size());
  for (const std::size_t index : *chosen) {
    // An index outside the filtered keys is refused instead of being read.
    if (index >= keys.size()) co_return command_error("Failed to get user selection");
    picked.push_back(keys[index]);
  }
  co_return picked;
}

api::Task<std::vector<std::string>> choose_bid_ssh_keys(client::ApiSettings settings,
                                                        models::ProjectModel project) {
  auto keys = co_await api::list_ssh_keys(std::move(settings), project.fid);
  QCLI_CO_TRY(keys);
  // A project without keys is refused before anything is printed.
  if (keys->empty()) {
    co_return command_error(term::error_message(
        "No SSH keys found for project '{}'. Please add SSH keys before creating instances.",
        project.name));
  }

  std::vector<std::string> fids;
  const auto required = required_keys(*keys);
  for (const auto& key : required) add_once(fids, key.fid);
  if (!required.empty()) {
    QCLI_CO_TRY(term::write_stdout(
        term::format("Including required SSH key(s): {}\n", joined_names(required))));
  }

  // The user keys go in after the required ones, so required FIDs come first in the request.
  QCLI_CO_TRY(co_await add_user_keys(fids, std::move(*keys)));
  if (fids.empty()) co_return command_error(kNoKeyChosen);
  co_return fids;
}

}  // namespace qcli::commands
