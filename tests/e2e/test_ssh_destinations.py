"""Destinations and kube hosts from the service that cannot be host names are refused on every use of
ssh before anything runs; `--show` lines quote every word a shell would read otherwise, so that the
pasted line runs exactly the vector the command would have run."""

import json
import os
import subprocess
from pathlib import Path

import pytest

from conftest import clean_env, run_qcli
from records import bid, cluster, instance, project

pytest_plugins = ["fake_service.pytest_plugin"]

BIN = Path(__file__).resolve().parent / "bin"

# The destination as the service sends it, and as the refusal shows it.
DASH = ("-oProxyCommand=touch${IFS}pwned", '"-oProxyCommand=touch${IFS}pwned"')
NUL = ("203.0.113.9\x00-oProxyCommand=x", '"203.0.113.9\\0-oProxyCommand=x"')
BLANK = ("203.0.113.9 -p2222", '"203.0.113.9 -p2222"')
ESCAPE = ("h\x1b]0;x\x07", '"h\\u{1b}]0;x\\u{7}"')
NEWLINE = ("h\n-oX=y", '"h\\n-oX=y"')
NO_BREAK = ("h\u00a0x", '"h\\u{a0}x"')


def fixture(destination, only_lone=False):
    """A bid of two running nodes, the second at `destination`, and a bid of one node there; one
    project whose cluster has `destination` as its kube host. The picker, offered every instance,
    takes the only one without asking."""
    nodes = [instance("i1", bid_fid="b1", name="n-1", ssh_destination="203.0.113.1"),
             instance("i2", bid_fid="b1", name="n-2", ssh_destination=destination)]
    lone = instance("i3", bid_fid="b2", name="lone-1", ssh_destination=destination)
    return {"projects": [project("p1", "ml")],
            "bids": [bid("b1", "pair", status="Allocated", instances=["i1", "i2"], quantity=2),
                     bid("b2", "lone", status="Allocated", instances=["i3"])],
            "instances": ([] if only_lone else nodes) + [lone], "instance_types": [],
            "ssh_keys": [], "clusters": [cluster("clust_c", "c", kube_host=destination)]}


BID_NODE1 = "Bid 'pair' has an SSH destination on node 1"
# Each use of ssh: the words, and whose destination the refusal names.
USES = {
    "login": (["ssh", "lone", "--no-wait"], "Bid 'lone' has an SSH destination on node 0"),
    "single node": (["ssh", "pair", "--node", "1", "--no-wait", "ls"], BID_NODE1),
    "all nodes": (["ssh", "pair", "--no-wait", "ls"], BID_NODE1),
    "all nodes shown": (["ssh", "pair", "--show", "ls"], BID_NODE1),
    "readiness probe": (["ssh", "lone"], "Bid 'lone' has an SSH destination on node 0"),
    "picker login": (["ssh"], "Instance 'lone-1' has an SSH destination"),
    "k8s ssh": (["k8s", "ssh", "clust_c"], "Cluster 'c' has a kube_host"),
    "k8s ssh shown": (["k8s", "ssh", "c", "--show", "uptime"], "Cluster 'c' has a kube_host"),
    "kubeconfig fetch": (["k8s", "update-kubeconfig", "clust_c", "--skip-validation"],
                         "Cluster 'c' has a kube_host"),
}
CASES = ([(use, DASH) for use in USES] + [(use, NUL) for use in USES]
         + [("login", kind) for kind in (BLANK, ESCAPE, NEWLINE, NO_BREAK)]
         + [("kubeconfig fetch", kind) for kind in (BLANK, ESCAPE)])


def run(fake, tmp_path, words, plan=None, **extra):
    home = tmp_path / "home"
    home.mkdir(exist_ok=True)
    env = clean_env(**fake.api_env(), HOME=str(home), PATH=f"{BIN}{os.pathsep}{os.environ['PATH']}",
                    QCLI_FAKE_SSH_LOG=str(tmp_path / "ssh.log"),
                    QCLI_FAKE_SSH_PLAN=json.dumps(plan or {"*": {}}), **extra)
    return run_qcli(["qcli", *words], env=env)


def ssh_calls(tmp_path):
    log = tmp_path / "ssh.log"
    return [json.loads(line) for line in log.read_text().splitlines()] if log.exists() else []


