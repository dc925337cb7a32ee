#pragma once
// A project of the user (GET /v2/projects).

#include <string>

namespace qcli::client::models {

struct ProjectModel {
  std::string fid;
  std::string name;
  std::string created_at;
  bool operator==(const ProjectModel&) const = default;
};

// "ProjectModel { fid: \"..\", name: \"..\", created_at: \"..\" }" with every text in quoted form.
std::string project_model_debug(const ProjectModel& project);

}  // namespace qcli::client::models
