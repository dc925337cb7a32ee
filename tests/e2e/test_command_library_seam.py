"""The module's side of the seam to the command library: the words it passes, and how it raises
what comes back. A stand-in command library, compiled here, answers as the environment asks."""

import shutil
import subprocess
from pathlib import Path

import pytest

from conftest import clean_env, run_qcli
from corva import _qcli

MODULE = Path(_qcli.__file__)
COMMAND_LIBRARY = MODULE.parent / "libqcli-commands.so"

STAND_IN = r"""
#include <stdlib.h>
#include <string.h>

void qcli_run_command(int argc, const char* const* argv, int* status, char** message, int* fault) {
  const char* mode = getenv("STAND_IN_MODE");
  size_t size = 1;
  for (int i = 0; i < argc; ++i) size += strlen(argv[i]) + 1;
  char* words = malloc(size);
  words[0] = 0;
  for (int i = 0; i < argc; ++i) strcat(strcat(words, argv[i]), i + 1 < argc ? "|" : "");
  int with_text = strcmp(mode, "status") != 0 && strcmp(mode, "fault without text") != 0;
  *status = 7;
  *fault = strncmp(mode, "fault", 5) == 0;
  *message = with_text ? words : NULL;
  if (!with_text) free(words);
}
"""

ARGV = ["qcli", "instance", "list-types", "--json"]
CASES = [
    ("status", (7, None, [])),
    ("error", (None, "RuntimeError", ["qcli|instance|list-types|--json"])),
    ("fault", (None, "InternalFault", ["qcli|instance|list-types|--json"])),
    ("fault without text", (None, "InternalFault", ["internal fault in the Quarn CLI"])),
]


@pytest.fixture(scope="module")
def install_with_stand_in(tmp_path_factory):
    root = tmp_path_factory.mktemp("stand_in")
    (root / "corva").mkdir()
    shutil.copy(MODULE, root / "corva")
    source = root / "stand_in.c"
    source.write_text(STAND_IN)
    subprocess.run(["cc", "-shared", "-fPIC", "-o", str(root / "corva" / COMMAND_LIBRARY.name),
                    str(source)], check=True)
    return root


@pytest.mark.parametrize("mode,expected", CASES, ids=[mode for mode, _ in CASES])
def test_the_module_passes_the_words_and_raises_what_comes_back(install_with_stand_in, mode,
                                                                expected):
    env = clean_env(PYTHONPATH=str(install_with_stand_in), STAND_IN_MODE=mode)
    outcome = run_qcli(ARGV, env=env)
    assert (outcome.status, outcome.exception, outcome.exception_args) == expected, outcome
    assert outcome.returncode == 0, outcome

