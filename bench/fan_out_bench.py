"""Fan-out against the fake service with injected latency, at two levels.

The access layer (build/bench/bench/project_fan_out_bench): the clusters of 50 projects fetched all
together at 50 ms latency (T) against the same at 0 ms (T0), both in one run, and against the same 50
requests awaited one after another through the same client.

The command: `k8s list` over many projects. Prints the added time of 50 projects at 50 ms over the same at 0 ms against the critical path of three
round trips (projects, then clusters, then instances), 20 projects at 200 ms against 20 x 200 ms, and
the whole command at 50 ms against 50 per-project requests made one after another on one keep-alive
connection. Every figure is a median of runs interleaved with its reference."""

import http.client
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path
from urllib.parse import urlsplit

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "tests/e2e")]

from fake_service.harness import FakeService  # noqa: E402
from records import projects_with_clusters  # noqa: E402

PY = sys.executable
RUNS = int(os.environ.get("BENCH_RUNS", "7"))
SERIAL_RUNS = 3
IMPORT = "from corva import _qcli"
FAN_OUT = ROOT / "build/bench/bench/project_fan_out_bench"
K8S_LIST = "from corva import _qcli; _qcli.run(['qcli', 'k8s', 'list'])"


def command_env(fake):
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUARN_")}
    return dict(env, **fake.api_env())


def process_seconds(fake, code):
    start = time.perf_counter()
    subprocess.run([PY, "-c", code], env=command_env(fake), stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def k8s_list_seconds(fake):
    return process_seconds(fake, K8S_LIST)


def check_listing(fake, projects):
    """One run with its output read, so that a failing command cannot pass for a fast one."""
    out = subprocess.run([PY, "-c", K8S_LIST], env=command_env(fake), capture_output=True, check=True)
    expected = f"Total: {projects} cluster(s)"
    if expected not in out.stdout.decode():
        sys.exit(f"fan_out_bench: k8s list did not list {projects} clusters:\n{out.stdout.decode()[-500:]}")


def with_and_without_latency(fake, latency_ms):
    """Medians of the command at 0 ms, at latency_ms and of the bare import, runs interleaved."""
    bare, slow, startup = [], [], []
    for _ in range(RUNS):
        startup.append(process_seconds(fake, IMPORT))
        fake.set_latency(0)
        bare.append(k8s_list_seconds(fake))
        fake.set_latency(latency_ms)
        slow.append(k8s_list_seconds(fake))
    fake.set_latency(0)
    return statistics.median(bare), statistics.median(slow), statistics.median(startup)


def serial_requests_seconds(fake, projects):
    """The per-project cluster requests one after another on one keep-alive connection."""
    parts = urlsplit(fake.url)
    connection = http.client.HTTPConnection(parts.hostname, parts.port)
    headers = {"Authorization": f"Bearer {fake.api_key}"}
    try:
        start = time.perf_counter()
        for i in range(projects):
            connection.request("GET", f"/v2/kubernetes/clusters?project=p{i:02d}", headers=headers)
            response = connection.getresponse()
            response.read()
            if response.status != 200:
                sys.exit(f"fan_out_bench: serial request answered {response.status}")
        return time.perf_counter() - start
    finally:
        connection.close()


def fan_out_ms(fake, projects, mode):
    argv = [str(FAN_OUT), fake.url, fake.api_key, str(projects), mode]
    out = subprocess.run(argv, capture_output=True, text=True)
    if out.returncode != 0 or f" {projects} clusters" not in out.stdout:
        sys.exit(f"fan_out_bench: {argv[0]} failed: {out.stdout[-300:]}{out.stderr[-300:]}")
    return float(out.stdout.split()[0])


def access_layer():
    latency_ms = 50
    with FakeService(fixture=projects_with_clusters(50, digits=2)) as fake:
        bare, slow = [], []
        for _ in range(RUNS):
            fake.set_latency(0)
            bare.append(fan_out_ms(fake, 50, "together"))
            fake.set_latency(latency_ms)
            slow.append(fan_out_ms(fake, 50, "together"))
        serial = statistics.median(fan_out_ms(fake, 50, "one-by-one") for _ in range(SERIAL_RUNS))
        fake.set_latency(0)
    t0, t = statistics.median(bare), statistics.median(slow)
    print(f"fan-out: access layer, clusters of 50 projects together: T0 (0 ms) {t0:.1f} ms, T (50 ms) "
          f"{t:.1f} ms; T - T0 = {t - t0:.1f} ms = {(t - t0) / latency_ms:.2f}x the 50 ms round trip "
          f"(goal <= 1.2x)")
    print(f"fan-out: access layer, the same 50 requests one after another (50 ms) {serial:.0f} ms; "
          f"T / one after another = {t / serial:.3f}x (goal <= 0.1x)")


def fifty_projects():
    latency = 0.050
    with FakeService(fixture=projects_with_clusters(50, digits=2)) as fake:
        check_listing(fake, 50)
        bare, slow, startup = with_and_without_latency(fake, 50)
        fake.set_latency(50)
        serial = statistics.median(serial_requests_seconds(fake, 50) for _ in range(SERIAL_RUNS))
        fake.set_latency(0)
    added = slow - bare
    print(f"fan-out: k8s list, 50 projects: T0 (0 ms) {bare * 1e3:.1f} ms, T (50 ms) {slow * 1e3:.1f} ms, "
          f"added {added * 1e3:.1f} ms = {added / (3 * latency):.2f}x the 3 x 50 ms critical path "
          f"(goal <= 1.2x)")
    print(f"fan-out: 50 per-project requests one after another (http.client, one keep-alive connection, "
          f"50 ms) {serial * 1e3:.0f} ms; whole k8s list process T {slow * 1e3:.1f} ms = "
          f"{slow / serial:.3f}x of it (goal <= 0.1x; T also holds two more rounds and the interpreter "
          f"start, {startup * 1e3:.1f} ms for `python -c \"{IMPORT}\"`; without it "
          f"{(slow - startup) / serial:.3f}x)")


def twenty_projects():
    latency = 0.200
    with FakeService(fixture=projects_with_clusters(20, digits=2)) as fake:
        check_listing(fake, 20)
        bare, slow, _ = with_and_without_latency(fake, 200)
    added = slow - bare
    print(f"fan-out: k8s list, 20 projects: T0 (0 ms) {bare * 1e3:.1f} ms, T (200 ms) {slow * 1e3:.1f} ms = "
          f"{slow / (20 * latency):.3f}x of 20 x 200 ms serial (goal well under 1x); added "
          f"{added * 1e3:.1f} ms = {added / (3 * latency):.2f}x the 3 x 200 ms critical path (goal <= 1.2x)")


def main():
    if not FAN_OUT.exists():
        sys.exit(f"fan_out_bench: {FAN_OUT} is missing (make bench builds it)")
    print(f"fan-out: medians of {RUNS} interleaved runs, loopback fake service over HTTP")
    access_layer()
    print(f"fan-out: the command, whole process (`python -c \"{K8S_LIST}\"`)")
    fifty_projects()
    twenty_projects()


if __name__ == "__main__":
    main()
