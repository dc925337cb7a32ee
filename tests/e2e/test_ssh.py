"""`ssh BID` against the fake service with the recording ssh stand-in first on the PATH: readiness, the
waits, node choice, the login and single-node command becoming ssh, the all-nodes run and `--show`."""

import json
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

import pytest

from conftest import HOST, clean_env, run_qcli
from records import bid, instance

pytest_plugins = ["fake_service.pytest_plugin"]

BIN = Path(__file__).resolve().parent / "bin"
SSH_READY = "Waiting for SSH to become available... (press Ctrl+C to cancel)\r\x1b[KSSH is ready!\n"


def node(fid, bid_fid, name, destination, status="STATUS_RUNNING"):
    return instance(fid, bid_fid=bid_fid, name=name, ssh_destination=destination, status=status)


def bid_with(fid, name, nodes, status="Allocated"):
    """A bid and its instances, listed out of name order: node indices follow natural name order."""
    return bid(fid, name, status=status, instances=[n["fid"] for n in nodes], quantity=len(nodes)), nodes


BIDS = [
    # Natural order: trio-1 (node 0), trio-2 (node 1), trio-10 (node 2).
    bid_with("b_trio", "trio", [node("i_t10", "b_trio", "trio-10", "203.0.113.10"),
                                node("i_t1", "b_trio", "trio-1", "203.0.113.1"),
                                node("i_t2", "b_trio", "trio-2", "203.0.113.2")]),
    bid_with("b_solo", "solo", [node("i_s", "b_solo", "solo-1", "203.0.113.5")]),
    bid_with("b_pair", "pair", [node("i_p1", "b_pair", "pair-1", "203.0.113.21"),
                                node("i_p2", "b_pair", "pair-2", None, status="STATUS_STARTING")]),
    bid_with("b_gap", "gap", [node("i_g1", "b_gap", "gap-1", "203.0.113.31"),
                              node("i_g2", "b_gap", "gap-2", None, status="STATUS_STARTING"),
                              node("i_g3", "b_gap", "gap-3", "203.0.113.33")]),
    # Not ready: running without a destination, or a destination without running.
    bid_with("b_open", "open", [node("i_o", "b_open", "open-1", None)], status="Open"),
    bid_with("b_dead", "dead", [node("i_d", "b_dead", "dead-1", "203.0.113.41", status="STATUS_TERMINATED")],
             status="Terminated"),
    bid_with("b_going", "going", [node("i_g", "b_going", "going-1", "", status="STATUS_RUNNING")],
             status="Preempting"),
]
FIXTURE = {"bids": [b for b, _ in BIDS], "instances": [i for _, nodes in BIDS for i in nodes]}
PROBE = ["-o", "ConnectTimeout=5", "-o", "StrictHostKeyChecking=accept-new", "-o", "BatchMode=yes"]


def found(name, fid, count):
    return (f"Looking for bid '{name}'...\n"
            f"Found bid '{name}' (FID: {fid}) in project 'p1'\n"
            "Fetching instances for this bid...\n"
            f"Found {count} instance(s) for bid '{name}'\n")


def looked_up(name):
    """The requests that find bid `name` and its instances."""
    return [f"GET /v2/spot/bids?name={name}", f"GET /v2/instances?project=p1&bid_fid_in=b_{name}"]


class Ssh:
    """The stand-in's environment for one test, and what it logged."""

    def __init__(self, tmp_path):
        self.log = tmp_path / "ssh.log"

    def env(self, fake, plan=None, path=None):
        # surrogateescape lets a plan's "\udcff" reach the stand-in's output as the byte 0xff.
        return clean_env(**fake.api_env(), PATH=path or f"{BIN}{os.pathsep}{os.environ['PATH']}",
                         QCLI_FAKE_SSH_LOG=str(self.log), QCLI_FAKE_SSH_PLAN=json.dumps(plan or {}),
                         PYTHONIOENCODING="utf-8:surrogateescape")

    def calls(self):
        if not self.log.exists():
            return []
        return [json.loads(line) for line in self.log.read_text().splitlines()]

    def vectors(self):
        calls = self.calls()
        assert all(call["accepted"] for call in calls), calls
        return [call["args"] for call in calls]


