/*
 * Tests existence with stat, following symbolic links.
 */
#include "cli/lookup/path_exists.h"

#include <sys/stat.h>

namespace qcli::lookup {

bool path_exists(const std::filesystem::path& path) {
  struct stat metadata;
  return ::stat(path.c_str(), &metadata) == 0;
}

}  // namespace qcli::lookup
