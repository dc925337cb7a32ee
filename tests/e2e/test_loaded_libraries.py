"""What loading the module and answering help cost: no C++ runtime, no ICU and no libcurl until a
command actually runs."""

from conftest import clean_env, run_python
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
    print(sorted(name for name in ("libstdc++", "libicuuc", "libcurl") if name in text), file=report)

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
        "[]", "[]", "['libcurl', 'libicuuc', 'libstdc++']"], proc.stderr.decode()
