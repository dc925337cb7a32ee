"""The service over HTTPS: nginx in front of the fake service, TLS with HTTP/2 on one port and the same
proxy without TLS on another, so that the two differ by TLS alone.

- A cold `instance list`, whole process, over HTTPS against the same over plain HTTP, and against the
  interpreter start (`python -c pass`) plus a minimal libcurl program
  (build/bench/bench/libcurl_requests_bench) making the same requests in the same waves with the same
  trust store.
- The same cold `instance list` with the test root in the system's bundle alone, not in its hashed
  directory: the path where the client reads the directory, misses, and reads the bundle too.
- `k8s list` over 50 projects at 50 ms latency over HTTPS against the same over plain HTTP, with the
  connections it opened (from nginx's log) and its processor time (the child's user + system time, which
  is mostly the loop's work: TLS and the transfers); the same at 500 projects.

Medians of interleaved runs, with their spread (lowest-highest). The test root is trusted the way a user
trusts a CA: this script re-runs itself in a private mount namespace where /etc/ssl/certs is the system's
store with the test root added to both its hashed directory and its bundle, so that whichever of the two
a client reads trusts it; and once more where it is appended to the bundle alone."""

import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "tests/e2e")]

from certificates import VARIABLES, Certificates, can_trust, trusting_prefix  # noqa: E402
from fake_service.harness import FakeService  # noqa: E402
from records import projects_with_clusters  # noqa: E402
from tls_front import NginxFront, nginx_binary  # noqa: E402

PY = sys.executable
RUNS = int(os.environ.get("BENCH_RUNS", "11"))
FAN_RUNS = int(os.environ.get("BENCH_RUNS", "7"))
WIDE_FAN_RUNS = int(os.environ.get("BENCH_RUNS", "5"))
REFERENCE = ROOT / "build/bench/bench/libcurl_requests_bench"
INSIDE = "--inside"
IMPORT = "from corva import _qcli"
LIST = "from corva import _qcli; _qcli.run(['qcli', 'instance', 'list'])"
K8S_LIST = "from corva import _qcli; _qcli.run(['qcli', 'k8s', 'list'])"
LATENCY_MS = 50


def command_env(url, key):
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUARN_")}
    return dict(env, QUARN_API_URL=url, QUARN_API_KEY=key)


class ChildClock:
    """Processor time of the children that ended between two readings."""

    def __enter__(self):
        self.before = resource.getrusage(resource.RUSAGE_CHILDREN)
        return self

    def __exit__(self, *exc_info):
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        self.seconds = (after.ru_utime - self.before.ru_utime) + (after.ru_stime - self.before.ru_stime)


def run(argv, env=None):
    """(wall seconds, processor seconds, standard output) of one child process."""
    with ChildClock() as clock:
        start = time.perf_counter()
        out = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - start
    if out.returncode != 0:
        sys.exit(f"https_front_bench: {argv[-1][:60]} failed ({out.returncode}): {out.stderr.decode()[-400:]}")
    return elapsed, clock.seconds, out.stdout


def request_waves(fake, front, key):
    """The requests of one cold `instance list`, as URLs of the front grouped in waves: the requests the
    fake saw, in order, a wave ending where a request was sent only after an answer (its path seen before
    in the same wave counts as a new wave: a next page)."""
    fake.reset_log()
    run([PY, "-c", LIST], command_env(front.http_url, key))
    waves, seen = [[]], set()
    for entry in fake.log():
        url = f"{front.https_url}{entry['path']}" + (f"?{entry['raw_query']}" if entry["raw_query"] else "")
        if entry["path"] in seen:
            waves.append([])
            seen.clear()
        seen.add(entry["path"])
        waves[-1].append(url)
    return waves


def reference_argv(key, waves):
    argv = [str(REFERENCE), key]
    for i, wave in enumerate(waves):
        argv += (["--"] if i else []) + wave
    return argv


def spread(values, scale=1e3):
    return f"{min(values) * scale:.0f}-{max(values) * scale:.0f}"


def cold_instance_list(certs):
    with FakeService(fixture="sample") as fake, NginxFront(fake.url, *certs.server("trusted")) as front:
        key = fake.api_key
        waves = request_waves(fake, front, key)
        front.reset_log()
        run([PY, "-c", LIST], command_env(front.https_url, key))
        https_connections, protocols = front.connections(), sorted(front.protocols())
        times = {name: [] for name in ("https", "http", "pass", "reference")}
        for _ in range(RUNS):
            times["https"].append(run([PY, "-c", LIST], command_env(front.https_url, key))[0])
            times["http"].append(run([PY, "-c", LIST], command_env(front.http_url, key))[0])
            times["pass"].append(run([PY, "-c", "pass"])[0])
            times["reference"].append(run(reference_argv(key, waves))[0])
    https, http, start, reference = (statistics.median(times[k]) for k in times)
    print(f"https front: instance list, cold process, system store: HTTPS {https * 1e3:.1f} ms "
          f"({spread(times['https'])}), plain HTTP {http * 1e3:.1f} ms ({spread(times['http'])}); "
          f"HTTPS / HTTP = {https / http:.2f}x (goal <= 1.15x); {https_connections} connection(s), "
          f"{'/'.join(protocols)}")
    print(f"https front: `python -c pass` {start * 1e3:.1f} ms + libcurl program, the same "
          f"{sum(map(len, waves))} requests in {len(waves)} waves, {reference * 1e3:.1f} ms = "
          f"{(start + reference) * 1e3:.1f} ms; HTTPS / that = {https / (start + reference):.2f}x (no goal)")