@pytest.mark.parametrize("use, destination", CASES, ids=[f"{u}-{d[1]}" for u, d in CASES])
def test_a_destination_that_is_no_host_name_is_refused_before_ssh_runs(
        fake_service_factory, tmp_path, use, destination):
    sent, shown = destination
    words, whose = USES[use]
    fake = fake_service_factory(fixture=fixture(sent, only_lone=words == ["ssh"]))
    out = run(fake, tmp_path, words)
    assert (out.exception, out.exception_args) == (
        "RuntimeError", [f"{whose} that is not a host name: {shown}"])
    assert ssh_calls(tmp_path) == []
    assert sent not in out.stdout.decode(errors="replace")


def test_the_refusal_shows_the_names_controls_visibly(fake_service_factory, tmp_path):
    data = fixture(DASH[0])
    data["clusters"][0]["name"] = "c\x1b[2J"
    fake = fake_service_factory(fixture=data)
    out = run(fake, tmp_path, ["k8s", "ssh", "clust_c"])
    assert out.exception_args == [
        f"Cluster 'c\\x1b[2J' has a kube_host that is not a host name: {DASH[1]}"]


# --- `--show` --------------------------------------------------------------------------------------

HOSTILE = "203.0.113.9;touch${IFS}x$(id)`id`"
QUOTED = "'ubuntu@203.0.113.9;touch${IFS}x$(id)`id`'"
WORDS = ["echo", "a b", "$(touch x)", "it's", "*", ""]
QUOTED_WORDS = "echo 'a b' '$(touch x)' 'it'\\''s' '*' ''"


@pytest.mark.parametrize("words, shown", [
    (["ssh", "lone", "--show"], f"ssh {QUOTED}\n"),
    (["ssh", "lone", "--show", "--node", "0", *WORDS], f"[node-0] ssh {QUOTED} {QUOTED_WORDS}\n"),
    (["ssh", "pair", "--show", *WORDS],
     f"[node-0] ssh ubuntu@203.0.113.1 {QUOTED_WORDS}\n[node-1] ssh {QUOTED} {QUOTED_WORDS}\n"),
    (["ssh", "--show"], f"ssh {QUOTED}\n"),
    (["k8s", "ssh", "clust_c", "--show", "-i", "/keys/my key", *WORDS],
     f"ssh -i '/keys/my key' {QUOTED} {QUOTED_WORDS}\n"),
])
def test_show_quotes_each_word_a_shell_would_read_otherwise(fake_service_factory, tmp_path, words,
                                                            shown):
    fake = fake_service_factory(fixture=fixture(HOSTILE, only_lone=words == ["ssh", "--show"]))
    out = run(fake, tmp_path, words)
    assert (out.status, out.exception, out.stderr) == (0, None, b"")
    assert out.stdout.decode().endswith(shown)
    assert ssh_calls(tmp_path) == []


@pytest.mark.parametrize("words", [
    ["ssh", "lone", "--node", "0", "--no-wait", *WORDS],
    ["k8s", "ssh", "clust_c", "-i", "/keys/my key", *WORDS],
])
def test_the_pasted_show_line_runs_the_vector_the_command_runs(fake_service_factory, tmp_path, words):
    # The real client itself refuses a host name with ";", "$" or "`": this one it takes, and a
    # shell would expand unquoted.
    fake = fake_service_factory(fixture=fixture("node*[1]~"))
    (tmp_path / "show").mkdir()
    shown = run(fake, tmp_path / "show", [*words[:2], "--show", *words[2:]])
    line = shown.stdout.decode().splitlines()[-1].removeprefix("[node-0] ")
    ran = run(fake, tmp_path, words)
    assert ran.returncode == 0
    [executed] = ssh_calls(tmp_path)
    (tmp_path / "ssh.log").unlink()
    pasted = subprocess.run(["sh", "-c", line], cwd=tmp_path, capture_output=True,
                            env=clean_env(PATH=f"{BIN}{os.pathsep}{os.environ['PATH']}",
                                          QCLI_FAKE_SSH_LOG=str(tmp_path / "ssh.log")))
    assert pasted.returncode == 0, pasted.stderr
    [from_paste] = ssh_calls(tmp_path)
    assert from_paste["args"] == executed["args"]
    assert not (tmp_path / "x").exists()
