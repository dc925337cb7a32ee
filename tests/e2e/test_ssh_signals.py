"""A signal to qcli alone during an all-nodes run: the ssh children end with it, none is left running."""

import json
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

import pytest

from conftest import HOST, clean_env
from records import bid, instance

pytest_plugins = ["fake_service.pytest_plugin"]

BIN = Path(__file__).resolve().parent / "bin"
NODES = [instance(f"i_{n}", bid_fid="b_trio", name=f"trio-{n}", ssh_destination=f"203.0.113.{n}")
         for n in (1, 2, 3)]
FIXTURE = {"bids": [bid("b_trio", "trio", status="Allocated", instances=[n["fid"] for n in NODES],
                        quantity=3)],
           "instances": NODES}


def running(pid):
    """Whether the pid still names a live stand-in: a zombie left to an init that does not reap counts
    as ended, and so does a pid that names another program by now."""
    try:
        stat = Path(f"/proc/{pid}/stat").read_text()
        cmdline = Path(f"/proc/{pid}/cmdline").read_bytes()
    except (FileNotFoundError, ProcessLookupError):
        return False
    return stat.rsplit(")", 1)[1].split()[0] != "Z" and str(BIN / "ssh").encode() in cmdline


@pytest.mark.parametrize("signo, status", [(signal.SIGTERM, 143), (signal.SIGHUP, 129)])
def test_a_signal_to_qcli_alone_ends_the_ssh_children(fake_service_factory, tmp_path, signo, status):
    fake = fake_service_factory(fixture=FIXTURE)
    log = tmp_path / "ssh.log"
    env = clean_env(**fake.api_env(), PATH=f"{BIN}{os.pathsep}{os.environ['PATH']}",
                    QCLI_FAKE_SSH_LOG=str(log), QCLI_FAKE_SSH_PLAN=json.dumps({"*": {"sleep": 30}}),
                    QCLI_TEST_OUTCOME=str(tmp_path / "outcome"))
    # Its own session: the signal reaches qcli's pid only, never a group the children share.
    proc = subprocess.Popen([sys.executable, "-c", HOST,
                             json.dumps(["qcli", "ssh", "trio", "--no-wait", "sleep", "30"])],
                            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, start_new_session=True)
    pids = []
    try:
        deadline = time.monotonic() + 10
        while len(pids) < 3:
            assert time.monotonic() < deadline, "the three ssh children did not start"
            time.sleep(0.02)
            pids = [json.loads(line)["pid"] for line in log.read_text().splitlines()] if log.exists() else []
        assert all(running(pid) for pid in pids)
        proc.send_signal(signo)
        stdout, _ = proc.communicate(timeout=10)
        assert proc.returncode == status
        assert stdout.decode().endswith("Running command on 3 node(s) in parallel: sleep 30\n\x1b[?25h\x1b[0m")
        # Generous: each child was sent SIGTERM before qcli ended, its own end takes a moment.
        deadline = time.monotonic() + 5
        while any(running(pid) for pid in pids) and time.monotonic() < deadline:
            time.sleep(0.05)
        assert [pid for pid in pids if running(pid)] == []
    finally:
        proc.kill()
        for pid in pids:
            if running(pid):
                os.kill(pid, signal.SIGKILL)
