"""Destinations and kube hosts from the service that are neither host names nor IP addresses are
refused on every use of ssh before anything runs, and those that are reach ssh as they are; `--show`
lines quote every word a shell would read otherwise, so that the line pasted into bash, dash or zsh
runs exactly the vector the command would have run."""

import json
import os
import re
from pathlib import Path

import pytest

from conftest import clean_env, run_qcli
from pasted_lines import SHELLS, pasted_everywhere
from records import bid, cluster, instance, project

pytest_plugins = ["fake_service.pytest_plugin"]

BIN = Path(__file__).resolve().parent / "bin"

# The destination as the service sends it, and as the refusal shows it.
DASH = ("-oProxyCommand=touch${IFS}pwned", '"-oProxyCommand=touch${IFS}pwned"')
NUL = ("203.0.113.9\x00-oProxyCommand=x", '"203.0.113.9\\0-oProxyCommand=x"')
AT = ("evil@127.0.0.2", '"evil@127.0.0.2"')
SHELL_SYNTAX = ("203.0.113.9;touch${IFS}x$(id)", '"203.0.113.9;touch${IFS}x$(id)"')
OVERRIDE = ("h\u202ex.example", '"h\\u{202e}x.example"')
BLANK = ("203.0.113.9 -p2222", '"203.0.113.9 -p2222"')
ESCAPE = ("h\x1b]0;x\x07", '"h\\u{1b}]0;x\\u{7}"')
NEWLINE = ("h\n-oX=y", '"h\\n-oX=y"')
NO_BREAK = ("h\u00a0x", '"h\\u{a0}x"')
ZERO_WIDTH = ("h\u200bx", '"h\\u{200b}x"')
QUOTES = ("h'q\"`id`", '"h\'q\\"`id`"')
NON_ASCII = ("h\u00f4te.example", '"h\u00f4te.example"')
GLOB = ("node*[1]~", '"node*[1]~"')
PORT = ("host.example:22", '"host.example:22"')
ZONE = ("fe80::1%eth0", '"fe80::1%eth0"')
HALF_BRACKET = ("[2001:db8::5", '"[2001:db8::5"')
IPV6_AND_NUL = ("::1\x00-oX", '"::1\\0-oX"')
# Host names and addresses, which reach ssh unchanged ("ubuntu@" and the text).
ACCEPTED = ["node_1.example", "203.0.113.9", "2001:db8::5", "[2001:db8::5]"]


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
# Every use on the first rows; the rest on a login and the kubeconfig fetch, which take the one check
# as every use does.
CASES = ([(use, kind) for kind in (DASH, NUL, AT, SHELL_SYNTAX, OVERRIDE) for use in USES]
         + [(use, kind) for use in ("login", "kubeconfig fetch")
            for kind in (BLANK, ESCAPE, NEWLINE, NO_BREAK, ZERO_WIDTH, QUOTES, NON_ASCII, GLOB, PORT,
                         ZONE, HALF_BRACKET, IPV6_AND_NUL)])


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


@pytest.mark.parametrize("use", USES)
@pytest.mark.parametrize("destination", ACCEPTED)
def test_a_host_name_or_address_reaches_ssh_as_sent(fake_service_factory, tmp_path, use,
                                                    destination):
    words, _ = USES[use]
    fake = fake_service_factory(fixture=fixture(destination, only_lone=words == ["ssh"]))
    out = run(fake, tmp_path, words)
    assert "not a host name" not in " ".join(out.exception_args)
    target = f"ubuntu@{destination}"
    calls = ssh_calls(tmp_path)
    assert all(call["accepted"] for call in calls)
    assert target in [call["destination"] for call in calls] or target in out.stdout.decode()


def test_the_refusal_shows_the_names_controls_visibly(fake_service_factory, tmp_path):
    data = fixture(DASH[0])
    data["clusters"][0]["name"] = "c\x1b[2J"
    fake = fake_service_factory(fixture=data)
    out = run(fake, tmp_path, ["k8s", "ssh", "clust_c"])
    assert out.exception_args == [
        f"Cluster 'c\\x1b[2J' has a kube_host that is not a host name: {DASH[1]}"]


# --- `--show` --------------------------------------------------------------------------------------

DESTINATION = "203.0.113.9"
TARGET = f"ubuntu@{DESTINATION}"
WORDS = ["echo", "a b", "$(touch x)", "it's", "*", "", "=ls", "==", "--opt=value"]
QUOTED_WORDS = "echo 'a b' '$(touch x)' 'it'\\''s' '*' '' '=ls' '==' --opt=value"


@pytest.mark.parametrize("words, shown", [
    (["ssh", "lone", "--show"], f"ssh {TARGET}\n"),
    (["ssh", "lone", "--show", "--node", "0", *WORDS], f"[node-0] ssh {TARGET} {QUOTED_WORDS}\n"),
    (["ssh", "pair", "--show", *WORDS],
     f"[node-0] ssh ubuntu@203.0.113.1 {QUOTED_WORDS}\n[node-1] ssh {TARGET} {QUOTED_WORDS}\n"),
    (["ssh", "--show"], f"ssh {TARGET}\n"),
    (["k8s", "ssh", "clust_c", "--show", "-i", "/keys/my key", *WORDS],
     f"ssh -i '/keys/my key' {TARGET} {QUOTED_WORDS}\n"),
])
def test_show_quotes_each_word_a_shell_would_read_otherwise(fake_service_factory, tmp_path, words,
                                                            shown):
    fake = fake_service_factory(fixture=fixture(DESTINATION, only_lone=words == ["ssh", "--show"]))
    out = run(fake, tmp_path, words)
    assert (out.status, out.exception, out.stderr) == (0, None, b"")
    assert out.stdout.decode().endswith(shown)
    assert ssh_calls(tmp_path) == []


# Words that a shell would run, expand, split or drop unquoted. The markers are relative: the pasted
# line runs in an empty directory.
PASTED_WORDS = ["echo", "demo;touch${IFS}x", "$(touch x)", "`touch x`", "=ls", "==", "a==ls",
                "x=a:=ls", "it's", '"d"', "a\nb", "~", "~/x", "*", "!!", "#c", "&", "a b", "",
                "%1", "{a,b}", "\\x", "\u00e9", "\u202e", "a=b", "--opt=value"]


@pytest.mark.parametrize("words", [
    ["ssh", "lone", "--node", "0", "--no-wait", *PASTED_WORDS],
    ["ssh", "lone", "--no-wait"],
    ["k8s", "ssh", "clust_c", "-i", "/keys/my key", *PASTED_WORDS],
], ids=["one node", "login", "k8s ssh"])
def test_the_pasted_show_line_runs_the_vector_the_command_runs(fake_service_factory, tmp_path, words):
    fake = fake_service_factory(fixture=fixture("[2001:db8::5]"))
    (tmp_path / "show").mkdir()
    shown = run(fake, tmp_path / "show", [*words[:2], "--show", *words[2:]])
    assert (shown.status, shown.exception) == (0, None), shown
    [line] = re.findall(r"^(?:\[node-0\] )?(ssh .*)\n\Z", shown.stdout.decode(), re.M | re.S)
    ran = run(fake, tmp_path, words)
    assert ran.returncode == 0
    [executed] = ssh_calls(tmp_path)
    pastes = pasted_everywhere(line, tmp_path / "pasted")
    assert pastes == {shell: (["ssh", *executed["args"]], []) for shell in SHELLS}
