"""`k8s update-kubeconfig` where the user's kubeconfig is at risk: other programs changing it at the
same time, files others may read or the user may not write, planted links, odd paths, and hostile
or broken input. The real kubectl, the recording ssh stand-in and real files, as in
test_k8s_update_kubeconfig.py."""

import base64
import json
import os
import shutil
import stat
import subprocess
import sys
import time
from pathlib import Path

import pexpect
import pytest

from conftest import HOST, run_qcli
from test_k8s_update_kubeconfig import (CONTEXT, FETCHING, HINT, OTHER, TARGET, Site, TerminalRun,
                                        changed_server, fixture, mode, names, remote_kubeconfig,
                                        server, succeeded, view)

pytest_plugins = ["fake_service.pytest_plugin"]

pytestmark = pytest.mark.skipif(shutil.which("kubectl") is None,
                                reason="kubectl is not installed (scripts/install-deps adds it)")

KUBECTL = shutil.which("kubectl") or "kubectl"
STAGING = "quarn:staging"
# Drops every capability, so that root's writes are checked as any user's.
NO_CAPABILITIES = ["setpriv", "--bounding-set=-all", "--inh-caps=-all"]


def two_cluster_fixture():
    """"train" and "staging", both reachable on the local host without a key."""
    data = fixture()
    for cluster in data["clusters"]:
        if cluster["fid"] == "clust_stage":
            cluster["kube_host"] = "127.0.0.1"
            cluster["ssh_keys"] = []
    return data


@pytest.fixture
def site(tmp_path, fake_service_factory):
    return Site(tmp_path, fake_service_factory(fixture=two_cluster_fixture()))


def kubectl(config, *words):
    return subprocess.run([KUBECTL, "config", *words], env={**os.environ, "KUBECONFIG": str(config)},
                          capture_output=True, text=True, timeout=30)


