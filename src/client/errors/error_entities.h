#pragma once
// The error entity of each endpoint operation. An entity differs from another only in whether its
// operation validates its input (and can answer 422 with a validation error), so the operations
// share two types and everything generic over the entity is compiled twice, not once per
// operation. Every entity can be UnknownValue.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "client/errors/entity_variants.h"
#include "client/errors/error_rendering.h"

namespace qcli::client {

template <bool WithStatus422>
struct ErrorEntity {
  static constexpr bool has_status422 = WithStatus422;
  using Variants = std::conditional_t<WithStatus422, std::variant<Status422, UnknownValue>,
                                      std::variant<UnknownValue>>;
  Variants value;
  bool operator==(const ErrorEntity&) const = default;
};

// The entity of an operation that validates its input.
using ValidatingErrorEntity = ErrorEntity<true>;
// The entity of an operation that takes no input to validate.
using PlainErrorEntity = ErrorEntity<false>;

using GetProjectsV2ProjectsGetError = PlainErrorEntity;
using GetSshKeysV2SshKeysGetError = ValidatingErrorEntity;
using GetInstancesV2InstancesGetError = ValidatingErrorEntity;
using GetKubernetesClusterV2KubernetesClustersClusterFidGetError = ValidatingErrorEntity;
using GetKubernetesClustersV2KubernetesClustersGetError = ValidatingErrorEntity;
using GetMyTeammatesV2MeTeammatesGetError = PlainErrorEntity;
using GetInstanceTypesV2InstanceTypesGetError = PlainErrorEntity;
using CreateBidV2SpotBidsPostError = ValidatingErrorEntity;
using GetAuctionsV2SpotAvailabilityGetError = PlainErrorEntity;
using GetBidV2SpotBidsBidFidGetError = ValidatingErrorEntity;
using GetBidsV2SpotBidsGetError = ValidatingErrorEntity;
using CancelBidV2SpotBidsBidFidDeleteError = ValidatingErrorEntity;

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

}  // namespace qcli::client
