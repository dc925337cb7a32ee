"""`k8s update-kubeconfig` against the fake service, the recording ssh stand-in first on the PATH and
the real kubectl: a temporary HOME, KUBECONFIG and TMPDIR, the remote kubeconfig printed by the
stand-in, and the files checked afterwards through `kubectl config view`."""

import contextlib
import http.server
import io
import json
import os
import shutil
import stat
import subprocess
import sys
import threading
import time
from pathlib import Path

import pexpect
import pytest

from conftest import HOST, clean_env, run_qcli
from pasted_lines import SHELLS, pasted_everywhere

pytest_plugins = ["fake_service.pytest_plugin"]

pytestmark = pytest.mark.skipif(shutil.which("kubectl") is None,
                                reason="kubectl is not installed (scripts/install-deps adds it)")

BIN = Path(__file__).resolve().parent / "bin"
FIXTURES = Path(__file__).resolve().parent / "fixtures"
KUBE_HOST = "127.0.0.1"
TARGET = f"ubuntu@{KUBE_HOST}"
CONTEXT = "quarn:train"
HINT = "\nTo use this context:\n  kubectl config use-context quarn:train\n"
FETCHING = f"Fetching kubeconfig from cluster 'train' ({KUBE_HOST})...\n"
FETCH_ARGS = ["-o", "StrictHostKeyChecking=accept-new", "-o", "ConnectTimeout=10", TARGET, "cat",
              "~/.kube/config"]
# A closed port on the kube host: validation fails at once.
CLOSED = 1


def remote_kubeconfig(port=CLOSED, token="secret-token", scheme="https"):
    return f"""apiVersion: v1
kind: Config
clusters:
- cluster:
    insecure-skip-tls-verify: true
    server: {scheme}://10.0.0.5:{port}
  name: kubernetes
contexts:
- context:
    cluster: kubernetes
    user: kubernetes-admin
  name: kubernetes-admin@kubernetes
current-context: kubernetes-admin@kubernetes
preferences: {{}}
users:
- name: kubernetes-admin
  user:
    token: {token}
"""


OTHER = """apiVersion: v1
kind: Config
clusters:
- cluster:
    server: https://other.example:443
  name: other
contexts:
- context:
    cluster: other
    user: other-user
  name: other
current-context: other
users:
- name: other-user
  user:
    token: other-token
"""


def fixture():
    """One project, so no project choice; its cluster "train" reachable on the local host."""
    data = json.loads((FIXTURES / "k8s_ssh.json").read_text())
    data["projects"] = [p for p in data["projects"] if p["fid"] == "proj_ml"]
    for cluster in data["clusters"]:
        if cluster["fid"] == "clust_train":
            cluster["kube_host"] = KUBE_HOST
    return data


# The project, the cluster and the project's keys, for the identity of the fetch.
UPDATE_REQUESTS = ("GET /v2/projects", "GET /v2/kubernetes/clusters/clust_train",
                   "GET /v2/ssh-keys?project=proj_ml")


class Site:
    """A temporary HOME, TMPDIR and ssh log, the remote kubeconfig the stand-in prints."""

    def __init__(self, root, fake):
        self.root, self.fake = root, fake
        self.home = root / "home"
        self.tmp = root / "tmp"
        self.home.mkdir()
        self.tmp.mkdir()
        self.log = root / "ssh.log"
        self.config = self.home / ".kube" / "config"
        self.plan = {TARGET: {"stdout": remote_kubeconfig()}}
        self.changes = {}

    def env(self, **changes):
        env = clean_env(**self.fake.api_env(), HOME=str(self.home), TMPDIR=str(self.tmp),
                        QCLI_FAKE_SSH_LOG=str(self.log), QCLI_FAKE_SSH_PLAN=json.dumps(self.plan),
                        PATH=f"{BIN}{os.pathsep}{os.environ['PATH']}")
        env.pop("KUBECONFIG", None)
        for name, value in {**self.changes, **changes}.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return env

    def run(self, *words, **changes):
        return run_qcli(["qcli", "k8s", "update-kubeconfig", "clust_train", *words],
                        env=self.env(**changes))

    def calls(self):
        if not self.log.exists():
            return []
        return [json.loads(line)["args"] for line in self.log.read_text().splitlines()]

    def backups(self, directory=None):
        directory = directory or self.config.parent
        return sorted(p for p in directory.glob("*.backup.*")) if directory.exists() else []

    def leftovers(self):
        """Temporary files of ours and locks anywhere under the site."""
        return sorted(str(p) for p in self.root.rglob("*")
                      if "qcli" in p.name or p.name.endswith(".lock"))


