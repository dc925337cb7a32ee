#include "cli/args/cli_from_parse_result.h"

#include <optional>
#include <utility>

namespace qcli::args {

namespace {

ConversionError missing_argument(std::string_view id) {
  return ConversionError{ConversionErrorKind::MissingRequiredArgument,
                         "the following required argument was not provided: " + std::string(id)};
}

std::unexpected<ConversionError> missing_subcommand() {
  return std::unexpected(ConversionError{ConversionErrorKind::MissingSubcommand,
                                         "a subcommand is required but one was not provided"});
}

std::unexpected<ConversionError> unrecognized_subcommand(std::string_view name) {
  return std::unexpected(
      ConversionError{ConversionErrorKind::UnrecognizedSubcommand,
                      "the subcommand '" + std::string(name) + "' wasn't recognized"});
}

// Takes a record's fields out of one command's result in table order; the first field that
// should be there and is not becomes the conversion error.
class FieldReader {
 public:
  explicit FieldReader(const MatchedArgs& matched) : matched_(matched) {}

  template <class T>
  std::optional<T> optional(std::string_view id) {
    const ArgValue* value = matched_.find(id);
    if (value == nullptr) return std::nullopt;
    if (const T* typed = std::get_if<T>(value)) return *typed;
    note_missing(id);
    return std::nullopt;
  }

  template <class T>
  T required(std::string_view id) {
    if (matched_.find(id) == nullptr) note_missing(id);
    return optional<T>(id).value_or(T{});
  }

  bool flag(std::string_view id) { return required<bool>(id); }

  std::vector<std::string> list(std::string_view id) {
    return optional<std::vector<std::string>>(id).value_or(std::vector<std::string>{});
  }

  template <class R>
  std::expected<R, ConversionError> finish(R record) {
    if (error_) return std::unexpected(std::move(*error_));
    return record;
  }

 private:
  void note_missing(std::string_view id) {
    if (!error_) error_ = missing_argument(id);
  }