@pytest.fixture
def ssh(tmp_path):
    return Ssh(tmp_path)


@pytest.fixture
def fake(fake_service_factory):
    return fake_service_factory(fixture=FIXTURE)


def qcli(fake, ssh, *words, plan=None, command=("ssh",), path=None):
    return run_qcli(["qcli", *command, *words], env=ssh.env(fake, plan, path))


# --- a login or one command: the process becomes ssh ------------------------------------------------

@pytest.mark.parametrize("command", [("ssh",), ("instance", "ssh")])
def test_login_waits_for_ssh_then_becomes_ssh(fake, ssh, command):
    # The probe answers, then the login's ssh prints and exits 5: that is the whole process's status.
    plan = {"ubuntu@203.0.113.5": [{"status": 0}, {"stdout": "remote shell\n", "status": 5}]}
    out = qcli(fake, ssh, "solo", plan=plan, command=command)
    assert (out.returncode, out.status, out.exception) == (5, None, None)
    assert out.stdout.decode() == (found("solo", "b_solo", 1) + SSH_READY
                                   + "Connecting to ubuntu@203.0.113.5...\nremote shell\n")
    assert ssh.vectors() == [PROBE + ["ubuntu@203.0.113.5", "true"], ["ubuntu@203.0.113.5"]]
    fake.assert_requests(*looked_up("solo"))


@pytest.mark.parametrize("words, stdout, vectors", [
    # Two nodes and no --node: node 0 of 2; --no-wait skips the SSH probe.
    (["pair", "--no-wait"], "Connecting to ubuntu@203.0.113.21 (node 0/2)...\n", [["ubuntu@203.0.113.21"]]),
    # A command on one node: the node form whatever the count, each word its own argument.
    (["trio", "--node", "1", "--no-wait", "uname", "-a", "a b"], "[node-1] Running: uname -a a b\n",
     [["ubuntu@203.0.113.2", "uname", "-a", "a b"]]),
    (["solo", "--node", "0", "cat", "/etc/hostname"], SSH_READY + "[node-0] Running: cat /etc/hostname\n",
     [PROBE + ["ubuntu@203.0.113.5", "true"], ["ubuntu@203.0.113.5", "cat", "/etc/hostname"]]),
])
def test_one_node_becomes_ssh_with_its_vector(fake, ssh, words, stdout, vectors):
    name = words[0]
    count = {"pair": 2, "trio": 3, "solo": 1}[name]
    out = qcli(fake, ssh, *words, plan={"*": {"status": 0}})
    assert (out.returncode, out.status, out.stderr) == (0, None, b"")
    assert out.stdout.decode() == found(name, f"b_{name}", count) + stdout
    assert ssh.vectors() == vectors
    fake.assert_requests(*looked_up(name))


@pytest.mark.parametrize("words, stdout", [
    (["solo", "--show"], "ssh ubuntu@203.0.113.5\n"),
    (["pair", "--show"], "[node-0] ssh ubuntu@203.0.113.21\n"),
    (["trio", "--show", "--node", "2", "ls"], "[node-2] ssh ubuntu@203.0.113.10 ls\n"),
    # All nodes: a node without a destination has its own line, and nothing is waited for.
    (["pair", "--show", "df", "-h"], "[node-0] ssh ubuntu@203.0.113.21 df -h\n"
                                     "[node-1] (no SSH destination available)\n"),
])
def test_show_prints_and_runs_nothing(fake, ssh, words, stdout):
    name = words[0]
    out = qcli(fake, ssh, *words)
    assert (out.status, out.stderr, out.exception) == (0, b"", None)
    assert out.stdout.decode() == found(name, f"b_{name}", {"pair": 2, "trio": 3, "solo": 1}[name]) + stdout
    assert ssh.calls() == []
    fake.assert_requests(*looked_up(name))