@pytest.fixture
def site(tmp_path, fake_service_factory):
    return Site(tmp_path, fake_service_factory(fixture=fixture()))


def view(path):
    """The kubeconfig as kubectl reads it."""
    done = subprocess.run(["kubectl", "config", "view", "--raw", "-o", "json"],
                          env={**os.environ, "KUBECONFIG": str(path)}, capture_output=True,
                          check=True)
    return json.loads(done.stdout)


def names(config, kind):
    return [entry["name"] for entry in config.get(kind) or []]


def server(config, name):
    return next(c["cluster"]["server"] for c in config["clusters"] if c["name"] == name)


def mode(path):
    return stat.S_IMODE(os.lstat(path).st_mode)


def succeeded(out):
    assert (out.status, out.exception, out.stderr) == (0, None, b""), out
    return out.stdout.decode()


def test_first_update_creates_an_owner_only_file(site):
    out = site.run("--skip-validation")
    assert succeeded(out) == f"{FETCHING}Updated kubeconfig at {site.config}\n{HINT}"
    assert mode(site.config) == 0o600
    config = view(site.config)
    assert config["current-context"] == CONTEXT
    for kind in ("clusters", "contexts", "users"):
        assert names(config, kind) == [CONTEXT]
    assert server(config, CONTEXT) == f"https://{KUBE_HOST}:{CLOSED}"
    assert config["contexts"][0]["context"] == {"cluster": CONTEXT, "user": CONTEXT}
    assert config["users"][0]["user"] == {"token": "secret-token"}
    assert site.calls() == [FETCH_ARGS]
    assert (site.backups(), site.leftovers()) == ([], [])
    site.fake.assert_requests(*UPDATE_REQUESTS)


def test_other_entries_survive_and_the_backup_keeps_contents_and_mode(site):
    site.config.parent.mkdir()
    site.config.write_text(OTHER)
    site.config.chmod(0o600)
    out = succeeded(site.run("--skip-validation"))
    [backup] = site.backups()
    assert out == (f"{FETCHING}Created backup: {backup}\nUpdated kubeconfig at {site.config}\n"
                   f"{HINT}")
    assert backup.name.startswith("config.backup.") and len(backup.name) == len("config.backup.") + 15
    assert (backup.read_text(), mode(backup)) == (OTHER, 0o600)
    assert mode(site.config) == 0o600
    config = view(site.config)
    assert sorted(names(config, "clusters")) == ["other", CONTEXT]
    assert sorted(names(config, "users")) == ["other-user", CONTEXT]
    assert sorted(names(config, "contexts")) == ["other", CONTEXT]
    assert config["current-context"] == CONTEXT
    assert server(config, "other") == "https://other.example:443"
    assert site.leftovers() == []
    site.fake.assert_requests(*UPDATE_REQUESTS)


@pytest.mark.skipif(os.geteuid() != 0, reason="only root can give a file to another user")
def test_root_updating_another_users_kubeconfig_leaves_it_theirs(site):
    site.config.parent.mkdir()
    site.config.write_text(OTHER)
    os.chown(site.config, 4242, 4343)
    site.config.chmod(0o600)
    succeeded(site.run("--skip-validation", "--no-backup"))
    status = os.stat(site.config)
    assert (status.st_uid, status.st_gid, mode(site.config)) == (4242, 4343, 0o600)
    assert sorted(names(view(site.config), "clusters")) == ["other", CONTEXT]


def test_a_link_planted_at_the_backup_name_is_replaced_not_written_through(site):
    site.config.parent.mkdir()
    site.config.write_text(OTHER)
    site.config.chmod(0o640)
    victim = site.root / "victim"
    victim.write_text("not yours\n")
    victim.chmod(0o600)
    # The backup is named after the local time of the run: links for the next minute cover it.
    start = time.time()
    for second in range(60):
        stamp = time.strftime("%Y%m%d_%H%M%S", time.localtime(start + second))
        (site.config.parent / f"config.backup.{stamp}").symlink_to(victim)
    out = site.run("--skip-validation")
    assert (out.status, out.exception) == (0, None), out
    assert (victim.read_text(), mode(victim)) == ("not yours\n", 0o600)
    [backup] = [p for p in site.backups() if not p.is_symlink()]
    assert (backup.read_text(), mode(backup)) == (OTHER, 0o600)  # narrowed as the file is
    assert site.leftovers() == []


