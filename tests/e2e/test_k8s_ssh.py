"""`k8s ssh` against the fake service, with the recording ssh stand-in first on the PATH and identity
files made in a temporary HOME: the ways of finding the cluster, the identity, `--show`, and the
process becoming ssh."""

import io
import json
import os
import sys
from pathlib import Path

import pexpect
import pytest

from conftest import HOST, clean_env, run_qcli

pytest_plugins = ["fake_service.pytest_plugin"]

BIN = Path(__file__).resolve().parent / "bin"
FIXTURE = "k8s_ssh"
NO_TERMINAL = "Failed to get user selection"
TRAIN = "ubuntu@203.0.113.21"


class Home:
    """A temporary HOME with a .ssh directory, the ssh log beside it."""

    def __init__(self, root):
        self.root = root
        self.path = root / "home"
        self.ssh = self.path / ".ssh"
        self.ssh.mkdir(parents=True)
        self.log = root / "ssh.log"

    def make(self, *names):
        for name in names:
            (self.ssh / name).write_text("not a real key\n")

    def key(self, name):
        return str(self.ssh / name)

    def calls(self):
        if not self.log.exists():
            return []
        return [json.loads(line) for line in self.log.read_text().splitlines()]


@pytest.fixture
def home(tmp_path):
    return Home(tmp_path)


def environment(fake, home, plan=None, **changes):
    env = clean_env(**fake.api_env(), HOME=str(home.path), QCLI_FAKE_SSH_LOG=str(home.log),
                    QCLI_FAKE_SSH_PLAN=json.dumps(plan or {}),
                    PATH=f"{BIN}{os.pathsep}{os.environ['PATH']}")
    for name, value in changes.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


def qcli(fake, home, *words, plan=None, **changes):
    return run_qcli(["qcli", "k8s", "ssh", *words], env=environment(fake, home, plan, **changes))


def requests(fake):
    return [(r["path"], r["raw_query"]) for r in fake.log()]


BOTH_PROJECTS = ("GET /v2/projects", {"GET /v2/kubernetes/clusters?project=proj_ml",
                                      "GET /v2/kubernetes/clusters?project=proj_web"})


def shown(out):
    """The one line of a successful `--show`; nothing was executed."""
    assert (out.status, out.stderr, out.exception) == (0, b"", None), out
    return out.stdout.decode()


@pytest.mark.parametrize("words, files, identity, rest", [
    # Key names in the order of the project's key records (laptop before deploy), each name
    # before its .pem; "../../etc/x" is skipped although that file exists outside ~/.ssh.
    (["clust_train", "--show"], ["deploy.pem", "id_ed25519"], "deploy.pem", TRAIN),
    (["clust_train", "--show", "uptime", "-a"], ["deploy", "laptop.pem", "laptop"], "laptop",
     TRAIN + " uptime -a"),
    (["clust_train", "--show"], ["id_dsa", "id_rsa"], "id_rsa", TRAIN),
    (["clust_train", "--show"], [], None, TRAIN),
    # Another project's cluster: its own project's keys are asked for.
    (["clust_web", "--show", "ls"], ["laptop", "id_ecdsa"], "id_ecdsa", "ubuntu@203.0.113.40 ls"),
])
def test_show_with_the_identity_found_in_home(fake_service_factory, home, words, files, identity,
                                              rest):
    fake = fake_service_factory(fixture=FIXTURE)
    home.make(*files)
    (home.root / "etc").mkdir()
    (home.root / "etc" / "x").write_text("outside\n")
    out = qcli(fake, home, *words)
    option = f"-i {home.key(identity)} " if identity else ""
    assert shown(out) == f"ssh {option}{rest}\n"
    project = "proj_web" if words[0] == "clust_web" else "proj_ml"
    fake.assert_requests(f"GET /v2/kubernetes/clusters/{words[0]}",
                         f"GET /v2/ssh-keys?project={project}")
    assert home.calls() == []


def test_show_with_an_identity_given_prints_it_as_typed(fake_service_factory, home):
    """No key request, no file check, and HOME not needed; quoted, a shell reads it back as typed."""
    fake = fake_service_factory(fixture=FIXTURE)
    home.make("laptop")
    out = qcli(fake, home, "clust_train", "--show", "-i", "~/no such key", "uptime", "-a", HOME=None)
    assert shown(out) == f"ssh -i '~/no such key' {TRAIN} uptime -a\n"
    fake.assert_requests("GET /v2/kubernetes/clusters/clust_train")


def test_a_cluster_without_keys_needs_no_home(fake_service_factory, home):
    fake = fake_service_factory(fixture=FIXTURE)
    home.make("id_ed25519")
    assert shown(qcli(fake, home, "clust_old", "--show")) == "ssh ubuntu@203.0.113.9\n"
    assert shown(qcli(fake, home, "clust_old", "--show", HOME=None)) == "ssh ubuntu@203.0.113.9\n"
    fake.assert_requests(*["GET /v2/kubernetes/clusters/clust_old"] * 2)


