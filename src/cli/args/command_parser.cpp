/*
 * Parses the words of one command level into MatchedArgs, or stops with help or a UsageError.
 * CommandParser reads the words once. A subcommand name hands the remaining words to a recursive
 * parse, "--" makes every later word a positional, and option words are matched against this
 * command's arguments. Any other word fills the next positional, and a trailing list swallows
 * everything after its first word. finish checks required arguments, records unused flags as false
 * and parses defaults. enter runs it for the parent only after the child has parsed.
 */
#include "cli/args/command_parser.h"

#include <optional>
#include <vector>

#include "base/try.h"
#include "base/utf8.h"
#include "cli/args/jaro.h"
#include "cli/args/usage.h"
#include "cli/args/value_parsers.h"

namespace qcli::args {

namespace {

enum class WordUse { Taken, AsPositional };
using Step = std::expected<WordUse, ParseStop>;
using Stop = std::unexpected<ParseStop>;

bool looks_like_flag(std::string_view word) {
  // A lone "-" is not a flag, so it is taken as a value or a positional.
  return word.size() > 1 && word.front() == '-';
}

std::size_t utf8_length_at(std::string_view text, std::size_t i) {
  // The byte length of the UTF-8 sequence at i, so that a multi-byte letter in a short group is
  // kept whole.
  return base::decode_utf8(text, i).length;
}

// "--name=value" split into the name and the attached value.
struct LongWord {
  std::string_view name;
  std::optional<std::string_view> value;
};

LongWord split_long(std::string_view word) {
  std::string_view body = word.substr(2);
  std::size_t eq = body.find('=');
  // "--state" has no attached value, while "--state=" has an empty one, which is passed on to the
  // value parser.
  if (eq == std::string_view::npos) return {body, std::nullopt};
  return {body.substr(0, eq), body.substr(eq + 1)};
}

using ValueResult = std::expected<ArgValue, UsageError>;

template <class T>
ValueResult typed_value(T value) {
  return ValueResult(std::in_place, std::in_place_type<T>, std::move(value));
}

ValueResult refused(const Arg& arg, std::string_view text, std::string reason) {
  return std::unexpected(UsageError{.kind = UsageErrorKind::ValueValidation,
                                    .word = std::string(text),
                                    .arg = arg_display(arg),
                                    .detail = std::move(reason)});
}

// Each value kind has its own parser. A parser's reason text is wrapped by `refused`, except for
// StatusFilter, whose parser already returns a UsageError that is passed through. Text keeps the
// word exactly as given.
ValueResult parse_value(const Arg& arg, std::string_view text) {
  switch (arg.value_kind) {
    case ValueKind::Int32: {
      auto value = parse_i32(text);
      return value ? typed_value(*value) : refused(arg, text, std::move(value.error()));
    }
    case ValueKind::Count: {
      auto value = parse_count(text);
      return value ? typed_value(*value) : refused(arg, text, std::move(value.error()));
    }
    case ValueKind::Price: {
      auto value = parse_price_limit(text);
      return value ? typed_value(*value) : refused(arg, text, std::move(value.error()));
    }
    case ValueKind::StatusFilter: {
      auto value = parse_status_filter(text, arg_display(arg));
      QCLI_TRY(value);
      return typed_value(*value);
    }
    case ValueKind::Text:
      break;
  }
  return typed_value(std::string(text));
}

std::expected<MatchedArgs, ParseStop> help_for_path(const Command& start,
                                                    std::span<const std::string> words) {
  const Command* target = &start;
  // Each word must name a subcommand of the command reached so far; for example "instance list"
  // leads from the root to the list command. The first unknown word stops with the usage of the
  // last command reached.
  for (const std::string& word : words) {
    const Command* sub = target->find_subcommand(word);
    if (sub == nullptr) {
      return Stop(UsageError{
          .kind = UsageErrorKind::UnrecognizedSubcommand,
          .word = word,
          .usage = full_usage(*target),
          .help_hint = target->has_help_flag() || !target->subcommands.empty(),
      });
    }
    target = sub;
  }
  return Stop(HelpStop{.command = target});
}

class CommandParser {
 public:
  // positionals_ keeps table order, so positionals are filled in the order they are declared.
  CommandParser(const Command& command, std::span<const std::string> words)
      : command_(command), words_(words), used_(command.args.size(), false) {
    for (const Arg& arg : command.args) {
      if (arg.is_positional()) positionals_.push_back(&arg);
    }
  }