def test_an_identical_update_asks_nothing_but_writes_again(site):
    succeeded(site.run("--skip-validation"))
    first = site.config.read_text()
    out = succeeded(site.run("--skip-validation"))  # no terminal: a question would fail
    [backup] = site.backups()
    assert out == f"{FETCHING}Created backup: {backup}\nUpdated kubeconfig at {site.config}\n{HINT}"
    assert site.config.read_text() == first
    site.fake.assert_requests(*UPDATE_REQUESTS * 2)


SUMMARY = ("\nExisting kubeconfig entries for 'quarn:train' will be replaced:\n"
           f"  Old cluster server: https://{KUBE_HOST}:{CLOSED}\n"
           f"  New cluster server: https://{KUBE_HOST}:2\n"
           "  Context entries will be updated\n  User credentials will be updated\n")


def changed_server(site):
    """A first update, then the cluster's server moves to port 2."""
    succeeded(site.run("--skip-validation"))
    site.plan = {TARGET: {"stdout": remote_kubeconfig(port=2)}}
    return site.config.read_text()


def test_a_change_without_a_terminal_fails_to_confirm_and_writes_nothing(site):
    before = changed_server(site)
    out = site.run("--skip-validation")
    assert (out.stdout.decode(), out.exception_args) == (FETCHING + SUMMARY,
                                                         ["Failed to get user confirmation"])
    assert (site.config.read_text(), site.backups()) == (before, [])


@pytest.mark.parametrize("flags", [["--yes"], ["-y", "--no-backup"]])
def test_yes_shows_the_summary_and_asks_nothing(site, flags):
    changed_server(site)
    out = succeeded(site.run("--skip-validation", *flags))
    backups = site.backups()
    backup_line = f"Created backup: {backups[0]}\n" if "--no-backup" not in flags else ""
    assert len(backups) == (0 if "--no-backup" in flags else 1)
    assert out == f"{FETCHING}{SUMMARY}{backup_line}Updated kubeconfig at {site.config}\n{HINT}"
    assert server(view(site.config), CONTEXT) == f"https://{KUBE_HOST}:2"
    site.fake.assert_requests(*UPDATE_REQUESTS * 2)


class TerminalRun:
    """Standard input and error on a pseudo-terminal, standard output in a file."""

    def __init__(self, site, *words):
        self._stdout, self._outcome = site.root / "stdout", site.root / "outcome.json"
        env = site.env(TERM="xterm", QCLI_TEST_OUTCOME=str(self._outcome),
                       QCLI_TEST_STDOUT=str(self._stdout))
        argv = json.dumps(["qcli", "k8s", "update-kubeconfig", "clust_train", *words])
        self.screen = io.BytesIO()
        self.child = pexpect.spawn("/bin/sh", ["-c", 'exec "$@" > "$QCLI_TEST_STDOUT"', "sh",
                                               sys.executable, "-c", HOST, argv],
                                   env=env, timeout=15)
        self.child.logfile_read = self.screen

    def finish(self):
        self.child.expect(pexpect.EOF)
        self.child.close()
        return json.loads(self._outcome.read_text()), self._stdout.read_text()


@pytest.mark.parametrize("keys, port", [("\r", 2), ("n", CLOSED)])
def test_the_question_defaults_to_yes_and_no_leaves_the_file(site, keys, port):
    before = changed_server(site)
    run = TerminalRun(site, "--skip-validation")
    run.child.expect_exact("Do you want to continue?")
    run.child.send(keys)
    outcome, stdout = run.finish()
    assert outcome == {"status": 0}
    if keys == "n":
        assert stdout == FETCHING + SUMMARY + "Aborted.\n"
        assert (site.config.read_text(), site.backups()) == (before, [])
    else:
        [backup] = site.backups()
        assert stdout == (f"{FETCHING}{SUMMARY}Created backup: {backup}\n"
                          f"Updated kubeconfig at {site.config}\n{HINT}")
        assert backup.read_text() == before
    assert server(view(site.config), CONTEXT) == f"https://{KUBE_HOST}:{port}"


def test_several_paths_in_kubeconfig_use_the_first_alone(site):
    first, second = site.root / "a" / "first", site.root / "second"
    second.write_text(OTHER)
    out = succeeded(site.run("--skip-validation", KUBECONFIG=f"{first}:{second}"))
    assert out == f"{FETCHING}Updated kubeconfig at {first}\n{HINT}"
    assert names(view(first), "clusters") == [CONTEXT]
    assert second.read_text() == OTHER
    assert not site.config.exists()