def cold_instance_list_missing_the_directory(certs):
    with FakeService(fixture="sample") as fake, NginxFront(fake.url, *certs.server("trusted")) as front:
        key = fake.api_key
        times = {"https": [], "http": []}
        for _ in range(RUNS):
            times["https"].append(run([PY, "-c", LIST], command_env(front.https_url, key))[0])
            times["http"].append(run([PY, "-c", LIST], command_env(front.http_url, key))[0])
    https, http = (statistics.median(times[k]) for k in times)
    print(f"https front: instance list, cold process, the root in the bundle alone (the directory misses): HTTPS "
          f"{https * 1e3:.1f} ms ({spread(times['https'])}), plain HTTP {http * 1e3:.1f} ms "
          f"({spread(times['http'])}); HTTPS / HTTP = {https / http:.2f}x (no goal)")


def k8s_list(front, fake, url, projects):
    """(wall seconds, processor seconds, connections, protocols) of one `k8s list`."""
    front.reset_log()
    elapsed, cpu, out = run([PY, "-c", K8S_LIST], command_env(url, fake.api_key))
    if f"Total: {projects} cluster(s)" not in out.decode():
        sys.exit(f"https_front_bench: k8s list did not list {projects} clusters:\n{out.decode()[-400:]}")
    return elapsed, cpu, front.connections(), front.protocols()


def fan_out(certs, projects, runs, goals):
    with FakeService(fixture=projects_with_clusters(projects), latency_ms=LATENCY_MS) as fake, \
            NginxFront(fake.url, *certs.server("trusted")) as front:
        figures, imports = {"https": [], "http": []}, []
        for _ in range(runs):
            figures["https"].append(k8s_list(front, fake, front.https_url, projects))
            figures["http"].append(k8s_list(front, fake, front.http_url, projects))
            imports.append(run([PY, "-c", IMPORT])[1])
    (https, https_cpu, https_conns), (http, http_cpu, http_conns) = (
        tuple(statistics.median(run[i] for run in figures[k]) for i in range(3)) for k in ("https", "http"))
    most = max(run[2] for run in figures["https"])
    protocols = "/".join(sorted(set().union(*(run[3] for run in figures["https"]))))
    walls = {k: [run[0] for run in figures[k]] for k in figures}
    print(f"https front: k8s list, {projects} projects at {LATENCY_MS} ms: HTTPS {https * 1e3:.1f} ms "
          f"({spread(walls['https'])}), plain HTTP {http * 1e3:.1f} ms ({spread(walls['http'])}); HTTPS / HTTP = "
          f"{https / http:.2f}x ({goals[0]}); HTTPS connections {https_conns:.0f}, at most {most} ({goals[1]}) over "
          f"{protocols}; plain HTTP {http_conns:.0f}")
    start = statistics.median(imports)
    print(f"https front: k8s list, {projects} projects: processor time (user + system) of the process less that of "
          f"`python -c \"{IMPORT}\"` ({start * 1e3:.0f} ms), mostly the loop's: HTTPS {(https_cpu - start) * 1e3:.0f} ms, "
          f"plain HTTP {(http_cpu - start) * 1e3:.0f} ms (medians)")


def inside(store):
    certs = Certificates(os.environ["HTTPS_BENCH_CERTS"], make=False)
    if store == "appended":
        cold_instance_list_missing_the_directory(certs)
        return
    cold_instance_list(certs)
    fan_out(certs, 50, FAN_RUNS, ("goal <= 1.1x", "goal <= 2"))
    fan_out(certs, 500, WIDE_FAN_RUNS, ("goal <= 1.1x", "goal <= 2"))


def main():
    if INSIDE in sys.argv:
        return inside(sys.argv[-1])
    if not REFERENCE.exists():
        sys.exit(f"https_front_bench: {REFERENCE} is missing (make bench builds it)")
    if nginx_binary() is None or not can_trust():
        print("https front: skipped: needs nginx, and root for a private mount namespace to trust the test root")
        return
    print(f"https front: nginx in front of the fake service, TLS with HTTP/2 against the same proxy without TLS; "
          f"medians of {RUNS} interleaved runs ({FAN_RUNS} and {WIDE_FAN_RUNS} for the fan-outs)")
    with tempfile.TemporaryDirectory(prefix="https-bench-") as scratch:
        certs = Certificates(Path(scratch) / "certs")
        env = {k: v for k, v in os.environ.items() if k not in VARIABLES}
        env["HTTPS_BENCH_CERTS"] = str(certs.directory)
        for store in ("system", "appended"):
            prefix = trusting_prefix(scratch, certs.root, store)
            if subprocess.run([*prefix, PY, __file__, INSIDE, store], env=env).returncode != 0:
                sys.exit(1)


if __name__ == "__main__":
    main()