  std::expected<MatchedArgs, ParseStop> run() {
    while (next_ < words_.size()) {
      const std::string& word = words_[next_++];
      // From here on, subcommand names, "--" and flags are all stored verbatim in the trailing
      // list.
      if (trailing_ != nullptr) {
        trailing_words_.push_back(word);
        continue;
      }
      if (!escaped_) {
        // Subcommand names are checked first, so a positional value that equals one can only be
        // given after "--".
        if (const Command* sub = command_.find_subcommand(word)) return enter(*sub);
        if (word == "--") {
          escaped_ = true;
          continue;
        }
        Step step = parse_hyphen_word(word);
        if (!step) return Stop(std::move(step.error()));
        // A word that is not an option falls through, as does every word after "--".
        if (*step == WordUse::Taken) continue;
      }
      if (auto step = take_positional(word); !step) return Stop(std::move(step.error()));
    }
    return finish();
  }

 private:
  Step parse_hyphen_word(std::string_view word) {
    if (word.starts_with("--")) return parse_long(word);
    if (looks_like_flag(word)) return parse_short_cluster(word);
    return WordUse::AsPositional;
  }

  Step parse_long(std::string_view word) {
    LongWord parts = split_long(word);
    // "--=x" has an empty name, which matches nothing.
    const Arg* arg = parts.name.empty() ? nullptr : command_.find_long(parts.name);
    if (arg == nullptr) {
      // An unknown long option becomes a positional only when the next positional accepts hyphen
      // values.
      if (next_positional_takes_hyphens()) return WordUse::AsPositional;
      return unknown_long(word);
    }
    if (arg->takes_value()) return take_option(*arg, parts.value);
    // "--json=yes" on a flag is an error. The flag is marked as used first, so the usage shown
    // reflects it.
    if (parts.value) return unexpected_flag_value(*arg, *parts.value);
    return take_flag(*arg);
  }

  Step parse_short_cluster(std::string_view word) {
    std::string_view letters = word.substr(1);
    // The whole group goes to the positional only if some letter is unknown; if every letter is
    // known, the letters are parsed as options even then.
    if (next_positional_takes_hyphens() && has_unknown_letter(letters)) {
      return WordUse::AsPositional;
    }
    std::size_t i = 0;
    while (i < letters.size()) {
      std::size_t length = utf8_length_at(letters, i);
      // A multi-byte letter never matches a short option and is reported as unknown.
      const Arg* arg = length == 1 ? command_.find_short(letters[i]) : nullptr;
      if (arg == nullptr) return unknown_short(letters.substr(i, length));
      i += length;
      if (!arg->takes_value()) {
        if (Step step = take_flag(*arg); !step) return step;
        continue;
      }
      std::string_view rest = letters.substr(i);
      std::optional<std::string_view> attached;
      // An option letter ends the group: "-rus-west1-b" and "-r=us-west1-b" both give
      // "us-west1-b", while a bare "-r" takes the next word.
      if (!rest.empty()) attached = rest.starts_with('=') ? rest.substr(1) : rest;
      return take_option(*arg, attached);
    }
    return WordUse::Taken;
  }

  bool has_unknown_letter(std::string_view letters) const {
    for (std::size_t i = 0; i < letters.size(); i += utf8_length_at(letters, i)) {
      if (utf8_length_at(letters, i) != 1 || command_.find_short(letters[i]) == nullptr)
        return true;
    }
    return false;
  }

  bool next_positional_takes_hyphens() const {
    return next_positional_ < positionals_.size() && positionals_[next_positional_]->hyphen_values;
  }

  std::size_t index_of(const Arg& arg) const {
    // Requires every Arg handled here to be an element of command_.args; positionals_ is built
    // from it.
    return static_cast<std::size_t>(&arg - command_.args.data());
  }

  Step take_flag(const Arg& arg) {
    // A help flag stops parsing at once, so later words are never checked.
    if (arg.is_help) return Stop(HelpStop{.command = &command_});
    if (used_[index_of(arg)]) return used_twice(arg);
    used_[index_of(arg)] = true;
    matched_.set_flag(arg.id, true);
    return WordUse::Taken;
  }

  Step take_option(const Arg& arg, std::optional<std::string_view> attached) {
    // A repeated use is checked before the option's value word is consumed.
    if (used_[index_of(arg)]) return used_twice(arg);
    std::string text;
    if (attached) {
      text = *attached;
    } else {
      auto next = next_word_as_value(arg);
      if (!next) return Stop(std::move(next.error()));
      text = std::move(*next);
    }
    auto value = parse_value(arg, text);
    if (!value) return Stop(std::move(value.error()));
    used_[index_of(arg)] = true;
    matched_.set(arg.id, std::move(*value));
    return WordUse::Taken;
  }