def test_a_symlinked_kubeconfig_stays_a_link_to_the_updated_file(site):
    real = site.root / "real" / "kubeconfig"
    real.parent.mkdir()
    real.write_text(OTHER)
    real.chmod(0o600)
    site.config.parent.mkdir()
    site.config.symlink_to(real)
    succeeded(site.run("--skip-validation", "--no-backup"))
    assert site.config.is_symlink() and os.readlink(site.config) == str(real)
    assert mode(real) == 0o600
    assert sorted(names(view(real), "clusters")) == ["other", CONTEXT]
    assert site.leftovers() == []


# ssh's error output in the raised error: its line breaks kept, the last ones dropped, every other
# control visible (an OSC 8 link, a screen clear, a right-to-left override, a carriage return).
@pytest.mark.parametrize("stderr, shown", [
    ("ssh: connect to host: Connection refused\n", "ssh: connect to host: Connection refused"),
    ("Warning: Permanently added '127.0.0.1'.\r\nPermission denied (publickey).\n\n",
     "Warning: Permanently added '127.0.0.1'.\\x0d\nPermission denied (publickey)."),
    ("\x1b]8;;http://evil.example/\x1b\\click\x1b]8;;\x1b\\\n\x1b[2J\u202eenod\n",
     "\\x1b]8;;http://evil.example/\\x1b\\click\\x1b]8;;\\x1b\\\n\\x1b[2J\\u202eenod"),
], ids=["one line", "two lines", "controls"])
def test_a_failed_fetch_shows_ssh_errors_and_writes_nothing(site, stderr, shown):
    site.plan = {TARGET: {"status": 255, "stderr": stderr}}
    out = site.run("--skip-validation")
    assert (out.stdout.decode(), out.exception_args) == (
        FETCHING, [f"Failed to fetch kubeconfig via SSH: {shown}"])
    assert not site.config.parent.exists()


def test_an_unreadable_remote_document_is_refused(site):
    site.plan = {TARGET: {"stdout": "clusters: [\n"}}
    out = site.run()
    assert out.exception_args == ["Failed to parse remote kubeconfig as YAML"]
    assert not site.config.parent.exists()


BROKEN_LOCAL = [
    pytest.param(b"clusters: [\n", "Failed to parse local kubeconfig", id="bad-yaml"),
    pytest.param(b"apiVersion: v1\nkind: \xff\n", "Failed to read local kubeconfig", id="not-utf8"),
    pytest.param(None, "Failed to read local kubeconfig", id="a-directory"),
]


def break_local(site, contents):
    if contents is None:
        site.config.mkdir(parents=True)
    else:
        site.config.parent.mkdir(parents=True)
        site.config.write_bytes(contents)


@pytest.mark.parametrize("contents, message", BROKEN_LOCAL)
def test_an_unreadable_local_file_is_refused_after_the_fetch(site, contents, message):
    break_local(site, contents)
    out = site.run("--yes", "--skip-validation")
    assert (out.stdout.decode(), out.exception_args) == (FETCHING, [message])
    assert len(site.calls()) == 1 and site.backups() == [] and site.leftovers() == []


# The local file is read while ssh runs; a failed fetch is still the error the user sees.
@pytest.mark.parametrize("contents, message", BROKEN_LOCAL)
def test_a_failed_fetch_is_reported_before_an_unreadable_local_file(site, contents, message):
    break_local(site, contents)
    site.plan = {TARGET: {"status": 255, "stderr": "ssh: connect to host: Connection refused\n"}}
    out = site.run("--yes", "--skip-validation")
    assert out.exception_args == [
        "Failed to fetch kubeconfig via SSH: ssh: connect to host: Connection refused"]
    assert site.backups() == [] and site.leftovers() == []


class ApiServer:
    """A kube API server on the local host answering every request with one response, for as long as
    the `with` block runs."""

    def __init__(self, status, content_type, body):
        response = (status, content_type, body)

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                status, content_type, body = response
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer((KUBE_HOST, 0), Handler)

    def __enter__(self):
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return self.server.server_address[1]

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()


VERSION = json.dumps({"major": "1", "minor": "29", "gitVersion": "v1.29.4"}).encode()
SAVED = "The kubeconfig was saved, but you may need to check your cluster connectivity.\n"


