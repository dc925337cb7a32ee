/*
 * Checks colour_wanted against a table of environment fields and terminal states, each row giving
 * the expected answer. The rows fix an order: a non-empty no_color turns colour off, then a
 * non-empty clicolor_force turns it on even without a terminal, then a clicolor of "0" turns it
 * off, then a term other than "dumb", a set clicolor or a set ci turns it on, with term and ci
 * needing a terminal.
 */
#include "cli/args/colour_choice.h"

#include <gtest/gtest.h>

namespace qcli::args {
namespace {

// An empty string differs from a field left out: empty no_color and clicolor_force are ignored,
// while empty clicolor, ci and term still count as set.
struct ColourCase {
  const char* name;
  ColourEnv env;
  bool terminal;
  bool colour;
};

TEST(ColourWanted, FirstApplicableRuleDecides) {
  const ColourCase cases[] = {
      {"nothing_set_on_terminal", {}, true, false},
      {"nothing_set_not_terminal", {}, false, false},
      {"no_color_beats_force", {.no_color = "1", .clicolor_force = "1"}, true, false},
      {"empty_no_color_is_ignored", {.no_color = "", .term = "xterm"}, true, true},
      {"force_without_terminal", {.clicolor_force = "1"}, false, true},
      {"force_beats_clicolor_zero", {.clicolor_force = "1", .clicolor = "0"}, false, true},
      {"empty_force_is_ignored", {.clicolor_force = "", .term = "xterm"}, false, false},
      {"clicolor_zero_beats_term", {.clicolor = "0", .term = "xterm"}, true, false},
      {"term_needs_terminal", {.term = "xterm"}, false, false},
      {"term_on_terminal", {.term = "xterm-256color"}, true, true},
      {"dumb_term_falls_through", {.term = "dumb"}, true, false},
      {"dumb_term_then_clicolor", {.clicolor = "1", .term = "dumb"}, true, true},
      {"clicolor_empty_counts_as_set", {.clicolor = ""}, true, true},
      {"ci_on_terminal", {.ci = ""}, true, true},
      {"ci_needs_terminal", {.ci = "true"}, false, false},
      {"empty_term_is_not_dumb", {.term = ""}, true, true},
  };
  for (const auto& c : cases) {
    // The row name goes into the failure message, so a failing row can be found within the single
    // loop.
    EXPECT_EQ(colour_wanted(c.env, c.terminal), c.colour) << c.name;
  }
}

}  // namespace
}  // namespace qcli::args