@pytest.mark.parametrize("words, message", [
    (["trio", "--node", "3"], "Node index 3 out of range. Bid 'trio' has 3 instance(s) (valid: 0-2)."),
    (["trio", "--node=-1", "ls"], "Node index -1 out of range. Bid 'trio' has 3 instance(s) (valid: 0-2)."),
    (["solo", "--node", "1", "--show"], "Node index 1 out of range. Bid 'solo' has 1 instance(s) (valid: 0-0)."),
    (["pair", "--node", "1"], "Instance does not have an SSH destination yet. It may still be provisioning."),
    (["open", "--no-wait"], "No running instances for bid 'open'. Use without --no-wait to wait for instances."),
    (["dead", "--no-wait"], "No running instances for bid 'dead'. Use without --no-wait to wait for instances."),
    (["dead"], "Bid 'dead' is terminated - no instances available"),
    (["going", "ls"], "Bid 'going' is being preempted - instances are shutting down"),
])
def test_refusals(fake, ssh, words, message):
    out = qcli(fake, ssh, *words)
    assert (out.exception, out.exception_args) == ("RuntimeError", [message])
    assert out.stdout.decode().startswith(f"Looking for bid '{words[0]}'...\n")
    assert ssh.calls() == []


@pytest.mark.parametrize("words, message", [
    (["solo", "--no-wait"], "Failed to execute ssh: No such file or directory (os error 2)"),
    (["trio", "--no-wait", "uptime"], "No such file or directory (os error 2)"),
])
def test_ssh_that_cannot_start(fake, ssh, words, message, tmp_path):
    out = qcli(fake, ssh, *words, path=str(tmp_path / "nowhere"))
    assert (out.exception, out.exception_args) == ("RuntimeError", [message])


# --- every node at once --------------------------------------------------------------------------------

def test_all_nodes_run_together_and_print_in_node_order(fake, ssh):
    plan = {  # the first call to each host is its SSH probe
        "ubuntu@203.0.113.1": [{}, {"sleep": 1, "stdout": "one\r\ntwo\r\n", "stderr": "warning\n"}],
        "ubuntu@203.0.113.2": [{}, {"sleep": 1, "stdout": "bad \udcff byte\nno final line feed",
                                    "stderr": "failed\r\nreally\n", "status": 1}],
        "ubuntu@203.0.113.10": [{}, {"sleep": 1, "stdout": "", "stderr": ""}],
    }
    out = qcli(fake, ssh, "trio", "sh", "-c", "sleep 1; hostname", plan=plan)
    assert (out.status, out.exception) == (0, None)
    assert out.stdout.decode() == (
        found("trio", "b_trio", 3) + SSH_READY * 3
        + "Running command on 3 node(s) in parallel: sh -c sleep 1; hostname\n"
        + "[node-0] one\n[node-0] two\n"
        + "[node-1] bad \ufffd byte\n[node-1] no final line feed\n")
    assert out.stderr.decode() == "[node-0] warning\n[node-1] failed\n[node-1] really\n"

    # The probes one after another in node order, then one run per node, each word its own argument.
    vectors = ssh.vectors()
    assert vectors[:3] == [PROBE + [f"ubuntu@203.0.113.{n}", "true"] for n in (1, 2, 10)]
    assert sorted(vectors[3:]) == [[f"ubuntu@203.0.113.{n}", "sh", "-c", "sleep 1; hostname"]
                                   for n in (1, 10, 2)]
    runs = ssh.calls()[3:]
    # Every node's ssh started before the first of them could have ended.
    starts = [c["started"] for c in runs]
    assert max(starts) < min(starts) + 1
    fake.assert_requests(*looked_up("trio"))


def test_a_node_without_destination_counts_but_does_not_run(fake, ssh):
    plan = {"ubuntu@203.0.113.31": {"stdout": "first\n"}, "ubuntu@203.0.113.33": {"stdout": "third\n"}}
    out = qcli(fake, ssh, "gap", "--no-wait", "hostname", plan=plan)
    assert (out.status, out.stderr) == (0, b"")
    assert out.stdout.decode() == (found("gap", "b_gap", 3)
                                   + "Running command on 3 node(s) in parallel: hostname\n"
                                   + "[node-0] first\n[node-2] third\n")
    assert sorted(ssh.vectors()) == [["ubuntu@203.0.113.31", "hostname"], ["ubuntu@203.0.113.33", "hostname"]]
    fake.assert_requests(*looked_up("gap"))


# --- waiting for the bid -----------------------------------------------------------------------------