@pytest.mark.parametrize("words, log", [
    # Unique across every project; any status, Terminated included.
    (["web"], [*BOTH_PROJECTS, "GET /v2/ssh-keys?project=proj_web"]),
    (["legacy"], BOTH_PROJECTS),
])
def test_a_name_found_in_one_project(fake_service_factory, home, words, log):
    fake = fake_service_factory(fixture=FIXTURE)
    out = qcli(fake, home, *words, "--show")
    host = {"web": "203.0.113.40", "legacy": "203.0.113.7"}[words[0]]
    assert shown(out) == f"ssh ubuntu@{host}\n"
    fake.assert_requests(*log)


def test_a_project_whose_cluster_request_fails_is_left_out_silently(fake_service_factory, home):
    """Of the three clusters named train only the other project's is left: no prompt."""
    fake = fake_service_factory(fixture=FIXTURE)
    fake.inject("/v2/kubernetes/clusters", query={"project": "proj_ml"}, status=500, body="down",
                content_type="text/plain", times=2)
    assert shown(qcli(fake, home, "train", "--show")) == "ssh ubuntu@203.0.113.41\n"
    out = qcli(fake, home, "--show")
    assert (out.stdout.decode(), out.exception_args, out.stderr) == (
        "Fetching clusters...\n", [NO_TERMINAL], b"")


@pytest.mark.parametrize("words, data, inject, stdout, error", [
    (["train"], None, None, "Found 3 clusters with name 'train':\n", NO_TERMINAL),
    (["clust"], None, None, "", "Cluster 'clust' not found"),
    (["web"], {"projects": []}, None, "", "Cluster 'web' not found"),
    ([], None, None, "Fetching clusters...\n", NO_TERMINAL),
    # The chooser is shown even for one cluster; a terminated one is never offered.
    ([], {"clusters": "clust_web clust_old"}, None, "Fetching clusters...\n", NO_TERMINAL),
    ([], {"clusters": "clust_old"}, None, "Fetching clusters...\n", "No active clusters found"),
    ([], {"projects": []}, None, "Fetching clusters...\n", "No projects found"),
    ([], None, {"path": "/v2/kubernetes/clusters", "times": 2}, "Fetching clusters...\n",
     "No active clusters found"),
    (["staging"], None, None, "",
     "Cluster 'staging' does not have a kube_host yet. It may still be provisioning."),
    (["clust_blank"], None, None, "",
     "Cluster 'blank' does not have a kube_host yet. It may still be provisioning."),
])
def test_failures_and_prompts_without_a_terminal(fake_service_factory, home, words, data, inject,
                                                 stdout, error):
    fixture = json.loads((Path(__file__).parent / "fixtures" / f"{FIXTURE}.json").read_text())
    if data and "clusters" in data:
        data = {"clusters": [c for c in fixture["clusters"] if c["fid"] in data["clusters"].split()]}
    fixture.update(data or {})
    fake = fake_service_factory(fixture=fixture)
    if inject:
        fake.inject(inject["path"], status=503, times=inject["times"], body="{}")
    home.make("laptop")
    out = qcli(fake, home, *words)
    assert (out.stdout.decode(), out.exception, out.exception_args, out.stderr) == (
        stdout, "RuntimeError", [error], b"")
    assert not any(path == "/v2/ssh-keys" for path, _ in requests(fake))
    assert home.calls() == []


@pytest.mark.parametrize("words, path", [
    (["clust_"], "/v2/kubernetes/clusters/clust_"),  # six bytes: a FID
    (["clust_train"], "/v2/ssh-keys"),
    (["web"], "/v2/projects"),
])
def test_service_failures_end_the_command(fake_service_factory, home, words, path):
    fake = fake_service_factory(fixture=FIXTURE)
    fake.inject(path, status=404, body='{"detail":"gone"}')
    out = qcli(fake, home, *words, "--show")
    assert (out.stdout, out.exception) == (b"", "RuntimeError")
    assert out.exception_args[0].startswith("ResponseError(ResponseContent { status: 404")


def test_without_home_the_identity_search_fails(fake_service_factory, home):
    out = qcli(fake_service_factory(fixture=FIXTURE), home, "clust_train", "--show", HOME=None)
    assert (out.stdout, out.exception_args) == (b"", ["HOME environment variable not set"])


def ended_as_ssh(out):
    """The host's `run` never came back: no outcome, the interpreter gone with ssh's status."""
    assert (out.status, out.exception) == (None, None), out
    return out.returncode


