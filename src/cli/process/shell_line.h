#pragma once
// An argument vector written as one line that bash, dash and zsh read back as the same vector:
// every line printed for the user to paste (the `--show` lines, the closing hint of the kubeconfig
// update, the bid's "Use 'qcli ssh NAME'" hints) is made here.

#include <string>
#include <string_view>
#include <vector>

namespace qcli::process {

// The word as it is when it holds only letters, digits and "@%+=:,./-_" (and is not empty), unless
// zsh would expand an "=" in it (a word beginning with "=", or holding "==" or ":="); otherwise
// between single quotes, each quote inside written '\'' so that nothing in it (";", "$(...)",
// white space, "*", "~", "!") means anything to the shell.
std::string shell_word(std::string_view word);

// The words, each as above, joined by single blanks.
std::string shell_line(const std::vector<std::string>& words);

}  // namespace qcli::process
