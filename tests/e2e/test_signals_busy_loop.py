"""Signals while the event loop is busy rendering a huge table: the watcher does not wait for the
loop, so the process ends at once with 128 + the signal's number after the terminal is restored."""

import json
import os
import signal
import subprocess
import sys
import time

import pytest

from conftest import clean_env
from records import auction, instance_type

pytest_plugins = ["fake_service.pytest_plugin"]

HOST = r"""
from corva import _qcli
_qcli.run(["qcli", "instance", "list-types"])
print("returned", flush=True)
"""

# A gigabyte of table: every one of the rows carries the type's name of 1 MiB, mixed ASCII, Latin
# and CJK so that no ASCII fast path skips the width measurement. Even a renderer at 200 MB/s keeps
# the loop busy for several seconds; the fixture itself stays small, the name being sent once.
ROWS = 1000
NAME = "aé漢" * (1024 * 1024 // len("aé漢".encode()))
FIXTURE = {"instance_types": [instance_type("it1", NAME)],
           "availability": [auction(f"a{i}", "it1", f"region-{i}") for i in range(ROWS)]}


def wait_for(predicate, what, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.02)
    raise AssertionError(f"timed out waiting for {what}")


def main_thread_cpu_seconds(pid):
    """CPU time of the process's main thread, the one that runs the event loop."""
    with open(f"/proc/{pid}/task/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


@pytest.fixture(scope="module")
def long_render_fixture(tmp_path_factory):
    path = tmp_path_factory.mktemp("long-render") / "fixture.json"
    path.write_text(json.dumps(FIXTURE), encoding="utf-8")
    return str(path)


@pytest.mark.parametrize("signo,status", [(signal.SIGINT, 130), (signal.SIGTERM, 143),
                                          (signal.SIGHUP, 129)])
def test_signal_during_a_long_render_ends_the_process_at_once(fake_service_factory, tmp_path,
                                                               long_render_fixture, signo, status):
    fake = fake_service_factory(fixture=long_render_fixture)
    stdout_path, stderr_path = tmp_path / "stdout", tmp_path / "stderr"
    with open(stdout_path, "wb") as stdout, open(stderr_path, "wb") as stderr:
        proc = subprocess.Popen([sys.executable, "-c", HOST], env=clean_env(**fake.api_env()),
                                stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr)
    try:
        paths = lambda: {r["path"] for r in fake.log()}
        wait_for(lambda: {"/v2/instance-types", "/v2/spot/availability"} <= paths(), "the requests")
        # The responses are in: the loop thread now joins, sorts and renders without a pause.
        wait_for(lambda: main_thread_cpu_seconds(proc.pid) >= 0.5, "a busy loop thread")
        proc.send_signal(signo)
        sent = time.monotonic()
        try:
            proc.wait(timeout=1.0)
        except subprocess.TimeoutExpired:
            pytest.fail("the process was still running 1 s after the signal")
        elapsed = time.monotonic() - sent
    finally:
        proc.kill()
        proc.wait()
    assert proc.returncode == status, f"after {elapsed:.2f} s"
    assert stdout_path.read_bytes() == b"Fetching instance types...\n\x1b[?25h\x1b[0m"
    assert stderr_path.read_bytes() == b""
