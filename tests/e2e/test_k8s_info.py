"""`k8s info` against the fake service: the detail block, the JSON document, the ways of choosing."""

import json
import sys
import tempfile
from pathlib import Path

import pexpect
import pytest

from conftest import HOST, clean_env, run_qcli
from records import ago, cluster, project

pytest_plugins = ["fake_service.pytest_plugin"]

G, Y, R, RESET = "\x1b[32m", "\x1b[33m", "\x1b[31m", "\x1b[0m"
FIXTURE_FILE = Path(__file__).parent / "fixtures" / "k8s_info.json"
TRAIN_CREATED = ago(days=12, hours=3)


def fixture(**changes):
    """The stored fixture with the created_at of cluster "train" set so its age prints known."""
    data = json.loads(FIXTURE_FILE.read_text())
    train = next(c for c in data["clusters"] if c["fid"] == "clust_train")
    train["created_at"] = TRAIN_CREATED
    data.update(changes)
    return data


KEYS_AND_INSTANCES = {"GET /v2/instances?project=proj_ml", "GET /v2/ssh-keys?project=proj_ml"}
BY_NAME = "GET /v2/kubernetes/clusters?project=proj_ml"


def qcli(fake, *words):
    return run_qcli(["qcli", "k8s", "info", *words], env=clean_env(**fake.api_env()))


def requests(fake):
    return [(r["path"], r["raw_query"]) for r in fake.log()]


TRAIN_TEXT = (
    "\n"
    "Cluster: train\n"
    "==================================================\n"
    "FID:              clust_train\n"
    "Project:          proj_ml\n"
    f"Status:           {G}Available{RESET}\n"
    "Region:           us-central1-a\n"
    "Kube Host:        203.0.113.21\n"
    "Active Instances: 1/3\n"
    f"Created:          {TRAIN_CREATED} (12d 3h ago)\n"
    "SSH Keys:         laptop, unknown\n"
    "\n"
    "Instances:\n"
    "╭───┬──────────┬───────────────┬─────────────────────┬────────────╮\n"
    "│ # │ Name     │ Status        │ SSH                 │ Private IP │\n"
    "├───┼──────────┼───────────────┼─────────────────────┼────────────┤\n"
    "│ 0 │ train-cp │ StatusRunning │ ubuntu@203.0.113.21 │ 10.1.0.2   │\n"
    "│ 1 │ train-w1 │ StatusStopped │ -                   │ -          │\n"
    "╰───┴──────────┴───────────────┴─────────────────────┴────────────╯\n"
    "\n"
    "Join Command:\n"
    "  kubeadm join 10.1.0.2:6443 --token abcdef.0123456789abcdef\n"
    "\n")

TRAIN_JSON = """{
  "cluster": {
    "active_instances": 1,
    "created_at": "%s",
    "deleted_at": null,
    "fid": "clust_train",
    "join_command": "kubeadm join 10.1.0.2:6443 --token abcdef.0123456789abcdef",
    "kube_host": "203.0.113.21",
    "name": "train",
    "project": "proj_ml",
    "region": "us-central1-a",
    "ssh_keys": [
      {
        "fid": "sshkey_laptop",
        "name": "laptop"
      },
      {
        "fid": "sshkey_web",
        "name": "unknown"
      }
    ],
    "status": "Available",
    "total_instances": 3
  },
  "instances": [
    {
      "created_at": "2024-05-02T10:05:00Z",
      "fid": "inst_cp",
      "name": "train-cp",
      "private_ip": "10.1.0.2",
      "region": "us-central1-a",
      "ssh_destination": "203.0.113.21",
      "status": "StatusRunning"
    },
    {
      "created_at": "2024-05-02T10:06:00Z",
      "fid": "inst_w1",
      "name": "train-w1",
      "private_ip": null,
      "region": "us-central1-a",
      "ssh_destination": null,
      "status": "StatusStopped"
    }
  ]
}
""" % TRAIN_CREATED


def test_cluster_by_fid_as_text(fake_service_factory):
    fake = fake_service_factory(fixture=fixture())
    out = qcli(fake, "clust_train")
    assert (out.status, out.stderr, out.exception) == (0, b"", None)
    assert out.stdout.decode() == TRAIN_TEXT
    # The keys and instances come from the chosen project, both asked for after the cluster.
    fake.assert_requests("GET /v2/projects", "GET /v2/kubernetes/clusters/clust_train", KEYS_AND_INSTANCES)


def test_cluster_by_fid_as_json(fake_service_factory):
    fake = fake_service_factory(fixture=fixture())
    out = qcli(fake, "clust_train", "--json")
    assert (out.status, out.stderr) == (0, b"")
    assert out.stdout.decode() == TRAIN_JSON
    fake.assert_requests("GET /v2/projects", "GET /v2/kubernetes/clusters/clust_train", KEYS_AND_INSTANCES)


def detail_lines(text):
    """The labelled lines and section heads of a detail block, by label."""
    return {line.split(":", 1)[0]: line for line in text.split("\n") if ":" in line}


