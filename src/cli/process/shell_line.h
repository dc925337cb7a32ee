#pragma once
// An argument vector written as one line that a POSIX shell reads back as the same vector: what
// `--show` prints for the user to paste.

#include <string>
#include <string_view>
#include <vector>

namespace qcli::process {

// The word as it is when it holds only letters, digits and "@%+=:,./-_" (and is not empty);
// otherwise between single quotes, each quote inside written '\'' so that nothing in it (";",
// "$(...)", white space, "*", "~") means anything to the shell.
std::string shell_word(std::string_view word);

// The words, each as above, joined by single blanks.
std::string shell_line(const std::vector<std::string>& words);

}  // namespace qcli::process