  const MatchedArgs& matched_;
  std::optional<ConversionError> error_;
};

template <class Variant, class Record>
std::expected<Variant, ConversionError> as(std::expected<Record, ConversionError> record) {
  if (!record) return std::unexpected(std::move(record.error()));
  return Variant(std::move(*record));
}

std::expected<InstanceListArgs, ConversionError> instance_list(const MatchedArgs& m) {
  FieldReader r(m);
  InstanceListArgs a;
  a.all = r.flag("all");
  a.state = r.optional<StatusFilter>("state");
  a.limit = r.optional<std::int32_t>("limit");
  a.json = r.flag("json");
  return r.finish(std::move(a));
}

std::expected<InstanceCreateArgs, ConversionError> instance_create(const MatchedArgs& m) {
  FieldReader r(m);
  InstanceCreateArgs a;
  a.instance_type = r.required<std::string>("instance_type");
  a.region = r.required<std::string>("region");
  a.name = r.optional<std::string>("name");
  a.max_price_per_hour = r.required<double>("max_price_per_hour");
  a.num_instances = r.required<std::int32_t>("num_instances");
  a.project = r.optional<std::string>("project");
  a.k8s = r.optional<std::string>("k8s");
  a.wait = r.flag("wait");
  a.dry_run = r.flag("dry_run");
  a.watch = r.flag("watch");
  a.json = r.flag("json");
  return r.finish(std::move(a));
}

std::expected<InstanceDeleteArgs, ConversionError> instance_delete(const MatchedArgs& m) {
  FieldReader r(m);
  InstanceDeleteArgs a;
  a.bid_name = r.optional<std::string>("bid_name");
  a.yes = r.flag("yes");
  a.all = r.flag("all");
  a.name_pattern = r.optional<std::string>("name_pattern");
  return r.finish(std::move(a));
}

std::expected<InstanceInfoArgs, ConversionError> instance_info(const MatchedArgs& m) {
  FieldReader r(m);
  InstanceInfoArgs a;
  a.bid_name = r.optional<std::string>("bid_name");
  a.json = r.flag("json");
  return r.finish(std::move(a));
}

std::expected<InstanceListTypesArgs, ConversionError> instance_list_types(const MatchedArgs& m) {
  FieldReader r(m);
  InstanceListTypesArgs a;
  a.region = r.optional<std::string>("region");
  a.verbose = r.flag("verbose");
  a.json = r.flag("json");
  return r.finish(std::move(a));
}

std::expected<K8sListArgs, ConversionError> k8s_list(const MatchedArgs& m) {
  FieldReader r(m);
  K8sListArgs a;
  a.all = r.flag("all");
  a.json = r.flag("json");
  return r.finish(std::move(a));
}

std::expected<K8sInfoArgs, ConversionError> k8s_info(const MatchedArgs& m) {
  FieldReader r(m);
  K8sInfoArgs a;
  a.cluster = r.optional<std::string>("cluster");
  a.json = r.flag("json");
  return r.finish(std::move(a));
}

std::expected<K8sSshArgs, ConversionError> k8s_ssh(const MatchedArgs& m) {
  FieldReader r(m);
  K8sSshArgs a;
  a.cluster = r.optional<std::string>("cluster");
  a.show = r.flag("show");
  a.identity = r.optional<std::string>("identity");
  a.command = r.list("command");
  return r.finish(std::move(a));
}

std::expected<K8sUpdateKubeconfigArgs, ConversionError> k8s_update_kubeconfig(
    const MatchedArgs& m) {
  FieldReader r(m);
  K8sUpdateKubeconfigArgs a;
  a.cluster = r.optional<std::string>("cluster");
  a.identity = r.optional<std::string>("identity");
  a.yes = r.flag("yes");
  a.no_backup = r.flag("no_backup");
  a.skip_validation = r.flag("skip_validation");
  return r.finish(std::move(a));
}

std::expected<InstanceCommands, ConversionError> instance_commands(const MatchedArgs& m) {
  if (!m.subcommand) return missing_subcommand();
  const MatchedArgs& sub = *m.subcommand;
  std::string_view name = m.subcommand_name;
  if (name == "list") return as<InstanceCommands>(instance_list(sub));
  if (name == "create") return as<InstanceCommands>(instance_create(sub));
  if (name == "delete") return as<InstanceCommands>(instance_delete(sub));
  if (name == "info") return as<InstanceCommands>(instance_info(sub));
  if (name == "list-types") return as<InstanceCommands>(instance_list_types(sub));
  if (name == "ssh") return as<InstanceCommands>(ssh_args_from_parse_result(sub));
  return unrecognized_subcommand(name);
}

std::expected<K8sCommands, ConversionError> k8s_commands(const MatchedArgs& m) {
  if (!m.subcommand) return missing_subcommand();
  const MatchedArgs& sub = *m.subcommand;
  std::string_view name = m.subcommand_name;
  if (name == "list") return as<K8sCommands>(k8s_list(sub));
  if (name == "info") return as<K8sCommands>(k8s_info(sub));
  if (name == "ssh") return as<K8sCommands>(k8s_ssh(sub));
  if (name == "update-kubeconfig") return as<K8sCommands>(k8s_update_kubeconfig(sub));
  return unrecognized_subcommand(name);
}

std::expected<Commands, ConversionError> commands(const MatchedArgs& root) {
  const MatchedArgs& sub = *root.subcommand;
  std::string_view name = root.subcommand_name;
  if (name == "ssh") return as<Commands>(ssh_args_from_parse_result(sub));
  if (name == "instance") return as<Commands>(instance_commands(sub));
  return as<Commands>(k8s_commands(sub));
}

}  // namespace

std::expected<SshArgs, ConversionError> ssh_args_from_parse_result(const MatchedArgs& m) {
  FieldReader r(m);
  SshArgs a;
  a.bid_name = r.optional<std::string>("bid_name");
  a.node = r.optional<std::int32_t>("node");
  a.show = r.flag("show");
  a.no_wait = r.flag("no_wait");
  a.command = r.list("command");
  return r.finish(std::move(a));
}

std::expected<Cli, ConversionError> cli_from_parse_result(const MatchedArgs& root) {
  Cli cli;
  std::string_view name = root.subcommand_name;
  if (root.subcommand && (name == "ssh" || name == "instance" || name == "k8s")) {
    auto command = commands(root);
    if (!command) return std::unexpected(std::move(command.error()));
    cli.command = std::move(*command);
  }
  if (const auto* args = root.find("args")) {
    if (const auto* words = std::get_if<std::vector<std::string>>(args)) cli.args = *words;
  }
  return cli;
}

}  // namespace qcli::args