# kubectl's own error output, as the warning shows it: its line breaks kept, the last one dropped,
# other controls visible.
@pytest.mark.parametrize("response, shown", [
    (None, "The connection to the server 127.0.0.1:1 was refused - did you specify the right host or "
           "port?"),
    ((403, "text/plain", b"line one\nline \x1b[2J\xe2\x80\xae two\n\n"),
     "Error from server (Forbidden): line one\nline \\x1b[2J\\u202e two"),
], ids=["unreachable", "forbidden in two lines"])
def test_a_failing_validation_is_a_warning(site, response, shown):
    with contextlib.ExitStack() as stack:
        if response:
            port = stack.enter_context(ApiServer(*response))
            site.plan = {TARGET: {"stdout": remote_kubeconfig(port=port, scheme="http")}}
        out = site.run()
    assert (out.status, out.exception) == (0, None)
    assert out.stdout.decode() == (f"{FETCHING}Updated kubeconfig at {site.config}\n"
                                   f"Validating kubeconfig...\n{HINT}")
    assert out.stderr.decode() == (
        f"Warning: Kubeconfig validation failed: kubectl validation failed: {shown}\n{SAVED}")


def test_a_context_that_answers_is_validated(site):
    with ApiServer(200, "application/json", VERSION) as port:
        site.plan = {TARGET: {"stdout": remote_kubeconfig(port=port, scheme="http")}}
        out = succeeded(site.run())
    assert out == (f"{FETCHING}Updated kubeconfig at {site.config}\nValidating kubeconfig...\n"
                   f"Kubeconfig validated successfully.\n{HINT}")


# Cluster names that a shell would run, expand or split in the closing hint; how the hint shows the
# context (one word to the shell, controls visible); and the word the shell hands kubectl.
@pytest.mark.parametrize("name, shown, arrives", [
    ("train", "quarn:train", "quarn:train"),
    ("demo;touch${IFS}x", "'quarn:demo;touch${IFS}x'", "quarn:demo;touch${IFS}x"),
    ("$(touch x)", "'quarn:$(touch x)'", "quarn:$(touch x)"),
    ("`touch x`", "'quarn:`touch x`'", "quarn:`touch x`"),
    ("it's", "'quarn:it'\\''s'", "quarn:it's"),
    ("a b|touch x&", "'quarn:a b|touch x&'", "quarn:a b|touch x&"),
    ("*", "'quarn:*'", "quarn:*"),
    ("!!", "'quarn:!!'", "quarn:!!"),
    ("~", "'quarn:~'", "quarn:~"),
    ("=ls", "'quarn:=ls'", "quarn:=ls"),
    ("a==ls", "'quarn:a==ls'", "quarn:a==ls"),
    ("a\nb", "'quarn:a\\x0ab'", "quarn:a\\x0ab"),
    ("\u202etrain", "'quarn:\\u202etrain'", "quarn:\\u202etrain"),
])
def test_the_pasted_hint_runs_kubectl_with_one_word_as_shown(tmp_path, fake_service_factory, name,
                                                              shown, arrives):
    data = fixture()
    next(c for c in data["clusters"] if c["fid"] == "clust_train")["name"] = name
    site = Site(tmp_path, fake_service_factory(fixture=data))
    out = site.run("--skip-validation")
    assert (out.status, out.exception) == (0, None), out
    assert out.stdout.decode().endswith(f"\nTo use this context:\n  kubectl config use-context {shown}\n")
    assert f"quarn:{name}" in names(view(site.config), "contexts")
    pastes = pasted_everywhere(f"kubectl config use-context {shown}", tmp_path / "pasted")
    assert pastes == {shell: (["kubectl", "config", "use-context", arrives], []) for shell in SHELLS}


def test_kubectl_missing_fails_the_merge_after_the_backup(site):
    site.config.parent.mkdir()
    site.config.write_text(OTHER)
    only_ssh = site.root / "bin"
    only_ssh.mkdir()
    # The stand-in needs the real client and an interpreter; kubectl is left out.
    (only_ssh / "ssh").symlink_to(shutil.which("ssh"))
    (only_ssh / "python3").symlink_to(os.path.realpath(sys.executable))
    out = site.run("--skip-validation", PATH=f"{BIN}{os.pathsep}{only_ssh}")
    [backup] = site.backups()
    assert (out.stdout.decode(), out.exception_args) == (
        f"{FETCHING}Created backup: {backup}\n", ["Failed to execute kubectl. Is kubectl installed?"])
    assert site.config.read_text() == OTHER
    assert site.leftovers() == []


