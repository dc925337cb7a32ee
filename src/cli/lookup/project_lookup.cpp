/*
 * Picks the project a command works in from the account's full project list. An empty account
 * fails before the query is even looked at. A query filters the list in place by name or FID and
 * must leave exactly one project. Without a query, a sole project is taken as is; otherwise the
 * user chooses.
 */
#include "cli/lookup/project_lookup.h"

#include <utility>
#include <vector>

#include "base/try.h"
#include "cli/output/menu_items.h"
#include "cli/term/error_text.h"

namespace qcli::lookup {
namespace {

using client::models::ProjectModel;

CommandResult<ProjectModel> project_by_query(std::vector<ProjectModel>& projects,
                                             const std::string& query) {
  std::erase_if(projects, [&](const ProjectModel& project) {
    // A project stays if either its name or its FID equals the query, so a name equal to another
    // project's FID makes two matches.
    return project.name != query && project.fid != query;
  });
  if (projects.empty()) return command_error(term::error_message("Project '{}' not found", query));
  // Ambiguity is an error rather than a prompt, even when a chooser is available.
  if (projects.size() > 1) {
    return command_error(
        term::error_message("Multiple projects match '{}', use FID to disambiguate", query));
  }
  return std::move(projects.front());
}

}  // namespace

api::Task<ProjectModel> resolve_project(client::ApiSettings settings,
                                        std::optional<std::string> query, Chooser choose) {
  auto projects = co_await api::list_projects(std::move(settings));
  QCLI_CO_TRY(projects);
  if (projects->empty()) co_return command_error("No projects found for this account");
  if (query) co_return project_by_query(*projects, *query);
  // One project needs no prompt.
  if (projects->size() == 1) co_return std::move(projects->front());

  // The menu is built from the same vector, so the chosen index maps back to it.
  auto chosen =
      co_await choose_one(choose, "Select project", output::project_menu_items(*projects));
  QCLI_CO_TRY(chosen);
  co_return std::move((*projects)[*chosen]);
}

}  // namespace qcli::lookup
