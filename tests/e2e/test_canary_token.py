"""The API key never leaves the process: for every command, on its main paths and the failures the
tests reach, a canary key appears in no standard stream, no RuntimeError text, no argument vector or
environment of an ssh or kubectl child, and no file the command writes. Every row runs through the
real entry point, with the recording ssh stand-in and a recording kubectl (in front of the real one)
first on the PATH. (The connection trace at trace level is searched by the unit test CanaryKey, which
runs the commands through run_command with a trace sink: a sink can only be installed from inside
the process.)"""

import json
import os
import secrets
import shutil
import socket
from pathlib import Path

import pytest

from conftest import clean_env, run_qcli
from records import bid, cluster, instance

pytest_plugins = ["fake_service.pytest_plugin"]

BIN = Path(__file__).resolve().parent / "bin"
FIXTURES = Path(__file__).resolve().parent / "fixtures"
CANARY = "qk-canary-" + secrets.token_hex(12)
# Records its argument vector and environment, then is the real kubectl.
KUBECTL = """#!/bin/sh
{ printf '%s\\n' "$@"; printf -- '--env--\\n'; env; printf -- '--end--\\n'; } >> "$QCLI_KUBECTL_LOG"
exec "$QCLI_REAL_KUBECTL" "$@"
"""
REMOTE_KUBECONFIG = """apiVersion: v1
kind: Config
clusters:
- cluster: {server: 'https://10.0.0.5:1', insecure-skip-tls-verify: true}
  name: kubernetes
contexts:
- context: {cluster: kubernetes, user: admin}
  name: admin@kubernetes
current-context: admin@kubernetes
users:
- name: admin
  user: {token: remote-token}
"""


def fixture():
    data = json.loads((FIXTURES / "instance_create.json").read_text())
    nodes = [instance(f"i{n}", project="proj_ml", bid_fid="b_run", name=f"run-{n}",
                      ssh_destination=f"203.0.113.{n}") for n in (1, 2)]
    data["bids"] = [bid("b_run", "run", status="Allocated", project="proj_ml", created_by="tm_alice",
                        instance_type="it_a100x8", region="us-central1-a",
                        instances=[n["fid"] for n in nodes], quantity=2),
                    bid("b_old", "old", status="Open", project="proj_ml", created_by="tm_alice",
                        instance_type="it_a100x8", region="us-central1-a")]
    data["instances"] = nodes
    data["clusters"] = [cluster("clust_train", "train", project="proj_ml", kube_host="127.0.0.1")]
    return data


class Site:
    """HOME (with the laptop's SSH key), TMPDIR, KUBECONFIG and the children's logs."""

    def __init__(self, root, fake):
        self.root, self.fake = root, fake
        self.home, self.tmp, self.bin = root / "home", root / "tmp", root / "bin"
        for directory in (self.home / ".ssh", self.tmp, self.bin):
            directory.mkdir(parents=True)
        key = next(k for k in fixture()["ssh_keys"] if k["fid"] == "sshkey_laptop")["public_key"]
        (self.home / ".ssh" / "id_ed25519.pub").write_text(key + "\n")
        (self.bin / "kubectl").write_text(KUBECTL)
        (self.bin / "kubectl").chmod(0o755)
        self.ssh_log, self.kubectl_log = root / "ssh.log", root / "kubectl.log"

    def env(self, **changes):
        env = clean_env(**self.fake.api_env(), HOME=str(self.home), TMPDIR=str(self.tmp),
                        KUBECONFIG=str(self.home / ".kube" / "config"),
                        PATH=f"{BIN}{os.pathsep}{self.bin}{os.pathsep}{os.environ['PATH']}",
                        QCLI_FAKE_SSH_LOG=str(self.ssh_log),
                        QCLI_FAKE_SSH_PLAN=json.dumps({"ubuntu@127.0.0.1": {"stdout": REMOTE_KUBECONFIG}}),
                        QCLI_KUBECTL_LOG=str(self.kubectl_log),
                        QCLI_REAL_KUBECTL=shutil.which("kubectl") or "/nonexistent/kubectl")
        env.update(changes)
        return env

    def written(self):
        """Every file under HOME and TMPDIR, as bytes."""
        return {str(p): p.read_bytes() for d in (self.home, self.tmp) for p in d.rglob("*") if p.is_file()}


def closed_port_url():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return f"http://127.0.0.1:{s.getsockname()[1]}"