WRITE_WITH_FILE_LIMIT = HOST.replace("from corva import _qcli", """import resource
limit = int(os.environ["QCLI_TEST_FSIZE"])
resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
from corva import _qcli""")


@pytest.mark.parametrize("backup, message", [
    (["--no-backup"], "Failed to write kubeconfig: File too large"),
    ([], "Failed to create backup: File too large"),
])
def test_a_failing_write_leaves_the_old_file_whole(site, backup, message):
    """The file size limit lets the small merge file through but not the merged document, nor the
    backup of the old one; Python ignores SIGXFSZ, so the write fails with EFBIG instead of ending
    the process."""
    users = "".join(f"- name: u{i}\n  user:\n    token: {'t' * 200}\n" for i in range(40))
    original = OTHER.replace("users:\n", "users:\n" + users)
    site.config.parent.mkdir()
    site.config.write_text(original)
    outcome = site.root / "outcome.json"
    env = site.env(QCLI_TEST_FSIZE=str(len(original) // 2), QCLI_TEST_OUTCOME=str(outcome))
    argv = json.dumps(["qcli", "k8s", "update-kubeconfig", "clust_train", "--skip-validation",
                       *backup])
    done = subprocess.run([sys.executable, "-c", WRITE_WITH_FILE_LIMIT, argv], env=env,
                          capture_output=True, timeout=30)
    assert json.loads(outcome.read_text()) == {
        "exception": "RuntimeError", "args": [message]}, done
    assert site.config.read_text() == original
    assert (site.backups(), site.leftovers()) == ([], [])


# TMPDIR as the user's shell may hold it: relative to where the command starts (kubectl starts in
# the kubeconfig's directory), or with a ":" that KUBECONFIG would split.
@pytest.mark.parametrize("tmpdir", ["scratch", "{root}/scratch:b"])
def test_the_merge_file_reaches_kubectl_whatever_tmpdir_holds(site, tmpdir):
    site.config.parent.mkdir()
    site.config.write_text(OTHER)
    tmpdir = tmpdir.format(root=site.root)
    (site.root / tmpdir).mkdir()
    out = run_qcli(["qcli", "k8s", "update-kubeconfig", "clust_train", "--skip-validation"],
                   env=site.env(TMPDIR=tmpdir), prefix=["env", "-C", str(site.root)])
    assert (out.status, out.exception) == (0, None), out
    assert names(view(site.config), "contexts") == ["other", CONTEXT]
    assert site.leftovers() == []


def test_kubectl_null_lists_for_empty_kinds_are_read_as_empty(site):
    """A fetched document without users: kubectl prints "users: null"."""
    site.plan = {TARGET: {"stdout": remote_kubeconfig().split("users:")[0]}}
    succeeded(site.run("--skip-validation"))
    config = view(site.config)
    assert (names(config, "clusters"), names(config, "contexts"), names(config, "users")) == (
        [CONTEXT], [CONTEXT], [])
    assert config["current-context"] == CONTEXT


def test_a_signal_during_the_merge_removes_the_temporary_file(site):
    """kubectl is held back by a wrapper while the merge file exists, alone in an owner-only
    directory of its own; SIGTERM ends the command with 143 and the cleanup removes both."""
    wrappers = site.root / "wrappers"
    wrappers.mkdir()
    started = site.root / "kubectl-started"
    wrapper = wrappers / "kubectl"
    wrapper.write_text(f'#!/bin/sh\ntouch "{started}"\nsleep 30\nexec "{shutil.which("kubectl")}" "$@"\n')
    wrapper.chmod(0o755)
    env = site.env(PATH=f"{wrappers}{os.pathsep}{BIN}{os.pathsep}{os.environ['PATH']}",
                   QCLI_TEST_OUTCOME=str(site.root / "outcome.json"))
    argv = json.dumps(["qcli", "k8s", "update-kubeconfig", "clust_train", "--skip-validation"])
    child = subprocess.Popen([sys.executable, "-c", HOST, argv], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 10
        while not started.exists() and child.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        assert started.exists()
        [directory] = site.tmp.glob("qcli-kubeconfig-*")
        [merge_file] = directory.iterdir()
        assert (mode(directory), mode(merge_file)) == (0o700, 0o600)
        assert (site.config.parent / "config.lock").exists()
        child.send_signal(15)
        assert child.wait(timeout=10) == 143
    finally:
        child.kill()
        child.wait()
    assert site.leftovers() == []
    assert not directory.exists() and not site.config.exists()
