#include "cli/commands/kubernetes/kubeconfig_files/kubectl_runs.h"

#include <sys/stat.h>

#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/try.h"
#include "base/whole_file.h"
#include "cli/api/offload.h"
#include "cli/commands/kubernetes/kubeconfig_files/child_failure.h"
#include "cli/commands/kubernetes/kubeconfig_files/kubeconfig_limits.h"
#include "cli/commands/kubernetes/kubeconfig_files/new_file.h"
#include "cli/commands/kubernetes/kubeconfig_files/private_directory.h"
#include "cli/kubeconfig/kubeconfig_yaml.h"
#include "cli/process/child.h"

namespace qcli::commands {
namespace {

namespace fs = std::filesystem;
namespace kc = kubeconfig;

constexpr process::Streams kCaptured{process::Input::Empty};

// kubectl splits KUBECONFIG at every ":", so no path in it may hold one. kubectl starts in the
// kubeconfig's directory, not ours, so a relative TMPDIR is made absolute here: given as it is,
// it would name a file kubectl does not find, and the merge would quietly leave out the fetched
// entries.
fs::path temporary_directory() {
  std::error_code error;
  fs::path directory = fs::temp_directory_path(error);
  if (!error) directory = fs::absolute(directory, error);
  if (error || directory.string().find(':') != std::string::npos) return "/tmp";
  return directory;
}

// The merge file, alone in a directory of its own: kubectl resolves a relative name that a
// kubeconfig holds ("certificate-authority: ca.crt") against the file's directory, where a shared
// temporary directory would offer whatever another user stood there.
struct MergeFile {
  fs::path directory;
  fs::path file;
};

CommandResult<MergeFile> write_merge_file(const kc::KubeConfig& rewritten) {
  const auto text = kc::serialize_kube_config(rewritten);
  if (!text) {
    return std::unexpected(
        CommandError(text.error().message).context("Failed to serialize new kubeconfig"));
  }
  auto directory = create_private_directory(temporary_directory(), "qcli-kubeconfig-");
  if (!directory) {
    return std::unexpected(os_failure("Failed to write temporary kubeconfig", directory.error()));
  }
  MergeFile merge{std::move(*directory), {}};
  merge.file = merge.directory / "kubeconfig.yaml";
  if (auto created = create_new_file(merge.file, *text, S_IRUSR | S_IWUSR, false); !created) {
    remove_private_directory(merge.directory);
    return std::unexpected(os_failure("Failed to write temporary kubeconfig", created.error()));
  }
  return merge;
}

void remove_merge_file(const MergeFile& merge) {
  remove_temporary(merge.file);
  remove_private_directory(merge.directory);
}

// How kubectl is pointed at the two files. It resolves the relative paths a kubeconfig names
// ("client-certificate: certs/me.crt") against the directory of the name it was given for the
// file, and its directory may hold a ":" (a HOME of "/home/a:b"), which KUBECONFIG cannot carry.
// So kubectl starts in that directory (PWD naming it as written, which Go takes for the working
// directory) and is given the file's own name, which never holds a ":" (KUBECONFIG is split there
// before it names the file).
struct MergeRun {
  std::string directory;
  process::EnvironmentSettings environment;
};

MergeRun merge_run(const fs::path& temporary, const fs::path& path) {
  if (!base::path_exists(path)) return {{}, {{"KUBECONFIG", temporary.string()}}};
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  const std::string directory = error ? std::string() : absolute.parent_path().string();
  const std::string list = fmt::format("{}:{}", temporary.string(), path.filename().string());
  return {directory, {{"KUBECONFIG", list}, {"PWD", directory}}};
}

// kubectl prints an empty kind as a null list: its own output is read with those as empty.
CommandResult<kc::KubeConfig> merged_document(const process::Finished& finished) {
  if (!finished.status.success()) {
    return std::unexpected(
        child_stderr_failure("kubectl config view failed", finished.error.text()));
  }
  if (finished.output.size() > kKubeconfigLimit) {
    return command_error(
        fmt::format("kubectl config view printed more than {}", kKubeconfigLimitText));
  }
  auto merged = kc::parse_kubeconfig_yaml(finished.output.text(), kc::NullLists::read_as_empty);
  if (!merged) {
    return std::unexpected(CommandError(merged.error().message)
                               .context("Failed to parse merged kubeconfig from kubectl"));
  }
  return std::move(*merged);
}

}  // namespace

boost::asio::awaitable<CommandResult<kc::KubeConfig>> merge_kubeconfig(
    fs::path path, const kc::KubeConfig& rewritten, std::string context_name) {
  auto merge = write_merge_file(rewritten);
  QCLI_CO_TRY(merge);
  MergeRun run = merge_run(merge->file, path);
  process::Streams streams = kCaptured;
  streams.output_limit = kKubeconfigLimit;
  streams.directory = run.directory.empty() ? nullptr : run.directory.c_str();
  std::vector<std::string> argv{"kubectl", "config", "view", "--flatten"};
  auto finished = co_await process::run_child(std::move(argv), streams, std::move(run.environment));
  remove_merge_file(*merge);
  if (!finished) {
    co_return std::unexpected(
        os_failure("Failed to execute kubectl. Is kubectl installed?", finished.error()));
  }
  auto merged = co_await api::offload([&] { return merged_document(*finished); });
  if (merged) merged->current_context = std::move(context_name);
  co_return merged;
}

boost::asio::awaitable<CommandResult<void>> validate_kubeconfig_with_kubectl(
    std::string context_name) {
  std::vector<std::string> argv{"kubectl", "version", "--context", std::move(context_name),
                                "--request-timeout=5s"};
  auto finished = co_await process::run_child(std::move(argv), kCaptured);
  if (!finished)
    co_return std::unexpected(os_failure("Failed to execute kubectl", finished.error()));
  if (!finished->status.success()) {
    co_return std::unexpected(
        child_stderr_failure("kubectl validation failed", finished->error.text()));
  }
  co_return CommandResult<void>{};
}

}  // namespace qcli::commands
