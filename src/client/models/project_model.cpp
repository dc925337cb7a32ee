/*
 * Builds a project's one-line debug text, appending each member through base::append_quoted
 * between fixed labels, in declaration order.
 */
#include "client/models/project_model.h"

#include "base/quoted.h"

namespace qcli::client::models {

std::string project_model_debug(const ProjectModel& project) {
  std::string out = "ProjectModel { fid: ";
  base::append_quoted(out, project.fid);
  out += ", name: ";
  base::append_quoted(out, project.name);
  out += ", created_at: ";
  base::append_quoted(out, project.created_at);
  out += " }";
  return out;
}

}  // namespace qcli::client::models
