"""The whole `k8s update-kubeconfig --yes --skip-validation` against the same child runs made alone.

The user's kubeconfig holds 500 clusters, users and contexts with their certificate data inline
(about 2.5 MB) and is put back before every run, its backups removed; a stand-in `ssh` first on the
PATH (a shell script that `cat`s a prepared file, so its own start is small) prints at once a remote
kubeconfig of one cluster, as kubeadm writes it. The large file is the local one because the command
names every remote entry after the one context, so a remote kubeconfig of many clusters is refused
by kubectl ("duplicate name"); the local file is the one the command reads, backs up, has kubectl
merge, and reads and writes again.

(a) is the whole command process, `python -c "from corva import _qcli; _qcli.run([...])"`.
(b) is what it runs of others, made alone: the interpreter start with the module imported, the
stand-in `ssh` with the arguments the command passes, and `kubectl config view --flatten` over the
renamed remote kubeconfig and the local one. The renamed file is the one the command hands kubectl:
it is captured once through a `kubectl` wrapper that copies the first file of KUBECONFIG before it
runs the real kubectl, since the command removes the file when kubectl is done.
The same pair over a local kubeconfig of two entries shows what the command adds whatever the file
(the service's round trips, its libraries), so the rest is its handling of the 2.5 MB.
Every figure is a median of runs interleaved with each other."""

import base64
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "tests/e2e")]

from fake_service.harness import FakeService  # noqa: E402
# The command's cluster on the local host and the ssh arguments it passes, as its tests have them.
from test_k8s_update_kubeconfig import CONTEXT, FETCH_ARGS, fixture  # noqa: E402

PY = sys.executable
# kubectl alone varies by some 30 ms from run to run, so that medians of 7 runs of one build read
# anywhere between 1.08x and 1.19x; more runs narrow that.
RUNS = int(os.environ.get("BENCH_RUNS", "15"))
ENTRIES = 500
GOAL_SMALL = 1.15  # a common kubeconfig of some 10 KB
GOAL_LARGE = 1.35  # 2.5 MB: one read and one write of it, besides kubectl
IMPORT = "from corva import _qcli"
UPDATE = ("from corva import _qcli; _qcli.run(['qcli', 'k8s', 'update-kubeconfig', 'clust_train', "
          "'--yes', '--skip-validation'])")
# A command that opens the same libraries and makes the same kind of service round trips, but has no
# kubeconfig: what any command pays before its own work.
INFO = "from corva import _qcli; _qcli.run(['qcli', 'k8s', 'info', 'clust_train'])"

def pem_data(rng, label, size):
    """Base64 of a PEM block of `size` random bytes, as kubeconfigs carry certificates and keys."""
    body = base64.b64encode(rng.randbytes(size)).decode()
    lines = [body[i:i + 64] for i in range(0, len(body), 64)]
    pem = f"-----BEGIN {label}-----\n" + "\n".join(lines) + f"\n-----END {label}-----\n"
    return base64.b64encode(pem.encode()).decode()


def kubeconfig(entries, seed):
    """Clusters, users and contexts as kubeadm writes them, certificate data inline; the same every
    run for a seed."""
    rng = random.Random(seed)
    clusters, contexts, users = [], [], []
    for i in range(entries):
        name = f"cluster-{i:03d}"
        clusters.append(f"- cluster:\n    certificate-authority-data: {pem_data(rng, 'CERTIFICATE', 710)}\n"
                        f"    server: https://10.{i // 250}.{i % 250}.5:6443\n  name: {name}\n")
        contexts.append(f"- context:\n    cluster: {name}\n    user: admin-{i:03d}\n"
                        f"  name: admin-{i:03d}@{name}\n")
        users.append(f"- name: admin-{i:03d}\n  user:\n"
                     f"    client-certificate-data: {pem_data(rng, 'CERTIFICATE', 750)}\n"
                     f"    client-key-data: {pem_data(rng, 'RSA PRIVATE KEY', 1050)}\n")
    return ("apiVersion: v1\nkind: Config\nclusters:\n" + "".join(clusters) + "contexts:\n"
            + "".join(contexts) + "current-context: admin-000@cluster-000\npreferences: {}\nusers:\n"
            + "".join(users))


def script(path, text):
    path.write_text("#!/bin/sh\n" + text)
    path.chmod(0o755)