@pytest.mark.parametrize("query, lookup, present, absent", [
    # Found by name; no kube host, no keys, no instances, an empty join command.
    ("staging", BY_NAME,
     ["Cluster: staging", f"Status:           {Y}Pending{RESET}", "Kube Host:        -",
      "Active Instances: 0/0", "SSH Keys:         "],
     ["Instances", "Join Command", "Deleted At"]),
    # Terminated: the deletion time is shown; no join command at all.
    ("clust_old", "GET /v2/kubernetes/clusters/clust_old",
     [f"Status:           {R}Terminated{RESET}", "SSH Keys:         ci-runner",
      "Deleted At:       2024-02-01T00:00:00Z", "Active Instances: 0/1", "Instances:"],
     ["Join Command"]),
    # Another project's cluster by FID: keys and instances still come from the chosen project.
    ("clust_web", "GET /v2/kubernetes/clusters/clust_web",
     ["Project:          proj_web", "SSH Keys:         unknown",
      "Active Instances: 0/1", "Join Command:"],
     ["Instances", "Deleted At"]),
])
def test_cases_of_the_detail_block(fake_service_factory, query, lookup, present, absent):
    fake = fake_service_factory(fixture=fixture())
    out = qcli(fake, query)
    assert (out.status, out.stderr) == (0, b"")
    fake.assert_requests("GET /v2/projects", lookup, KEYS_AND_INSTANCES)
    text = out.stdout.decode()
    assert text.startswith("\nCluster: ") and text.endswith("\n\n")
    lines = detail_lines(text)
    for line in present:
        assert lines[line.split(":", 1)[0]] == line
    for label in absent:
        assert label not in lines


def test_sections_absent_in_json_are_null_or_empty(fake_service_factory):
    out = qcli(fake_service_factory(fixture=fixture()), "staging", "--json")
    document = json.loads(out.stdout)
    assert document["instances"] == []
    assert {k: document["cluster"][k] for k in ("kube_host", "deleted_at", "join_command", "ssh_keys",
                                                "active_instances", "total_instances")} == {
        "kube_host": None, "deleted_at": None, "join_command": "", "ssh_keys": [],
        "active_instances": 0, "total_instances": 0}
    web = json.loads(qcli(fake_service_factory(fixture=fixture()), "clust_web", "--json").stdout)
    assert web["cluster"]["ssh_keys"] == [{"fid": "sshkey_web", "name": "unknown"}]
    assert (web["instances"], web["cluster"]["total_instances"]) == ([], 1)


NO_TERMINAL = "Failed to get user selection"


@pytest.mark.parametrize("words, data, stdout, error", [
    (["nope"], None, "", "Cluster 'nope' not found"),
    (["train"], None, "Found 2 clusters with name 'train':\n", NO_TERMINAL),
    ([], None, "Fetching clusters...\n", NO_TERMINAL),
    (["--json"], None, "Fetching clusters...\n", NO_TERMINAL),
    # The prompt is shown even for a single cluster.
    ([], {"clusters": [cluster("clust_1", "only", "proj_ml")]}, "Fetching clusters...\n",
     NO_TERMINAL),
    ([], {"clusters": []}, "Fetching clusters...\n", "No clusters found"),
    (["clust_train"], {"projects": []}, "", "No projects found for this account"),
    # Several projects and no terminal: the project prompt fails before any cluster is asked for.
    (["clust_train"], {"projects": [project("proj_ml"), project("proj_web")]}, "", NO_TERMINAL),
])
def test_failures_and_prompts_without_a_terminal(fake_service_factory, words, data, stdout, error):
    fake = fake_service_factory(fixture=fixture(**(data or {})))
    out = qcli(fake, *words)
    assert (out.stdout.decode(), out.exception, out.exception_args) == (
        stdout, "RuntimeError", [error])
    assert not any(path.startswith("/v2/ssh-keys") for path, _ in requests(fake))


def test_a_failing_joined_request_ends_the_command(fake_service_factory):
    fake = fake_service_factory(fixture=fixture())
    fake.inject("/v2/ssh-keys", status=500, body="down", content_type="text/plain")
    out = qcli(fake, "clust_train")
    assert out.stdout == b"" and out.exception == "RuntimeError"
    assert out.exception_args[0].startswith("ResponseError(ResponseContent { status: 500")


def test_the_cluster_prompt_on_a_terminal(fake_service_factory, tmp_path):
    """The clusters are offered in cluster order, not the service's; Down and Enter choose the second."""
    fake = fake_service_factory(fixture=fixture())
    outcome = tmp_path / "outcome.json"
    env = clean_env(**fake.api_env(), QCLI_TEST_OUTCOME=str(outcome), TERM="xterm")
    child = pexpect.spawn(sys.executable, ["-c", HOST, json.dumps(["qcli", "k8s", "info"])],
                          env=env, dimensions=(24, 100), timeout=15)
    child.expect_exact("Fetching clusters...")
    child.expect_exact("train | us-central1-a | Available | 3 instances")
    child.expect_exact("staging | us-central1-a | Pending | 0 instances")
    child.expect_exact("train | us-central1-a | Terminated | 1 instances")
    child.send("\x1b[B")
    child.send("\r")
    child.expect_exact("Select cluster to view: staging | us-central1-a | Pending | 0 instances")
    child.expect_exact("Cluster: staging")
    child.expect_exact("FID:              clust_stage")
    child.expect(pexpect.EOF)
    child.close()
    assert json.loads(outcome.read_text()) == {"status": 0}
    fake.assert_requests("GET /v2/projects", BY_NAME, KEYS_AND_INSTANCES)
