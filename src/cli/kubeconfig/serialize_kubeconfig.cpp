// Writing the kubeconfig records as one YAML document: through one writer, or in parts when the
// lists hold enough text to be worth handing to other threads.

#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "cli/kubeconfig/serialize_in_parts.h"
#include "cli/kubeconfig/write_kubeconfig_document.h"

namespace qcli::kubeconfig {
namespace {

// Below this much text in the lists one writer is done before parts would reach other threads.
constexpr std::size_t kPartsFromBytes = 256 * 1024;
// A few-MB document, the kind that gains, makes a few dozen parts: two to four per worker of a
// pool on a few cores, so that workers done early take more.
constexpr std::size_t kPartBytes = 96 * 1024;

}  // namespace

std::expected<std::string, YamlError> serialize_kube_config(const KubeConfig& config,
                                                            const base::Spread& spread) {
  const PartPlan plan = plan_parts(config, kPartBytes);
  if (plan.text_bytes < kPartsFromBytes) return write_whole_document(config);
  return serialize_in_parts(config, plan, spread);
}

}  // namespace qcli::kubeconfig