def test_show_on_a_bid_coming_up_waits_then_looks_again(fake, ssh):
    # The second poll sees the instance running with its host and the bid allocated.
    fake.schedule("/v2/spot/bids/b_open", after=1, collection="instances",
                  record={"fid": "i_o", "ssh_destination": "203.0.113.50"})
    fake.schedule("/v2/spot/bids/b_open", after=1, collection="bids",
                  record={"fid": "b_open", "status": "Allocated"})
    out = qcli(fake, ssh, "open", "--show")
    assert (out.status, out.stderr) == (0, b"")
    text = out.stdout.decode()
    before, _, after = text.partition("Waiting for instance(s) to start... (press Ctrl+C to cancel)\n")
    assert before == found("open", "b_open", 1)
    assert "Open | Instances: 0/1" in after and "Allocated | Instances: 1/1" in after
    assert after.endswith("\n\nAll 1 instance(s) are now running!\nUse 'qcli ssh open' to connect.\n"
                          + found("open", "b_open", 1) + "ssh ubuntu@203.0.113.50\n")
    assert ssh.calls() == []
    poll = ["GET /v2/spot/bids/b_open", "GET /v2/instances?project=p1&bid_fid_in=b_open"]
    fake.assert_requests(*looked_up("open"), *poll * 2, *looked_up("open"))


def test_a_bid_terminated_during_the_wait(fake, ssh):
    fake.schedule("/v2/spot/bids/b_open", after=1, collection="bids",
                  record={"fid": "b_open", "status": "Terminated"})
    out = qcli(fake, ssh, "open")
    assert out.exception_args == ["Bid 'open' was terminated while waiting"]
    assert "Terminated | Instances: 0/1" in out.stdout.decode()
    assert ssh.calls() == []


def test_a_service_error_during_the_wait_ends_the_command_as_it_is(fake, ssh):
    fake.inject("/v2/spot/bids/b_open", status=503, body="maintenance", content_type="text/plain")
    out = qcli(fake, ssh, "open", "ls")
    assert out.exception_args == [
        'ResponseError(ResponseContent { status: 503, content: "maintenance", entity: None })']
    assert out.stdout.decode() == (found("open", "b_open", 1)
                                   + "Waiting for instance(s) to start... (press Ctrl+C to cancel)\n")


def test_sigint_while_waiting_shows_the_cursor_and_exits_130(fake, ssh):
    proc = subprocess.Popen([sys.executable, "-c", HOST, json.dumps(["qcli", "ssh", "open"])],
                            env=dict(ssh.env(fake), QCLI_TEST_OUTCOME=str(ssh.log.parent / "outcome")),
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        deadline = time.monotonic() + 10
        while not any(r["path"] == "/v2/spot/bids/b_open" for r in fake.log()):
            assert time.monotonic() < deadline
            time.sleep(0.02)
        time.sleep(0.2)  # into the pause between polls
        proc.send_signal(signal.SIGINT)
        stdout, _ = proc.communicate(timeout=10)
    finally:
        proc.kill()
    assert proc.returncode == 130
    assert b"Waiting for instance(s) to start" in stdout
    # The spinner's line is left as it was; the cursor is shown again and colours reset, last.
    assert stdout.endswith(b"Instances: 0/1 (1 provisioning)\x1b[?25h\x1b[0m")


def test_ctrl_c_during_the_all_nodes_run_prints_no_node_output(fake, ssh):
    # As at a terminal: the whole foreground group gets the signal, the children too.
    proc = subprocess.Popen([sys.executable, "-c", HOST, json.dumps(["qcli", "ssh", "trio", "--no-wait", "ls"])],
                            env=dict(ssh.env(fake, {"*": {"stdout": "never\n", "sleep": 30}}),
                                     QCLI_TEST_OUTCOME=str(ssh.log.parent / "outcome")),
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    try:
        deadline = time.monotonic() + 10
        while (ssh.log.read_text().count("\n") if ssh.log.exists() else 0) < 3:
            assert time.monotonic() < deadline
            time.sleep(0.02)
        os.killpg(proc.pid, signal.SIGINT)
        stdout, _ = proc.communicate(timeout=10)
    finally:
        proc.kill()
    assert proc.returncode == 130
    assert stdout.decode().endswith("Running command on 3 node(s) in parallel: ls\n\x1b[?25h\x1b[0m")
