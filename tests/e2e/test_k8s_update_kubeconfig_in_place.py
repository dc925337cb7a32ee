"""`k8s update-kubeconfig` where the kubeconfig is seen under more than one name or is not the user's:
a bind-mounted file, a hard link, a colleague's file in a shared directory, root updating a user's
file, and read-only mounts. The file must change where the user reads it, keep its owner, and leave a
backup no more readable than the file. Run as root (as in CI); mount namespaces need it too."""

import os
import shlex
import subprocess
from dataclasses import dataclass, field
from pathlib import Path

import pytest

from conftest import run_qcli
from test_k8s_update_kubeconfig import CONTEXT, FETCHING, HINT, OTHER, Site, fixture, mode, names, view
from test_k8s_update_kubeconfig_hazards import KUBECTL, NO_CAPABILITIES, kubectl_wrapper

pytest_plugins = ["fake_service.pytest_plugin"]

pytestmark = pytest.mark.skipif(os.geteuid() != 0 or KUBECTL == "kubectl",
                                reason="needs root (owners, groups, mounts) and kubectl")

COLLEAGUE, TEAM = 4242, 4343


@pytest.fixture
def site(tmp_path, fake_service_factory):
    return Site(tmp_path, fake_service_factory(fixture=fixture()))


@pytest.fixture(scope="module")
def mounts(tmp_path_factory):
    """Skips the test where a private mount namespace cannot be had (no root, or a container that
    refuses unshare or mount)."""
    scratch = tmp_path_factory.mktemp("mount-probe")
    (scratch / "a").write_text("a")
    (scratch / "b").write_text("b")
    probe = in_mount_namespace(bind(scratch / "a", scratch / "b")) + ["cat", str(scratch / "b")]
    done = subprocess.run(probe, capture_output=True, text=True)
    if (done.returncode, done.stdout) != (0, "a"):
        pytest.skip(f"no private mount namespace here: {done.stderr.strip()}")


def bind(source, target, read_only=False):
    line = f"mount --bind {shlex.quote(str(source))} {shlex.quote(str(target))}"
    return line + (f" && mount -o remount,bind,ro {shlex.quote(str(target))}" if read_only else "")


def in_mount_namespace(*mounts):
    """A prefix that runs the command in a mount namespace of its own, once `mounts` are made."""
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c",
            " && ".join(mounts) + ' && exec "$@"', "sh"]


def stat_of(path):
    status = os.stat(path)
    return status.st_uid, status.st_gid, mode(path)


def narrowed(path, old_mode):
    return (f"Changed the mode of {path} from {old_mode:04o} to {old_mode & 0o700:04o}, so that only "
            f"its owner can use the credentials it holds\n")


@dataclass
class Setup:
    path: Path                  # the kubeconfig as the command is given it
    names: list                 # every name the file is read by afterwards
    prefix: list = field(default_factory=list)
    untouched: Path = None      # a file the update must not change


def kubeconfig(path, owner=(0, 0), file_mode=0o600):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(OTHER)
    os.chown(path, *owner)
    path.chmod(file_mode)
    return path


def bind_mounted(site):
    """A file of the user's bound over ~/.kube/config, as a container is given its kubeconfig."""
    source = kubeconfig(site.root / "outside" / "config")
    hidden = kubeconfig(site.config)
    hidden.write_text("hidden under the mount\n")
    return Setup(site.config, [source], in_mount_namespace(bind(source, site.config)), hidden)


def hard_linked(site):
    """A file longer than the update's result (kubectl drops comments): a tail left behind would
    break it."""
    second = site.root / "second-name"
    os.link(kubeconfig(site.config), second)
    site.config.write_text(OTHER + "# " + "x" * 4000 + "\n")
    return Setup(site.config, [site.config, second])


def colleagues_group_file(site):
    """The team's file, owned by a colleague, group-writable in a set-group-ID directory, updated by
    a member of the team without privileges."""
    team = site.root / "team"
    team.mkdir()
    os.chown(team, COLLEAGUE, TEAM)
    team.chmod(0o2775)
    path = kubeconfig(team / "kubeconfig", (COLLEAGUE, TEAM), 0o660)
    return Setup(path, [path], NO_CAPABILITIES + [f"--groups={TEAM}"])


def users_file(owner, file_mode):
    def arrange(site):
        return Setup(kubeconfig(site.config, owner, file_mode), [site.config])
    return arrange