def test_a_login_becomes_ssh_with_the_identity(fake_service_factory, home):
    fake = fake_service_factory(fixture=FIXTURE)
    home.make("laptop")
    out = qcli(fake, home, "clust_train", plan={TRAIN: {"status": 0, "stdout": "welcome\n"}})
    assert ended_as_ssh(out) == 0
    assert out.stdout.decode() == "Connecting to cluster 'train' at 203.0.113.21...\nwelcome\n"
    [call] = home.calls()
    assert (call["args"], call["accepted"]) == (["-i", home.key("laptop"), TRAIN], True)
    fake.assert_requests("GET /v2/kubernetes/clusters/clust_train", "GET /v2/ssh-keys?project=proj_ml")


def test_a_command_becomes_ssh_with_its_words_and_status(fake_service_factory, home):
    fake = fake_service_factory(fixture=FIXTURE)
    plan = {"ubuntu@203.0.113.40": {"status": 7, "stdout": "Linux\n", "stderr": "warn\n"}}
    out = qcli(fake, home, "web", "uname", "-a", "x  y", plan=plan)
    assert ended_as_ssh(out) == 7
    assert out.stdout.decode() == "Running command on cluster 'web': uname -a x  y\nLinux\n"
    assert out.stderr == b"warn\n"
    [call] = home.calls()
    assert call["args"] == ["ubuntu@203.0.113.40", "uname", "-a", "x  y"]
    fake.assert_requests(*BOTH_PROJECTS, "GET /v2/ssh-keys?project=proj_web")


def test_without_ssh_on_the_path_the_replacement_fails(fake_service_factory, home, tmp_path):
    empty = tmp_path / "empty"
    empty.mkdir()
    out = qcli(fake_service_factory(fixture=FIXTURE), home, "clust_old", PATH=str(empty))
    assert out.stdout.decode() == "Connecting to cluster 'train' at 203.0.113.9...\n"
    assert (out.exception, out.exception_args) == (
        "RuntimeError", ["Failed to execute ssh: No such file or directory (os error 2)"])


def test_the_cluster_chooser_on_a_terminal(fake_service_factory, home):
    """Active clusters of every project in cluster order, with project names; the second is chosen
    and the process becomes ssh with that cluster's identity."""
    fake = fake_service_factory(fixture=FIXTURE)
    home.make("id_ed25519")
    env = environment(fake, home, {"ubuntu@203.0.113.40": {"status": 3}},
                      QCLI_TEST_OUTCOME=str(home.root / "outcome.json"), TERM="xterm")
    child = pexpect.spawn(sys.executable, ["-c", HOST, json.dumps(["qcli", "k8s", "ssh"])],
                          env=env, dimensions=(24, 100), timeout=15)
    child.logfile_read = io.BytesIO()
    child.expect_exact("Fetching clusters...")
    for line in ["blank | ml-research | us-central1-a | Available | ",
                 "web | web-team | eu-west1-b | Available | 203.0.113.40",
                 "train | ml-research | us-central1-a | Available | 203.0.113.21",
                 "staging | ml-research | us-central1-a | Pending | -",
                 "train | web-team | eu-west1-b | Pending | 203.0.113.41"]:
        child.expect_exact(line)
    child.send("\x1b[B")
    child.send("\r")
    child.expect_exact("Select cluster to SSH into: web | web-team | eu-west1-b | Available | 203.0.113.40")
    child.expect_exact("Connecting to cluster 'web' at 203.0.113.40...")
    child.expect(pexpect.EOF)
    child.close()
    assert (child.exitstatus, (home.root / "outcome.json").exists()) == (3, False)
    [call] = home.calls()
    assert call["args"] == ["-i", home.key("id_ed25519"), "ubuntu@203.0.113.40"]
    assert b"Terminated" not in child.logfile_read.getvalue()
    fake.assert_requests(*BOTH_PROJECTS, "GET /v2/ssh-keys?project=proj_web")


def test_service_texts_are_shown_with_their_controls_visible(fake_service_factory, home, tmp_path):
    fixture = json.loads((Path(__file__).parent / "fixtures" / f"{FIXTURE}.json").read_text())
    [evil] = [dict(c, name="evil\x1b]0;x\x07", kube_host="h.example") for c in fixture["clusters"]
              if c["fid"] == "clust_old"]
    fake = fake_service_factory(fixture=dict(fixture, clusters=[evil]))
    assert shown(qcli(fake, home, "clust_old", "--show", "a\tb")) == "ssh ubuntu@h.example 'a\tb'\n"
    empty = tmp_path / "empty"
    empty.mkdir()
    out = qcli(fake, home, "clust_old", PATH=str(empty))
    assert out.stdout.decode() == "Connecting to cluster 'evil\\x1b]0;x\\x07' at h.example...\n"
