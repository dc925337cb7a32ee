"""Reading and writing a kubeconfig of 500 clusters, users and contexts with their certificate data
inline (about 2.5 MB): our reader plus writer (build/bench/bench/kubeconfig_yaml_bench, one read and
one write on one thread, timed inside its process) against PyYAML's libyaml-backed CSafeLoader plus
CSafeDumper on the same text, timed in this process. Medians of interleaved runs; the figure is the
ratio, with no goal: both sides spend most of their time in libyaml.

The file is generated at run time into a temporary directory: the same bytes on every run."""

import base64
import os
import random
import statistics
import subprocess
import sys
import tempfile
import textwrap
import time
from pathlib import Path

import yaml

ROOT = Path(__file__).resolve().parent.parent
OURS = ROOT / "build/bench/bench/kubeconfig_yaml_bench"
RUNS = int(os.environ.get("BENCH_RUNS", "9"))
OURS_ROUNDS_PER_RUN = 5
ENTRIES = 500

REGIONS = ["us-central1-a", "us-east1-b", "eu-west4-a", "asia-northeast1-c"]
NAMESPACES = ["default", "training", "inference", "kube-system", "ml-research"]


def pem_base64(rng, label, der_bytes):
    """What kubeconfig's *-data keys hold: base64 of a PEM block of der_bytes random bytes."""
    body = base64.b64encode(rng.randbytes(der_bytes)).decode()
    pem = f"-----BEGIN {label}-----\n" + "\n".join(textwrap.wrap(body, 64)) + f"\n-----END {label}-----\n"
    return base64.b64encode(pem.encode()).decode()


def cluster(rng, i):
    region = REGIONS[i % len(REGIONS)]
    data = {
        "certificate-authority-data": pem_base64(rng, "CERTIFICATE", 1000),
        "server": f"https://k8s-{i:03d}.{region}.clusters.quarn.example:6443",
    }
    if i % 7 == 0:
        data["tls-server-name"] = f"kubernetes.default.svc.k8s-{i:03d}"
    if i % 10 == 0:
        data["extensions"] = [{"name": "quarn.example/cluster-info",
                               "extension": {"region": region, "cluster-id": f"clust_01HZ{i:06d}",
                                             "nodes": 4 + i % 12}}]
    return {"name": f"quarn-k8s-{i:03d}", "cluster": data}


def client_key(rng, i):
    """An RSA-2048 key (PKCS#1) for half the users, a P-256 key for the other half."""
    if i % 2 == 0:
        return pem_base64(rng, "RSA PRIVATE KEY", 1192)
    return pem_base64(rng, "EC PRIVATE KEY", 121)


def user(rng, i):
    if i % 25 == 0:
        return {"name": f"quarn-k8s-{i:03d}-exec", "user": {"exec": {
            "apiVersion": "client.authentication.k8s.io/v1beta1", "command": "qcli",
            "args": ["k8s", "token", "--cluster", f"quarn-k8s-{i:03d}"], "interactiveMode": "Never",
            "provideClusterInfo": False}}}
    return {"name": f"quarn-k8s-{i:03d}-admin", "user": {
        "client-certificate-data": pem_base64(rng, "CERTIFICATE", 800),
        "client-key-data": client_key(rng, i)}}


def context(i, user_name):
    data = {"cluster": f"quarn-k8s-{i:03d}", "user": user_name}
    if i % 3 == 0:
        data["namespace"] = NAMESPACES[i % len(NAMESPACES)]
    if i % 10 == 0:
        data["extensions"] = [{"name": "quarn.example/context", "extension": {"project": f"proj-{i % 17}"}}]
    return {"name": f"quarn-k8s-{i:03d}", "context": data}


def kubeconfig_text():
    rng = random.Random(14)
    clusters = [cluster(rng, i) for i in range(ENTRIES)]
    users = [user(rng, i) for i in range(ENTRIES)]
    contexts = [context(i, users[i]["name"]) for i in range(ENTRIES)]
    doc = {"apiVersion": "v1", "kind": "Config", "preferences": {}, "clusters": clusters,
           "contexts": contexts, "users": users, "current-context": "quarn-k8s-000"}
    return yaml.dump(doc, Dumper=yaml.CSafeDumper, sort_keys=False, width=1 << 30)


def ours(path):
    out = subprocess.run([str(OURS), str(path), str(OURS_ROUNDS_PER_RUN)], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"kubeconfig_yaml_bench: {OURS.name} failed ({out.returncode}): {out.stderr[-400:]}")
    fields = out.stdout.split()
    figures = {name: float(value) for name, value in zip(fields[::2], fields[1::2])}
    return figures["read_ms"] / 1000, figures["write_ms"] / 1000, int(figures["written_bytes"])


def pyyaml(text):
    start = time.perf_counter()
    data = yaml.load(text, Loader=yaml.CSafeLoader)
    loaded = time.perf_counter()
    written = yaml.dump(data, Dumper=yaml.CSafeDumper)
    return loaded - start, time.perf_counter() - loaded, len(written)


def medians(runs):
    """Per part and for the sum of the parts, each over the runs."""
    return (statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs),
            statistics.median(r[0] + r[1] for r in runs))


def main():
    if not OURS.exists():
        sys.exit(f"kubeconfig_yaml_bench: build {OURS} first (make bench)")
    if not getattr(yaml, "__with_libyaml__", False):
        sys.exit("kubeconfig_yaml_bench: this PyYAML was built without libyaml (no yaml.CSafeLoader)")
    text = kubeconfig_text()
    with tempfile.TemporaryDirectory() as tmp:
        path = Path(tmp) / "config"
        path.write_text(text)
        ours_runs, theirs_runs = [], []
        for _ in range(RUNS):
            *seconds, ours_bytes = ours(path)
            ours_runs.append(seconds)
            *seconds, theirs_bytes = pyyaml(text)
            theirs_runs.append(seconds)
    ours_read, ours_write, ours_median = medians(ours_runs)
    theirs_read, theirs_write, theirs_median = medians(theirs_runs)
    ratio = theirs_median / ours_median
    print(f"kubeconfig of {ENTRIES} clusters, users and contexts: {len(text.encode()) / 1e6:.2f} MB; "
          f"medians of {RUNS} interleaved runs (ours: median of {OURS_ROUNDS_PER_RUN} rounds per run)")
    print(f"  ours (read + write, one thread):  {ours_median * 1000:7.1f} ms  "
          f"(read {ours_read * 1000:.1f}, write {ours_write * 1000:.1f}; writes {ours_bytes} bytes)")
    print(f"  PyYAML CSafeLoader + CSafeDumper: {theirs_median * 1000:7.1f} ms  "
          f"(load {theirs_read * 1000:.1f}, dump {theirs_write * 1000:.1f}; writes {theirs_bytes} bytes)")
    print(f"  ratio {ratio:.2f}x (PyYAML's time over ours, both on one thread)")


if __name__ == "__main__":
    main()