  // The word after an option, unless it looks like a flag that is the command's own (or "--"),
  // or one no argument accepts.
  std::expected<std::string, ParseStop> next_word_as_value(const Arg& arg) {
    // An option that is the last word has no value.
    if (next_ >= words_.size()) return Stop(value_required(arg));
    const std::string& word = words_[next_];
    // Any word that does not look like a flag is taken, including a lone "-".
    if (!looks_like_flag(word)) return words_[next_++];
    if (word == "--") return Stop(value_required(arg));
    if (word.starts_with("--")) {
      LongWord parts = split_long(word);
      // `--limit --json` reports a missing value for --limit rather than using "--json" as the
      // limit.
      if (!parts.name.empty() && command_.find_long(parts.name) != nullptr) {
        return Stop(value_required(arg));
      }
      // An unknown long word becomes the value only when the next positional accepts hyphen
      // values; otherwise it is reported as unknown.
      if (next_positional_takes_hyphens()) return words_[next_++];
      return Stop(unknown_long(word).error());
    }
    std::string_view letters = std::string_view(word).substr(1);
    if (next_positional_takes_hyphens() && has_unknown_letter(letters)) return words_[next_++];
    std::size_t length = utf8_length_at(letters, 0);
    if (length == 1 && command_.find_short(letters[0]) != nullptr) {
      return Stop(value_required(arg));
    }
    // With "--name -x", an unknown -x is reported as an unexpected argument, not as the name.
    return Stop(unknown_short(letters.substr(0, length)).error());
  }

  Step take_positional(const std::string& word) {
    // Every positional slot is already filled.
    if (next_positional_ >= positionals_.size()) return unexpected_word(word);
    const Arg& arg = *positionals_[next_positional_];
    used_[index_of(arg)] = true;
    // next_positional_ is not advanced for a trailing list, so it stays the current positional
    // until the end.
    if (arg.form == ArgForm::TrailingList) {
      trailing_ = &arg;
      trailing_words_.push_back(word);
    } else {
      matched_.set(arg.id, word);
      ++next_positional_;
    }
    return WordUse::Taken;
  }

  std::expected<MatchedArgs, ParseStop> enter(const Command& sub) {
    // The child parses from the word after the subcommand name, and any stop it returns ends the
    // whole parse.
    auto child = parse_subcommand(command_, sub, words_.subspan(next_));
    QCLI_TRY(child);
    // Set before finish, so finish does not report the subcommand as missing.
    entered_subcommand_ = true;
    auto own = finish();
    QCLI_TRY(own);
    own->subcommand_name = sub.name;
    own->subcommand = std::make_unique<MatchedArgs>(std::move(*child));
    return own;
  }

  std::expected<MatchedArgs, ParseStop> finish() {
    // Commands that need a subcommand have no arguments of their own to have been given.
    if (command_.subcommand_required && !entered_subcommand_) {
      // Help is shown for the command itself and marked as missing its subcommand.
      return Stop(HelpStop{.command = &command_, .missing_subcommand = true});
    }
    // All missing required arguments are listed together in one error.
    if (auto missing = missing_required(); !missing.items.empty()) return Stop(std::move(missing));
    for (std::size_t i = 0; i < command_.args.size(); ++i) {
      const Arg& arg = command_.args[i];
      // Help arguments are never recorded; an unused flag is recorded as false.
      if (used_[i] || arg.is_help) continue;
      if (arg.form == ArgForm::Flag) matched_.set_flag(arg.id, false);
      if (arg.default_value.empty()) continue;
      // A default goes through the same value parser as typed text, so a default the parser
      // refuses becomes a ValueValidation error.
      auto value = parse_value(arg, arg.default_value);
      if (!value) return Stop(std::move(value.error()));
      matched_.set(arg.id, std::move(*value));
    }
    // Set last. If the list never received a word, it is not set here.
    if (trailing_ != nullptr) matched_.set(trailing_->id, std::move(trailing_words_));
    return std::move(matched_);
  }

  UsageError missing_required() const {
    UsageError error{.kind = UsageErrorKind::MissingRequired};
    for (std::size_t i = 0; i < command_.args.size(); ++i) {
      if (command_.args[i].required && !used_[i])
        error.items.push_back(arg_display(command_.args[i]));
    }
    if (!error.items.empty()) error.usage = current_usage();
    return error;
  }

  // Once any argument has been used, the usage shown is smart_usage built from used_; otherwise it
  // is the full usage.
  std::string current_usage() const {
    for (bool used : used_) {
      if (used) return smart_usage(command_, used_);
    }
    return full_usage(command_);
  }