# (words, how the run ends, what the row sets up): "ok", "error" (a RuntimeError), "usage", "exec"
# (the process became ssh), or "any" where the end depends on the machine (kubectl validation).
ROWS = [
    (["instance", "list"], "ok", None),
    (["instance", "list", "--json", "--all"], "ok", None),
    (["instance", "list"], "error", "service_error"),
    (["instance", "list"], "error", "unreachable"),
    (["instance", "list"], "error", "wrong_key"),
    (["instance", "info", "run"], "ok", None),
    (["instance", "info", "run", "--json"], "ok", None),
    (["instance", "info", "nope"], "error", None),
    (["instance", "list-types", "-v"], "ok", None),
    (["instance", "list-types", "--json"], "ok", None),
    (["instance", "list-types"], "error", "service_error"),
    (["instance", "create", "-i", "a100-80gb.sxm.8x", "-r", "us-central1-a", "-m", "2", "--dry-run"], "ok", None),
    (["instance", "create", "-i", "a100-80gb.sxm.8x", "-r", "us-central1-a", "-m", "2", "-n", "new"], "ok", None),
    (["instance", "create", "-i", "a100-80gb.sxm.8x", "-r", "us-central1-a", "-m", "2", "--json"], "ok", None),
    (["instance", "create", "-i", "nope", "-r", "us-central1-a", "-m", "2"], "error", None),
    (["instance", "create", "-i", "a100-80gb.sxm.8x", "-r", "r", "-m", "nan"], "usage", None),
    (["instance", "delete", "old", "-y"], "ok", None),
    (["instance", "delete", "--all", "-y"], "ok", None),
    (["instance", "delete", "-n", "ol*", "-y"], "ok", None),
    (["instance", "delete", "nope", "-y"], "error", None),
    (["ssh", "run", "--show"], "ok", None),
    (["ssh", "run", "--no-wait", "uname", "-a"], "ok", None),
    (["ssh", "run", "uptime"], "ok", None),
    (["ssh", "run", "--node", "1", "--no-wait", "ls"], "exec", None),
    (["instance", "ssh", "run", "--node", "0"], "exec", None),
    (["ssh", "run", "--no-wait", "ls"], "error", "no_ssh"),
    (["ssh", "nope"], "error", None),
    (["ssh", "--show"], "error", None),
    (["k8s", "list"], "ok", None),
    (["k8s", "list", "--json", "--all"], "ok", None),
    (["k8s", "info", "train"], "ok", None),
    (["k8s", "info", "clust_train", "--json"], "ok", None),
    (["k8s", "info", "nope"], "error", None),
    (["k8s", "ssh", "train", "--show", "uptime"], "ok", None),
    (["k8s", "ssh", "clust_train", "ls"], "exec", None),
    (["k8s", "ssh", "nope"], "error", None),
    (["k8s", "update-kubeconfig", "clust_train", "--skip-validation"], "ok", None),
    (["k8s", "update-kubeconfig", "clust_train", "-y"], "any", None),
    (["k8s", "update-kubeconfig", "clust_train"], "error", "fetch_fails"),
    # Fails at once while the local kubeconfig is read on the pool, which is then cancelled.
    (["k8s", "update-kubeconfig", "clust_train", "--skip-validation"], "error", "no_ssh"),
    (["instance", "list", "--state", "bogus"], "usage", None),
    (["k8s", "--help"], "ok", None),
]


@pytest.mark.parametrize("words, ending, setup", ROWS,
                         ids=[f"{' '.join(w)}|{s or e}" for w, e, s in ROWS])
def test_the_api_key_appears_nowhere(fake_service_factory, tmp_path, words, ending, setup):
    fake = fake_service_factory(fixture=fixture(), api_key=CANARY)
    site = Site(tmp_path, fake)
    changes = {}
    if setup == "service_error":
        fake.inject({"list": "/v2/spot/bids", "list-types": "/v2/instance-types"}[words[1]],
                    status=500, body="broken", content_type="text/plain")
    elif setup == "unreachable":
        changes["QUARN_API_URL"] = closed_port_url()
    elif setup == "wrong_key":
        fake = fake_service_factory(fixture=fixture())  # expects another key: 401
        site.fake = fake
    elif setup == "no_ssh":
        changes["PATH"] = f"{site.bin}{os.pathsep}/nonexistent"
    elif setup == "fetch_fails":
        changes["QCLI_FAKE_SSH_PLAN"] = json.dumps({"*": {"status": 255, "stderr": "refused\n"}})
    out = run_qcli(["qcli", *words], env=dict(site.env(**changes), QUARN_API_KEY=CANARY))

    expected = {"ok": (0, None), "usage": (2, None), "error": (None, "RuntimeError")}
    if ending == "exec":
        assert (out.status, out.exception) == (None, None) and out.returncode == 0, out
    elif ending != "any":
        assert (out.status, out.exception) == expected[ending], out
    secret = CANARY.encode()
    assert secret not in out.stdout and secret not in out.stderr
    assert all(CANARY not in text for text in out.exception_args)
    for path, data in site.written().items():
        assert secret not in data, path
    calls = [json.loads(line) for line in site.ssh_log.read_text().splitlines()] if site.ssh_log.exists() else []
    for call in calls:
        assert all(CANARY not in word for word in call["args"]), call["args"]
        assert "QUARN_API_KEY" not in call["environment"]
        assert all(CANARY not in value for value in call["environment"].values())
    if site.kubectl_log.exists():
        assert secret not in site.kubectl_log.read_bytes()
        assert b"\nQUARN_API_KEY=" not in site.kubectl_log.read_bytes()
    # The rows that start children did start them: their checks above were not vacuous.
    if words[0] in ("ssh", "instance") and ending in ("ok", "exec") and "--show" not in words \
            and "ssh" in words:
        assert calls
    if words[:2] == ["k8s", "update-kubeconfig"] and setup is None:
        assert calls and site.kubectl_log.exists()
