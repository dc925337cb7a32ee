"""Tests of the recording ssh stand-in (tests/e2e/bin/ssh), so that the tests that put it first on the
PATH can trust what it logs and does."""

import json
import os
import subprocess
from pathlib import Path

import pytest

BIN = Path(__file__).resolve().parent / "bin"
PROBE = ["-o", "ConnectTimeout=5", "-o", "StrictHostKeyChecking=accept-new", "-o", "BatchMode=yes",
         "ubuntu@203.0.113.9", "true"]


@pytest.fixture
def fake_ssh(tmp_path):
    log = tmp_path / "ssh.log"

    def run(args, plan=None):
        env = dict(os.environ, PATH=f"{BIN}{os.pathsep}{os.environ['PATH']}", QCLI_FAKE_SSH_LOG=str(log),
                   QCLI_FAKE_SSH_PLAN=json.dumps(plan or {}))
        return subprocess.run(["ssh", *args], env=env, capture_output=True, timeout=30)

    run.calls = lambda: [json.loads(line) for line in log.read_text().splitlines()]
    return run


def test_records_the_vector_and_follows_the_plan(fake_ssh):
    plan = {"ubuntu@203.0.113.9": {"status": 3, "stdout": "out\r\nlast", "stderr": "err\n"}}
    done = fake_ssh(PROBE, plan)
    assert (done.returncode, done.stdout, done.stderr) == (3, b"out\r\nlast", b"err\n")
    [call] = fake_ssh.calls()
    assert (call["args"], call["destination"], call["accepted"]) == (PROBE, "ubuntu@203.0.113.9", True)


@pytest.mark.parametrize("args, destination", [
    (["-i", "/id", "-o", "ConnectTimeout=10", "ubuntu@k", "cat", "~/.kube/config"], "ubuntu@k"),
    (["-oBatchMode=yes", "-t", "ubuntu@h", "ls", "-la"], "ubuntu@h"),
])
def test_finds_the_destination_after_the_options(fake_ssh, args, destination):
    assert fake_ssh(args).returncode == 0
    assert fake_ssh.calls()[0]["destination"] == destination


def test_a_vector_the_real_client_refuses_fails_loudly(fake_ssh):
    done = fake_ssh(["-o", "StrictHostKeyChecking=maybe", "ubuntu@h", "true"], {"*": {"status": 0}})
    assert done.returncode == 97
    assert b"refuses" in done.stderr and b"maybe" in done.stderr
    assert fake_ssh.calls()[0]["accepted"] is False


def test_a_list_plan_takes_one_behaviour_per_call_to_each_destination(fake_ssh):
    plan = {"ubuntu@a": [{"status": 255}, {"status": 255}, {"status": 0}], "*": {"status": 7}}
    statuses = [fake_ssh(["ubuntu@a", "true"], plan).returncode for _ in range(4)]
    statuses.append(fake_ssh(["ubuntu@b", "true"], plan).returncode)
    assert statuses == [255, 255, 0, 0, 7]