def start(site, fid, *words, prefix=(), **changes):
    """The command in a child of its own; `finish` collects its outcome."""
    outcome = site.root / f"outcome-{fid}-{len(list(site.root.glob('outcome-*')))}.json"
    env = site.env(QCLI_TEST_OUTCOME=str(outcome), **changes)
    argv = json.dumps(["qcli", "k8s", "update-kubeconfig", fid, *words])
    child = subprocess.Popen([*prefix, sys.executable, "-c", HOST, argv], env=env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return child, outcome


def finish(started):
    child, outcome = started
    stdout, stderr = child.communicate(timeout=60)
    return json.loads(outcome.read_text()), stdout.decode(), stderr.decode()


# --- other programs changing the file -------------------------------------------------------------

def test_two_updates_started_together_keep_both_contexts(site):
    site.config.parent.mkdir()
    lost = []
    for _ in range(20):
        site.config.write_text(OTHER)
        runs = [start(site, fid, "--yes", "--skip-validation", "--no-backup")
                for fid in ("clust_train", "clust_stage")]
        outcomes = [finish(run) for run in runs]
        assert [outcome for outcome, _, _ in outcomes] == [{"status": 0}, {"status": 0}], outcomes
        contexts = names(view(site.config), "contexts")
        lost.append(sorted(set(["other", CONTEXT, STAGING]) - set(contexts)))
    assert lost == [[]] * 20
    assert site.leftovers() == []


def test_a_change_made_while_the_question_waits_is_kept(site):
    """kubectl is not kept from the file while the user is asked; its change is merged in."""
    changed_server(site)
    run = TerminalRun(site, "--skip-validation")
    run.child.expect_exact("Do you want to continue?")
    slipped = kubectl(site.config, "set-context", "slipped", "--cluster=other", "--user=other-user")
    assert slipped.returncode == 0, slipped.stderr
    run.child.send("\r")
    outcome, _ = run.finish()
    assert outcome == {"status": 0}
    config = view(site.config)
    assert sorted(names(config, "contexts")) == [CONTEXT, "slipped"]
    assert server(config, CONTEXT) == "https://127.0.0.1:2"


def test_a_change_to_the_entries_shown_while_the_question_waits_stops_the_update(site):
    changed_server(site)
    run = TerminalRun(site, "--skip-validation")
    run.child.expect_exact("Do you want to continue?")
    moved = kubectl(site.config, "set-cluster", CONTEXT, "--server=https://elsewhere.example:9")
    assert moved.returncode == 0, moved.stderr
    before = site.config.read_text()
    run.child.send("\r")
    outcome, _ = run.finish()
    assert outcome == {"exception": "RuntimeError", "args": [
        f"Kubeconfig {site.config} was changed by another program during the update, in its entries "
        f"for '{CONTEXT}'; it was not updated"]}
    assert site.config.read_text() == before
    assert site.leftovers() == []


def test_a_change_slipped_in_while_ssh_runs_is_kept(site):
    site.config.parent.mkdir()
    site.config.write_text(OTHER)
    go = site.root / "go"
    site.plan = {TARGET: {"wait_for": str(go), "stdout": remote_kubeconfig()}}
    run = start(site, "clust_train", "--yes", "--skip-validation")
    try:
        while not site.calls() and run[0].poll() is None:  # the fetch is under way
            time.sleep(0.02)
        slipped = kubectl(site.config, "set-context", "slipped", "--cluster=other", "--user=other-user")
        assert slipped.returncode == 0, slipped.stderr
    finally:
        go.touch()
    outcome, _, _ = finish(run)
    assert outcome == {"status": 0}
    assert sorted(names(view(site.config), "contexts")) == ["other", CONTEXT, "slipped"]


def kubectl_wrapper(site, after_merge):
    """A kubectl first on the PATH that runs the real one and then, after the first merge only, the
    shell lines `after_merge` (another program at work between the merge and the write)."""
    wrappers = site.root / "wrappers"
    wrappers.mkdir()
    done = site.root / "after-merge-done"
    (wrappers / "kubectl").write_text(
        f'#!/bin/sh\n"{KUBECTL}" "$@"\nstatus=$?\n'
        f'if [ "$1 $2" = "config view" ] && [ ! -e "{done}" ]; then touch "{done}"\n{after_merge}\nfi\n'
        f'exit $status\n')
    (wrappers / "kubectl").chmod(0o755)
    return f"{wrappers}{os.pathsep}{site.env()['PATH']}"


def test_kubectl_is_kept_from_the_file_between_the_merge_and_the_write(site):
    site.config.parent.mkdir()
    site.config.write_text(OTHER)
    report = site.root / "set-context.out"
    path = kubectl_wrapper(site, f'KUBECONFIG="{site.config}" "{KUBECTL}" config set-context late '
                                 f'--cluster=other > "{report}" 2>&1; echo "status $?" >> "{report}"')
    out = site.run("--yes", "--skip-validation", "--no-backup", PATH=path)
    assert (out.status, out.exception) == (0, None), out
    said = report.read_text()
    assert f"{site.config}.lock" in said and "status 1" in said, said
    assert sorted(names(view(site.config), "contexts")) == ["other", CONTEXT]
    assert site.leftovers() == []


def test_a_file_replaced_without_the_lock_after_the_merge_is_merged_again(site):
    site.config.parent.mkdir()
    site.config.write_text(OTHER)
    edited = site.root / "edited"
    edited.write_text(OTHER + "- name: late-user\n  user:\n    token: t\n")
    path = kubectl_wrapper(site, f'cp "{edited}" "{site.config}"')
    out = site.run("--yes", "--skip-validation", "--no-backup", PATH=path)
    assert (out.status, out.exception) == (0, None), out
    assert sorted(names(view(site.config), "users")) == ["late-user", "other-user", CONTEXT]


# --- what the written file gives away -----------------------------------------------------------

# The other user's credentials in files named relative to the kubeconfig, as minikube writes them.
LOCAL_WITH_KEY_FILE = OTHER.split("users:")[0] + """users:
- name: other-user
  user:
    client-certificate: certs/me.crt
    client-key: certs/me.key
"""


def local_with_key_files(directory):
    """A kubeconfig naming its certificate and key relative to its own directory, as minikube's do."""
    certs = directory / "certs"
    certs.mkdir(parents=True)
    (certs / "me.crt").write_text("CERTIFICATE\n")
    (certs / "me.key").write_text("PRIVATE KEY\n")
    (certs / "me.key").chmod(0o600)
    config = directory / "config"
    config.write_text(LOCAL_WITH_KEY_FILE)
    return config


def view_by_name(config):
    """The kubeconfig as kubectl reads it, named from its own directory: KUBECONFIG cannot carry a
    path holding ":"."""
    done = subprocess.run([KUBECTL, "config", "view", "--raw", "-o", "json"], cwd=config.parent,
                          env={**os.environ, "KUBECONFIG": config.name, "PWD": str(config.parent)},
                          capture_output=True, check=True)
    return json.loads(done.stdout)


def flattened_user(config, name):
    return next(u["user"] for u in view_by_name(config)["users"] if u["name"] == name)


@pytest.mark.parametrize("old_mode, narrowed", [(0o644, True), (0o660, True), (0o600, False),
                                                (0o400, False)])
def test_the_written_file_gives_group_and_others_nothing(site, old_mode, narrowed):
    config = local_with_key_files(site.config.parent)
    config.chmod(old_mode)
    out = site.run("--skip-validation", "--no-backup")
    assert (out.status, out.exception) == (0, None), out
    expected = (f"Changed the mode of {config} from {old_mode:04o} to {old_mode & 0o700:04o}, so that "
                f"only its owner can use the credentials it holds\n") if narrowed else ""
    assert out.stderr.decode() == expected
    assert mode(config) == old_mode & 0o700
    user = flattened_user(config, "other-user")
    assert base64.b64decode(user["client-key-data"]) == b"PRIVATE KEY\n"
    assert base64.b64decode(user["client-certificate-data"]) == b"CERTIFICATE\n"


@pytest.mark.parametrize("home_name", ["a:b", "x:"])
def test_a_home_holding_a_colon_keeps_every_entry_and_relative_references(site, home_name):
    home = site.root / home_name
    config = local_with_key_files(home / ".kube")
    out = site.run("--yes", "--skip-validation", "--no-backup", HOME=str(home))
    assert out.stdout.decode() == f"{FETCHING}Updated kubeconfig at {config}\n{HINT}", out
    converted = view_by_name(config)
    assert sorted(names(converted, "contexts")) == ["other", CONTEXT]
    assert sorted(names(converted, "users")) == ["other-user", CONTEXT]
    assert base64.b64decode(flattened_user(config, "other-user")["client-key-data"]) == b"PRIVATE KEY\n"


# --- links and permissions ----------------------------------------------------------------------

@pytest.mark.parametrize("link_owner, directory_owner, followed", [
    (4242, 0, False),    # another user's link in root's sticky directory
    (0, 4242, True),     # our own link
    (4242, 4242, True),  # the directory owner's link
])
def test_a_link_in_a_sticky_shared_directory_is_followed_only_where_the_kernel_would(
        site, link_owner, directory_owner, followed):
    shared = site.root / "shared"
    shared.mkdir()
    os.chown(shared, directory_owner, directory_owner)
    shared.chmod(0o1777)
    victim = site.root / "victim"
    victim.write_text(OTHER)
    victim.chmod(0o600)
    link = shared / "kubeconfig"
    link.symlink_to(victim)
    os.lchown(link, link_owner, link_owner)
    out = site.run("--yes", "--skip-validation", "--no-backup", KUBECONFIG=str(link))
    if followed:
        assert (out.status, out.exception) == (0, None), out
        assert sorted(names(view(victim), "contexts")) == ["other", CONTEXT]
    else:
        assert out.exception_args == [
            f'Refusing to follow the symbolic link "{link}": it lies in a sticky directory that '
            "everyone may write and belongs neither to you nor to the directory's owner"]
        assert victim.read_text() == OTHER
    assert link.is_symlink()


@pytest.mark.parametrize("owner, file_mode", [(0, 0o400), (4242, 0o644)])
def test_a_file_the_user_may_not_write_is_not_replaced(site, owner, file_mode):
    site.config.parent.mkdir()
    site.config.write_text(OTHER)
    os.chown(site.config, owner, owner)
    site.config.chmod(file_mode)
    outcome, stdout, _ = finish(start(site, "clust_train", "--yes", "--skip-validation",
                                      prefix=NO_CAPABILITIES))
    assert outcome == {"exception": "RuntimeError",
                       "args": ["Failed to write kubeconfig: Permission denied"]}
    assert stdout == FETCHING
    status = os.stat(site.config)
    assert (site.config.read_text(), status.st_uid, mode(site.config)) == (OTHER, owner, file_mode)
    assert site.backups() == [] and site.leftovers() == []


# --- broken and hostile input -------------------------------------------------------------------

@pytest.mark.parametrize("document, message", [
    ("", "Remote kubeconfig has no cluster entry"),
    ("users:\n", "Remote kubeconfig has no cluster entry"),
    ("apiVersion: v1\nclusters:\n- name: c\n  cluster:\n    server: https://h:6443\n",
     "Remote kubeconfig has no context entry"),
])
def test_a_fetched_document_without_a_cluster_or_a_context_is_refused(site, document, message):
    site.plan = {TARGET: {"stdout": document}}
    out = site.run("--yes", "--skip-validation")
    assert (out.stdout.decode(), out.exception_args) == (FETCHING, [message])
    assert not site.config.parent.exists()


def test_endless_output_of_the_fetch_is_cut_at_the_limit(site):
    site.plan = {TARGET: {"endless": True}}
    out = run_qcli(["qcli", "k8s", "update-kubeconfig", "clust_train", "--yes"], env=site.env(),
                   timeout=60)
    assert (out.stdout.decode(), out.exception_args) == (FETCHING,
                                                         ["Remote kubeconfig is larger than 64 MiB"])
    assert not site.config.parent.exists()


def fifo(site):
    site.config.parent.mkdir()
    os.mkfifo(site.config)
    return {}


def too_large(site):
    site.config.parent.mkdir()
    with open(site.config, "wb") as f:
        f.truncate(64 * 1024 * 1024 + 1)
    return {}


def zero_device(site):
    return {"KUBECONFIG": "/dev/zero"}


@pytest.mark.parametrize("make, message", [
    (fifo, "Failed to read local kubeconfig"),
    (zero_device, "Failed to read local kubeconfig"),
    (too_large, "Local kubeconfig is larger than 64 MiB"),
])
def test_a_local_path_that_cannot_be_a_kubeconfig_is_refused_at_once(site, make, message):
    changes = make(site)
    out = run_qcli(["qcli", "k8s", "update-kubeconfig", "clust_train", "--yes"],
                   env=site.env(**changes), timeout=60)
    assert (out.stdout.decode(), out.exception_args) == (FETCHING, [message])
    assert site.backups() == [] and site.leftovers() == []


def test_squatters_at_foreseeable_temporary_names_change_nothing(site):
    """Directories (which no unlink removes) at the names a process id would give, for the next few
    hundred process ids, in the temporary directory and beside the kubeconfig."""
    site.config.parent.mkdir()
    site.config.write_text(OTHER)
    site.config.chmod(0o600)
    last = int(Path("/proc/sys/kernel/ns_last_pid").read_text())
    for pid in range(last + 1, last + 400):
        (site.tmp / f"qcli-kubeconfig-{pid}.yaml").mkdir()
        (site.config.parent / f".config.qcli-{pid}.tmp").mkdir()
    succeeded(site.run("--yes", "--skip-validation", "--no-backup"))
    assert sorted(names(view(site.config), "contexts")) == ["other", CONTEXT]


def test_a_file_kubectl_wrote_with_null_lists_is_updated(site):
    made = kubectl(site.config, "set-cluster", "alone", "--server=https://alone.example:6443")
    assert made.returncode == 0, made.stderr
    assert "users: null" in site.config.read_text()
    site.config.chmod(0o600)
    succeeded(site.run("--yes", "--skip-validation", "--no-backup"))
    config = view(site.config)
    assert sorted(names(config, "clusters")) == ["alone", CONTEXT]
    assert names(config, "contexts") == [CONTEXT]
