#pragma once
// A member of the user's organisation (GET /v2/me/teammates).

#include <optional>
#include <string>
#include <vector>

namespace qcli::client::models {

struct TeammateResponse {
  std::string id;
  std::string fid;  // a bid's created_by names this
  std::optional<std::string> user_name;
  std::optional<std::string> email;
  std::optional<std::string> organization_role;
  std::vector<std::string> project_ids;
  std::optional<std::string> deactivated_at;
  bool operator==(const TeammateResponse&) const = default;
};

}  // namespace qcli::client::models