@pytest.mark.parametrize("arrange, old_mode, in_place, file_after, backup_after", [
    (bind_mounted, 0o600, True, (0, 0, 0o600), (0, 0, 0o600)),
    (hard_linked, 0o600, True, (0, 0, 0o600), (0, 0, 0o600)),
    # No privilege to give the backup away: it is ours, with the file's group and mode.
    (colleagues_group_file, 0o660, True, (COLLEAGUE, TEAM, 0o660), (0, TEAM, 0o660)),
    (users_file((COLLEAGUE, TEAM), 0o644), 0o644, False, (COLLEAGUE, TEAM, 0o600),
     (COLLEAGUE, TEAM, 0o600)),
    (users_file((0, 0), 0o644), 0o644, False, (0, 0, 0o600), (0, 0, 0o600)),
], ids=["bind-mount", "hard-link", "colleagues-group-file", "root-for-a-user", "own-0644"])
def test_the_update_reaches_every_name_of_the_file_and_keeps_its_owner(
        site, request, arrange, old_mode, in_place, file_after, backup_after):
    if arrange is bind_mounted:
        request.getfixturevalue("mounts")
    setup = arrange(site)
    file = setup.names[0]
    inode, before = os.stat(file).st_ino, file.read_text()
    out = run_qcli(["qcli", "k8s", "update-kubeconfig", "clust_train", "--yes", "--skip-validation"],
                   env=site.env(KUBECONFIG=str(setup.path)), prefix=setup.prefix)
    [backup] = site.backups(setup.path.parent)
    assert (out.status, out.exception_args) == (0, []), out
    assert out.stdout.decode() == (f"{FETCHING}Created backup: {backup}\nUpdated kubeconfig at "
                                   f"{setup.path}\n{HINT}")
    assert out.stderr.decode() == ("" if file_after[2] == old_mode else narrowed(setup.path, old_mode))
    assert (os.stat(file).st_ino == inode) == in_place
    for name in setup.names:
        assert sorted(names(view(name), "contexts")) == ["other", CONTEXT], name
    assert stat_of(file) == file_after
    assert (backup.read_text(), stat_of(backup)) == (before, backup_after)
    if setup.untouched:
        assert setup.untouched.read_text() == "hidden under the mount\n"
    assert site.leftovers() == []


def read_only_file(site):
    return in_mount_namespace(bind(site.config, site.config, read_only=True))


def read_only_directory(site):
    return in_mount_namespace(bind(site.config.parent, site.config.parent, read_only=True))


@pytest.mark.parametrize("arrange, message", [
    (read_only_file, "Failed to write kubeconfig: Read-only file system"),
    (read_only_directory, "Failed to lock kubeconfig: Read-only file system"),
])
def test_a_read_only_mount_fails_with_the_systems_reason(site, mounts, arrange, message):
    kubeconfig(site.config)
    out = run_qcli(["qcli", "k8s", "update-kubeconfig", "clust_train", "--yes", "--skip-validation"],
                   env=site.env(), prefix=arrange(site))
    assert (out.stdout.decode(), out.exception_args) == (FETCHING, [message])
    assert names(view(site.config), "contexts") == ["other"]
    assert site.backups() == [] and site.leftovers() == []


def test_a_lock_that_cannot_be_removed_is_named_with_the_reason(site):
    """The directory is closed to writes after the merge: the hard-linked file is still written in
    place, but the lock cannot be removed, and kubectl would refuse the file until it is."""
    second = site.root / "second-name"
    os.link(kubeconfig(site.config), second)
    path = kubectl_wrapper(site, f'chmod 0555 "{site.config.parent}"')
    out = run_qcli(["qcli", "k8s", "update-kubeconfig", "clust_train", "--yes", "--skip-validation",
                    "--no-backup"], env=site.env(PATH=path), prefix=NO_CAPABILITIES)
    site.config.parent.chmod(0o755)
    lock = f"{site.config}.lock"
    assert out.stdout.decode() == f"{FETCHING}Updated kubeconfig at {site.config}\n"
    assert out.exception_args == [
        f"Failed to unlock kubeconfig: Permission denied; remove {lock}, which keeps kubectl from "
        "changing the kubeconfig"]
    assert sorted(names(view(second), "contexts")) == ["other", CONTEXT]
    assert site.leftovers() == [lock]
