"""What loading the module and answering help cost: no command library, C++ runtime, ICU or libcurl
until a command actually runs; and when the command library cannot be loaded, the dynamic loader's
reason reaches the user."""

import shutil
import subprocess
from pathlib import Path

import pytest

from conftest import clean_env, run_python, run_qcli
from corva import _qcli
from records import instance_type

pytest_plugins = ["fake_service.pytest_plugin"]

# The host reports on a copy of stderr; the commands' own output goes to /dev/null.
HOST = """
import os
from corva import _qcli

report = os.fdopen(os.dup(2), "w", buffering=1)
quiet = os.open(os.devnull, os.O_WRONLY)
os.dup2(quiet, 1)
os.dup2(quiet, 2)

def mapped():
    with open("/proc/self/maps") as maps:
        text = maps.read()
    print(sorted(name for name in ("libqcli-commands", "libstdc++", "libicuuc", "libcurl") if name in text), file=report)

mapped()
_qcli.run(["qcli", "--help"])
_qcli.run(["qcli", "instance", "list", "--state", "Open"])
mapped()
_qcli.run(["qcli", "instance", "list-types"])
mapped()
"""


def test_help_and_usage_errors_load_nothing_a_command_needs(fake_service_factory):
    fake = fake_service_factory(fixture={"instance_types": [instance_type("it1", "1xa100")]})
    proc = run_python(HOST, env=clean_env(**fake.api_env()))
    assert proc.stderr.decode().splitlines() == [
        "[]", "[]", "['libcurl', 'libicuuc', 'libqcli-commands', 'libstdc++']"], proc.stderr.decode()


MODULE = Path(_qcli.__file__)
COMMAND_LIBRARY = MODULE.parent / "libqcli-commands.so"
WHAT = "the Quarn CLI's command library"
# Nothing listens here: should the library load after all, the command fails another way.
NO_SERVICE = {"QUARN_API_URL": "http://127.0.0.1:9", "QUARN_API_KEY": "k"}


def needed_icu_soname():
    dynamic = subprocess.run(["readelf", "--dynamic", str(COMMAND_LIBRARY)], check=True,
                             capture_output=True, text=True).stdout
    [soname] = [word.strip("[]") for word in dynamic.split() if word.startswith("[libicuuc.so")]
    return soname


def broken_icu(tmp):
    """An ICU of the command library's soname that is no library: the loader finds it first."""
    fake = tmp / needed_icu_soname()
    fake.write_bytes(b"")
    return {"LD_LIBRARY_PATH": str(tmp)}, f"{WHAT} could not be loaded: {fake}: file too short"


def module_alone(tmp):
    """An install that lost its command library."""
    (tmp / "corva").mkdir()
    shutil.copy(MODULE, tmp / "corva")
    missing = tmp / "corva" / COMMAND_LIBRARY.name
    return {"PYTHONPATH": str(tmp)}, (f"{WHAT} could not be loaded: {missing}: cannot open shared "
                                      "object file: No such file or directory")


def foreign_library(tmp):
    """An install whose command library is some other shared library."""
    (tmp / "corva").mkdir()
    shutil.copy(MODULE, tmp / "corva")
    shutil.copy(MODULE, tmp / "corva" / COMMAND_LIBRARY.name)
    return {"PYTHONPATH": str(tmp)}, f"{WHAT} lacks qcli_run_command"


@pytest.mark.parametrize("breakage", [broken_icu, module_alone, foreign_library],
                         ids=lambda f: f.__name__)
def test_an_unloadable_command_library_fails_commands_with_the_loaders_reason(breakage, tmp_path):
    extra, message = breakage(tmp_path)
    env = clean_env(**NO_SERVICE, **extra)
    help_text = run_qcli(["qcli", "--help"], env=env)
    assert (help_text.status, help_text.exception) == (0, None), help_text
    command = run_qcli(["qcli", "instance", "list-types"], env=env)
    assert (command.exception, command.exception_args) == ("RuntimeError", [message]), command
    assert (command.stdout, command.stderr) == (b"", b"")