class Site:
    """The temporary HOME, TMPDIR, remote file and stand-ins of one bench run."""

    def __init__(self, root, fake, entries):
        self.root, self.entries = root, entries
        self.home, self.tmp, self.bin = root / "home", root / "tmp", root / "bin"
        for directory in (self.home, self.tmp, self.bin):
            directory.mkdir()
        self.kube = self.home / ".kube"
        self.config = self.kube / "config"
        self.remote = root / "remote.yaml"
        self.remote.write_text(kubeconfig(1, seed=1))
        self.local = kubeconfig(entries, seed=14)
        self.renamed = root / "renamed.yaml"
        script(self.bin / "ssh", f"exec cat '{self.remote}'\n")
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith("QUARN_") and k not in ("KUBECONFIG", "NO_COLOR", "TERM")}
        self.env.update(fake.api_env(), HOME=str(self.home), TMPDIR=str(self.tmp),
                        PATH=f"{self.bin}{os.pathsep}{os.environ['PATH']}")

    def reset(self):
        shutil.rmtree(self.kube, ignore_errors=True)
        self.kube.mkdir()
        self.config.write_text(self.local)

    def capture_renamed(self):
        """One run through a kubectl wrapper that keeps the file the command merges from; its output
        is read, so that a failing command cannot pass for a fast one."""
        wrapper = self.root / "capture"
        wrapper.mkdir()
        real = shutil.which("kubectl")
        script(wrapper / "kubectl",
               f"echo \"$KUBECONFIG\" > '{self.root}/search-list'\n"
               f"cp \"${{KUBECONFIG%%:*}}\" '{self.renamed}'\nexec '{real}' \"$@\"\n")
        self.reset()
        env = dict(self.env, PATH=f"{wrapper}{os.pathsep}{self.env['PATH']}")
        out = subprocess.run([PY, "-c", UPDATE], env=env, capture_output=True, text=True)
        if out.returncode != 0 or f"Updated kubeconfig at {self.config}" not in out.stdout:
            sys.exit(f"kubeconfig_update_bench: the command failed:\n{out.stdout[-500:]}{out.stderr[:1500]}")
        search = (self.root / "search-list").read_text().strip().split(os.pathsep)
        if search[1:] != [self.config.name] or not self.renamed.exists():
            sys.exit(f"kubeconfig_update_bench: kubectl was given KUBECONFIG={search}")
        self.check_result()

    def check_result(self):
        view = subprocess.run(["kubectl", "config", "view", "-o", "json"], capture_output=True,
                              env=dict(self.env, KUBECONFIG=str(self.config)), check=True)
        config = json.loads(view.stdout)
        contexts = [c["name"] for c in config["contexts"]]
        found = (len(contexts), CONTEXT in contexts, config["current-context"])
        if found != (self.entries + 1, True, CONTEXT):
            sys.exit(f"kubeconfig_update_bench: unexpected kubeconfig after the update: "
                     f"{len(contexts)} contexts, current {config['current-context']}")


def seconds(argv, env):
    start = time.perf_counter()
    subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True, check=True)
    return time.perf_counter() - start


def command_seconds(site):
    site.reset()
    return seconds([PY, "-c", UPDATE], site.env)


def children_seconds(site):
    """The interpreter start, ssh and kubectl, each alone; the local file is put back first."""
    site.reset()
    merge_env = dict(site.env, KUBECONFIG=f"{site.renamed}{os.pathsep}{site.config}")
    parts = (seconds([PY, "-c", IMPORT], site.env), seconds(["ssh", *FETCH_ARGS], site.env),
             seconds(["kubectl", "config", "view", "--flatten"], merge_env))
    return parts


def measured(fake, root, entries):
    """Medians of (a), of (b), of the three parts of (b) and of `k8s info`, runs interleaved."""
    root.mkdir()
    site = Site(root, fake, entries)
    site.capture_renamed()
    whole, alone, info = [], [], []
    for _ in range(RUNS):
        whole.append(command_seconds(site))
        alone.append(children_seconds(site))
        info.append(seconds([PY, "-c", INFO], site.env))
    parts = [statistics.median(run[i] for run in alone) for i in range(3)]
    return (statistics.median(whole), statistics.median(sum(run) for run in alone), parts,
            len(site.local), statistics.median(info))


def main():
    if shutil.which("kubectl") is None:
        sys.exit("kubeconfig_update_bench: kubectl is not installed (scripts/install-deps adds it)")
    with FakeService(fixture=fixture()) as fake, tempfile.TemporaryDirectory() as tmp:
        a, b, (start, ssh, kubectl), size, _ = measured(fake, Path(tmp) / "large", ENTRIES)
        small_a, small_b, (small_start, *_), small_size, info = measured(fake, Path(tmp) / "small", 2)
    print(f"kubeconfig update: local kubeconfig of {ENTRIES} clusters, users and contexts, "
          f"{size / 1e6:.2f} MB, one-cluster remote; medians of {RUNS} interleaved runs")
    print(f"kubeconfig update: (a) whole `k8s update-kubeconfig --yes --skip-validation` process "
          f"{a * 1e3:.1f} ms")
    print(f"kubeconfig update: (b) the same runs alone {b * 1e3:.1f} ms (interpreter start with "
          f"`{IMPORT}` {start * 1e3:.1f} ms, ssh stand-in {ssh * 1e3:.1f} ms, "
          f"`kubectl config view --flatten` {kubectl * 1e3:.1f} ms)")
    print(f"kubeconfig update: 2.5 MB (a)/(b) = {a / b:.3f}x (goal <= {GOAL_LARGE}x); "
          f"{small_size / 1e3:.0f} KB (a)/(b) = {small_a / small_b:.3f}x (goal <= {GOAL_SMALL}x)")
    print(f"kubeconfig update: the command's own "
          f"{(a - b) * 1e3:.1f} ms, of which {(small_a - small_b) * 1e3:.1f} ms whatever the file "
          f"(two-entry local kubeconfig of {small_size / 1e3:.0f} KB: (a) {small_a * 1e3:.1f} ms, (b) {small_b * 1e3:.1f} ms) and "
          f"{(a - b - small_a + small_b) * 1e3:.1f} ms its reading, copying and writing of the 2.5 MB")
    fixed = info - small_start
    print(f"kubeconfig update: of the {(small_a - small_b) * 1e3:.1f} ms at {small_size / 1e3:.0f} KB, "
          f"{fixed * 1e3:.1f} ms is what any command pays (`k8s info`, which opens the same libraries "
          f"and asks the service as much, {info * 1e3:.1f} ms, less the interpreter start) and "
          f"{(small_a - small_b - fixed) * 1e3:.1f} ms the update's own")


if __name__ == "__main__":
    main()
