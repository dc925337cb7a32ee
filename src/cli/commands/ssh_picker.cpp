// `ssh` without a bid name: every project's instances in one picker, newest first, old
// unavailable ones behind a toggle; the chosen running instance gets the login.

#include "cli/commands/ssh_picker.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/log.h"
#include "base/try.h"
#include "cli/api/access.h"
#include "cli/api/fan_out.h"
#include "cli/commands/ssh_exec.h"
#include "cli/lookup/chooser.h"
#include "cli/output/menu_items.h"
#include "cli/output/ssh_picker_output.h"
#include "cli/term/stdio.h"

namespace qcli::commands {
namespace {

namespace models = client::models;
using output::SshPickerEntry;

constexpr const char* kLogTarget = "_qcli::commands::ssh";
constexpr term::Literal kTitle =
    "Select instance to SSH into (unavailable instances cannot be selected)";

// "[ProjectModel { fid: \"..\", ... }, ...]": the projects as a developer would inspect them.
term::TerminalText found_projects_line(const std::vector<models::ProjectModel>& projects) {
  std::vector<std::string> shown;
  shown.reserve(projects.size());
  for (const auto& project : projects) shown.push_back(models::project_model_debug(project));
  return term::format("Found projects: [{}]\n", fmt::format("{}", fmt::join(shown, ", ")));
}

term::TerminalText fetching_lines(const std::vector<models::ProjectModel>& projects) {
  term::TerminalText text;
  for (const auto& project : projects) {
    text += term::format("Fetching instances for project: {}\n", project.fid);
  }
  text += term::format("Created {} fetch tasks\n", projects.size());
  return text;
}

// The statuses left out are of interest only to someone debugging an empty picker.
void note_dropped(const output::DroppedStatuses& dropped) {
  if (dropped.empty() || !log::enabled(log::Level::Debug)) return;
  const std::vector<models::InstanceStatus> statuses(dropped.begin(), dropped.end());
  log::emit(log::Level::Debug, kLogTarget,
            fmt::format("Filtered out instances with statuses: {}",
                        term::join(output::status_name_items(statuses), ", ").view()));
}

term::TerminalText refusal_line(const models::InstanceModel& instance) {
  return term::format(
      "\u26a0 Cannot SSH into instance '{}' with status '{}'. Please select a running instance.\n",
      instance.name, models::instance_status_debug(instance.status));
}

// The position of the running entry the user picks; the toggle line and unavailable entries
// show the picker again.
api::Task<std::size_t> pick_running(const std::vector<SshPickerEntry>& entries,
                                    const fetched::InstanceTypeMap& types) {
  const auto now = std::chrono::system_clock::now();
  const auto stale = output::stale_record_indices(entries, now - output::kStaleAge);
  const lookup::Chooser choose = lookup::terminal_chooser();
  bool show_old = false;
  for (;;) {
    auto view = output::ssh_picker_view(entries, stale, show_old, types, now);
    term::TerminalText title = kTitle;
    auto chosen = co_await lookup::choose_one(choose, std::move(title), view.lines);
    QCLI_CO_TRY(chosen);
    if (view.is_toggle(*chosen)) {
      show_old = !show_old;
      continue;
    }
    const std::size_t position = view.positions[*chosen];
    if (entries[position].selectable) co_return position;
    QCLI_CO_TRY(term::write_stdout(refusal_line(entries[position].instance)));
  }
}

// The chosen entry: the only one when it is the only one and running, else the user's pick.
api::Task<std::size_t> choose_entry(const std::vector<SshPickerEntry>& entries,
                                    const fetched::InstanceTypeMap& types) {
  if (entries.size() == 1 && entries.front().selectable) {
    const auto line = term::format("Found 1 running instance: {}\n", entries.front().instance.name);
    QCLI_CO_TRY(term::write_stdout(line));
    co_return 0;
  }
  const auto running = std::ranges::count_if(entries, &SshPickerEntry::selectable);
  const auto line = term::format("Found {} instances ({} running)\n", entries.size(), running);
  QCLI_CO_TRY(term::write_stdout(line));
  co_return co_await pick_running(entries, types);
}

// Every project's instances, fetched all at once, in project order.
api::Task<std::vector<std::vector<fetched::InstanceEntry>>> fetch_all_instances(
    const client::ApiSettings& settings, const std::vector<models::ProjectModel>& projects) {
  auto requests = api::per_project_instance_futures(settings, projects);
  QCLI_CO_TRY(term::write_stdout(fetching_lines(projects)));
  auto per_project = co_await api::fetch_instances_all_projects(std::move(requests));
  QCLI_CO_TRY(per_project);
  const auto done =
      term::format("Successfully fetched instances from {} projects\n", projects.size());
  QCLI_CO_TRY(term::write_stdout(done));
  co_return std::move(*per_project);
}

// The picked instance has no bid of its own here: the refusal of its destination names it.
CommandResult<void> login_to(const models::InstanceModel& instance, bool show) {
  auto host = destination_host(instance.ssh_destination,
                               term::format("Instance '{}' has an SSH destination", instance.name));
  QCLI_TRY(host);
  return exec_ssh_to_instance(*host, 0, 1, show);
}

}  // namespace

api::Task<void> ssh_picker_path(const client::ApiSettings& settings, bool show) {
  QCLI_CO_TRY(term::write_stdout("Fetching all running instances...\n"));
  auto projects = co_await api::list_projects(settings);
  QCLI_CO_TRY(projects);
  QCLI_CO_TRY(term::write_stdout(found_projects_line(*projects)));
  auto types = co_await api::list_instance_types(settings);
  QCLI_CO_TRY(types);

  auto per_project = co_await fetch_all_instances(settings, *projects);
  QCLI_CO_TRY(per_project);
  auto candidates = output::ssh_picker_candidates(std::move(*per_project));
  note_dropped(candidates.dropped);
  if (candidates.entries.empty()) co_return command_error("No instances found");

  auto chosen = co_await choose_entry(candidates.entries, *types);
  QCLI_CO_TRY(chosen);
  co_return login_to(candidates.entries[*chosen].instance, show);
}

}  // namespace qcli::commands