  Step unknown_long(std::string_view word) {
    LongWord parts = split_long(word);
    UsageError error{
        .kind = UsageErrorKind::UnexpectedArgument,
        .word = parts.name.empty() ? std::string(word) : "--" + std::string(parts.name),
        .usage = current_usage()};
    std::vector<std::string_view> longs;
    for (const Arg& arg : command_.args) {
      if (!arg.long_name.empty()) longs.push_back(arg.long_name);
    }
    // A similar long name is suggested first. Only when there is none does the tip to pass the
    // word as a value appear, and then only before "--" on a command with positionals.
    if (auto similar = most_similar(parts.name, longs)) {
      error.tips.push_back(Tip{.kind = TipKind::SimilarArgument, .text = std::string(*similar)});
    } else if (!escaped_ && command_.has_positionals()) {
      error.tips.push_back(Tip{.kind = TipKind::PassAsValue, .text = error.word});
    }
    return Stop(std::move(error));
  }

  Step unknown_short(std::string_view letter) {
    UsageError error{.kind = UsageErrorKind::UnexpectedArgument,
                     .word = "-" + std::string(letter),
                     .usage = current_usage()};
    if (!escaped_ && command_.has_positionals()) {
      error.tips.push_back(Tip{.kind = TipKind::PassAsValue, .text = error.word});
    }
    return Stop(std::move(error));
  }

  // A word left over once every positional is filled, or where a subcommand was expected.
  Step unexpected_word(const std::string& word) {
    UsageError error{.word = word, .usage = current_usage()};
    // After "--", a subcommand name that finds no positional slot left gets a tip to remove the
    // "--".
    if (escaped_ && command_.find_subcommand(word) != nullptr) {
      error.kind = UsageErrorKind::UnnecessaryDoubleDash;
      error.tips.push_back(Tip{.kind = TipKind::RemoveDoubleDash, .text = word});
    } else if (!command_.subcommands.empty()) {
      error.kind = UsageErrorKind::UnrecognizedSubcommand;
      std::vector<std::string_view> names;
      for (const Command& sub : command_.subcommands) names.push_back(sub.name);
      if (auto similar = most_similar(word, names)) {
        error.tips.push_back(
            Tip{.kind = TipKind::SimilarSubcommand, .text = std::string(*similar)});
      }
    } else {
      error.kind = UsageErrorKind::UnexpectedArgument;
    }
    return Stop(std::move(error));
  }

  Step used_twice(const Arg& arg) const {
    return Stop(UsageError{.kind = UsageErrorKind::UsedMultipleTimes,
                           .arg = arg_display(arg),
                           .usage = full_usage(command_)});
  }

  Step unexpected_flag_value(const Arg& arg, std::string_view value) {
    used_[index_of(arg)] = true;
    return Stop(UsageError{.kind = UsageErrorKind::UnexpectedFlagValue,
                           .word = std::string(value),
                           .arg = arg_display(arg),
                           .usage = current_usage()});
  }

  // An option without its value; for `--state` the possible values are listed.
  UsageError value_required(const Arg& arg) const {
    UsageError error{.kind = UsageErrorKind::InvalidValue, .arg = arg_display(arg)};
    if (arg.value_kind == ValueKind::StatusFilter) {
      // Every index from 0 to kStatusFilterCount-1 is cast to a StatusFilter and its name listed.
      for (int i = 0; i < kStatusFilterCount; ++i) {
        error.items.emplace_back(status_filter_name(static_cast<StatusFilter>(i)));
      }
    }
    return error;
  }

  const Command& command_;
  std::span<const std::string> words_;
  std::size_t next_ = 0;    // index of the next word
  std::vector<bool> used_;  // by index in command_.args
  std::vector<const Arg*> positionals_;
  // The index into positionals_ of the next slot to fill.
  std::size_t next_positional_ = 0;
  bool escaped_ = false;           // "--" seen: the rest are positionals
  const Arg* trailing_ = nullptr;  // the trailing list once it has its first word
  std::vector<std::string> trailing_words_;
  bool entered_subcommand_ = false;
  // Filled as arguments are taken, then moved out by finish.
  MatchedArgs matched_;
};

}  // namespace

std::expected<MatchedArgs, ParseStop> parse_subcommand(const Command& parent, const Command& sub,
                                                       std::span<const std::string> words) {
  // The help subcommand's words are a path of subcommand names starting from the parent, not
  // arguments of the help command.
  if (sub.is_help_subcommand) return help_for_path(parent, words);
  // A new parser is made for each command level, and its state is not shared with the parent's
  // parser.
  return CommandParser(sub, words).run();
}

}  // namespace qcli::args
