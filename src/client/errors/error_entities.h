#pragma once
// The error entity of each endpoint operation: one type per operation, all built from one template.
// Entities whose operation validates its input can be Status422; every entity can be UnknownValue.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "client/errors/entity_variants.h"
#include "client/errors/error_rendering.h"

namespace qcli::client {

template <std::size_t N>
struct EntityName {
  constexpr EntityName(const char (&name)[N]) { std::copy_n(name, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
  char text[N];
};

template <EntityName Name, bool WithStatus422>
struct ErrorEntity {
  static constexpr std::string_view name = Name.view();
  static constexpr bool has_status422 = WithStatus422;
  using Variants = std::conditional_t<WithStatus422, std::variant<Status422, UnknownValue>,
                                      std::variant<UnknownValue>>;
  Variants value;
  bool operator==(const ErrorEntity&) const = default;
};

// clang-format off
using GetProjectsV2ProjectsGetError = ErrorEntity<"GetProjectsV2ProjectsGetError", false>;
using GetSshKeysV2SshKeysGetError = ErrorEntity<"GetSshKeysV2SshKeysGetError", true>;
using GetInstancesV2InstancesGetError = ErrorEntity<"GetInstancesV2InstancesGetError", true>;
using GetKubernetesClusterV2KubernetesClustersClusterFidGetError =
    ErrorEntity<"GetKubernetesClusterV2KubernetesClustersClusterFidGetError", true>;
using GetKubernetesClustersV2KubernetesClustersGetError =
    ErrorEntity<"GetKubernetesClustersV2KubernetesClustersGetError", true>;
using GetMyTeammatesV2MeTeammatesGetError = ErrorEntity<"GetMyTeammatesV2MeTeammatesGetError", false>;
using GetInstanceTypesV2InstanceTypesGetError =
    ErrorEntity<"GetInstanceTypesV2InstanceTypesGetError", false>;
using CreateBidV2SpotBidsPostError = ErrorEntity<"CreateBidV2SpotBidsPostError", true>;
using GetAuctionsV2SpotAvailabilityGetError =
    ErrorEntity<"GetAuctionsV2SpotAvailabilityGetError", false>;
using GetBidV2SpotBidsBidFidGetError = ErrorEntity<"GetBidV2SpotBidsBidFidGetError", true>;
using GetBidsV2SpotBidsGetError = ErrorEntity<"GetBidsV2SpotBidsGetError", true>;
using CancelBidV2SpotBidsBidFidDeleteError =
    ErrorEntity<"CancelBidV2SpotBidsBidFidDeleteError", true>;
// clang-format on

// The entity of an error body; never fails: a body that is not one JSON document gives nothing.
template <class E>
std::optional<E> read_error_entity(std::string_view body) {
  auto variant = read_entity_variant(body, E::has_status422);
  if (!variant) return std::nullopt;
  if constexpr (E::has_status422) {
    return E{std::move(*variant)};
  } else {
    return E{std::get<UnknownValue>(std::move(*variant))};
  }
}

template <class E>
void error_entity_debug(std::string& out, const E& entity) {
  std::visit([&out](const auto& v) { entity_variant_debug(out, v); }, entity.value);
}

// clang-format off
inline std::optional<GetProjectsV2ProjectsGetError>
deserialize_get_projects_v2_projects_get_error(std::string_view body) {
  return read_error_entity<GetProjectsV2ProjectsGetError>(body);
}
inline std::optional<GetSshKeysV2SshKeysGetError>
deserialize_get_ssh_keys_v2_ssh_keys_get_error(std::string_view body) {
  return read_error_entity<GetSshKeysV2SshKeysGetError>(body);
}
inline std::optional<GetInstancesV2InstancesGetError>
deserialize_get_instances_v2_instances_get_error(std::string_view body) {
  return read_error_entity<GetInstancesV2InstancesGetError>(body);
}
inline std::optional<GetKubernetesClusterV2KubernetesClustersClusterFidGetError>
deserialize_get_kubernetes_cluster_v2_kubernetes_clusters_cluster_fid_get_error(
    std::string_view body) {
  return read_error_entity<GetKubernetesClusterV2KubernetesClustersClusterFidGetError>(body);
}
inline std::optional<GetKubernetesClustersV2KubernetesClustersGetError>
deserialize_get_kubernetes_clusters_v2_kubernetes_clusters_get_error(std::string_view body) {
  return read_error_entity<GetKubernetesClustersV2KubernetesClustersGetError>(body);
}
inline std::optional<GetMyTeammatesV2MeTeammatesGetError>
deserialize_get_my_teammates_v2_me_teammates_get_error(std::string_view body) {
  return read_error_entity<GetMyTeammatesV2MeTeammatesGetError>(body);
}
inline std::optional<GetInstanceTypesV2InstanceTypesGetError>
deserialize_get_instance_types_v2_instance_types_get_error(std::string_view body) {
  return read_error_entity<GetInstanceTypesV2InstanceTypesGetError>(body);
}
inline std::optional<CreateBidV2SpotBidsPostError>
deserialize_create_bid_v2_spot_bids_post_error(std::string_view body) {
  return read_error_entity<CreateBidV2SpotBidsPostError>(body);
}
inline std::optional<GetAuctionsV2SpotAvailabilityGetError>
deserialize_get_auctions_v2_spot_availability_get_error(std::string_view body) {
  return read_error_entity<GetAuctionsV2SpotAvailabilityGetError>(body);
}
inline std::optional<GetBidV2SpotBidsBidFidGetError>
deserialize_get_bid_v2_spot_bids_bid_fid_get_error(std::string_view body) {
  return read_error_entity<GetBidV2SpotBidsBidFidGetError>(body);
}
inline std::optional<GetBidsV2SpotBidsGetError>
deserialize_get_bids_v2_spot_bids_get_error(std::string_view body) {
  return read_error_entity<GetBidsV2SpotBidsGetError>(body);
}
inline std::optional<CancelBidV2SpotBidsBidFidDeleteError>
deserialize_cancel_bid_v2_spot_bids_bid_fid_delete_error(std::string_view body) {
  return read_error_entity<CancelBidV2SpotBidsBidFidDeleteError>(body);
}
// clang-format on

}  // namespace qcli::client
