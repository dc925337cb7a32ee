"""Signals while a command waits on the network: the terminal is restored and the process ends with
128 + the signal's number; the host's other threads keep running during the wait."""

import json
import os
import signal
import subprocess
import sys
import time

import pytest

from conftest import clean_env
from records import bid

pytest_plugins = ["fake_service.pytest_plugin"]

HOST = r"""
import os, sys, threading, time
from corva import _qcli
ticks_path = sys.argv[1]
def tick():
    n = 0
    while True:
        n += 1
        with open(ticks_path, "w") as f:
            f.write(str(n))
        time.sleep(0.01)
threading.Thread(target=tick, daemon=True).start()
_qcli.run(["qcli", "instance", "list"])
print("returned", flush=True)
"""


def wait_for(predicate, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError("timed out")


def read_ticks(path):
    try:
        with open(path) as f:
            return int(f.read() or 0)
    except (FileNotFoundError, ValueError):
        return 0


@pytest.mark.parametrize("signo,status", [(signal.SIGINT, 130), (signal.SIGTERM, 143),
                                          (signal.SIGHUP, 129)])
def test_signal_during_a_request_restores_the_terminal_and_exits(fake_service_factory, tmp_path,
                                                                 signo, status):
    fake = fake_service_factory(fixture={"bids": [bid("b1", "x")]})
    fake.inject("/v2/spot/bids", hang=True)
    ticks = tmp_path / "ticks"
    proc = subprocess.Popen([sys.executable, "-c", HOST, str(ticks)],
                            env=clean_env(**fake.api_env()), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        wait_for(lambda: any(r["path"] == "/v2/spot/bids" for r in fake.log()))
        # The command waits without the interpreter lock: the host's thread goes on ticking.
        before = read_ticks(ticks)
        wait_for(lambda: read_ticks(ticks) > before + 3)
        proc.send_signal(signo)
        stdout, stderr = proc.communicate(timeout=10)
    finally:
        proc.kill()
    assert proc.returncode == status
    assert stdout == b"Fetching bids...\n\x1b[?25h\x1b[0m"
    assert b"Traceback" not in stderr and b"returned" not in stdout
