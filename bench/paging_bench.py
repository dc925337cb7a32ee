"""Paging over 100 pages of bids, over HTTP and over HTTPS, at two levels:

- the access layer: `list_bids` following every page (build/bench/bench/list_bids_paging_bench), its
  TCP connections (read from the fake service) and its whole process against a plain libcurl loop
  reusing one handle (build/bench/bench/libcurl_loop_bench), both small C++ programs that load libcurl;
- the command: `instance list --json`, its connections and its time net of the interpreter start
  against `curl` fetching the same 100 page URLs in one process with keep-alive.

Medians of interleaved runs.

The fake's certificate is trusted the way a user trusts a CA: through the system's store. The client
reads only libcurl's built-in paths (CURL_CA_BUNDLE and SSL_CERT_FILE are not consulted), so the HTTPS
half re-runs this script in a private mount namespace where /etc/ssl/certs is the system's store with
the fake's certificate added to both its hashed directory and its bundle; curl and the loop see the
same store there."""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "tests/e2e")]

from certificates import can_trust, trusting_prefix  # noqa: E402
from fake_service.harness import FakeService, make_self_signed_cert  # noqa: E402
from records import bid, instance_type, teammate  # noqa: E402

PY = sys.executable
RUNS = int(os.environ.get("BENCH_RUNS", "9"))
PAGES = 100
LOOP = ROOT / "build/bench/bench/libcurl_loop_bench"
ACCESS = ROOT / "build/bench/bench/list_bids_paging_bench"
IMPORT = "from corva import _qcli"
LIST = "from corva import _qcli; _qcli.run(['qcli', 'instance', 'list', '--json'])"
LIST_ONE = "from corva import _qcli; _qcli.run(['qcli', 'instance', 'list', '--json', '--limit', '1'])"
INSIDE = "--https-inside"

FIXTURE = {"bids": [bid(f"b{i:03d}", f"bid-{i:03d}") for i in range(PAGES)],
           "instance_types": [instance_type("it1", "a100x8")], "teammates": [teammate("tm1", "alice")]}


def page_urls(base):
    first = f"{base}/v2/spot/bids"
    return [first] + [f"{first}?next_cursor=%22cursor-{n}%22" for n in range(1, PAGES)]


def command_env(fake):
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUARN_")}
    return dict(env, **fake.api_env())


def timed(argv, env=None):
    start = time.perf_counter()
    out = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if out.returncode != 0:
        sys.exit(f"paging_bench: {argv[0]} failed ({out.returncode}): {out.stderr.decode()[-400:]}")
    return elapsed, out.stdout


def curl_argv(fake):
    return ["curl", "-sS", "--fail", "-H", f"Authorization: Bearer {fake.api_key}", *page_urls(fake.url)]


def loop_argv(fake):
    return [str(LOOP), fake.api_key, *page_urls(fake.url)]


def access_argv(fake):
    return [str(ACCESS), fake.url, fake.api_key]


def connections_opened(fake, argv, env=None):
    before = fake.connections()
    timed(argv, env)
    return fake.connections() - before


def check_pages(fake):
    """The command and the references ask for the same pages, and the command lists every bid."""
    fake.reset_log()
    _, out = timed([PY, "-c", LIST], command_env(fake))
    asked = [f"{fake.url}{r['path']}" + (f"?{r['raw_query']}" if r["raw_query"] else "")
             for r in fake.log() if r["path"] == "/v2/spot/bids"]
    if asked != page_urls(fake.url):
        sys.exit(f"paging_bench: the command asked for other pages: {asked[:3]}...")
    names = json.dumps(json.loads(out.decode().split("\n", 1)[1]))
    if not all(f"bid-{i:03d}" in names for i in range(PAGES)):
        sys.exit("paging_bench: the command did not list every bid")


def connection_figures(fake, scheme):
    env = command_env(fake)
    access = connections_opened(fake, access_argv(fake))
    paged = connections_opened(fake, [PY, "-c", LIST], env)
    single = connections_opened(fake, [PY, "-c", LIST_ONE], env)
    curl = connections_opened(fake, curl_argv(fake))
    # instance list also fetches instance types and teammates alongside the first page, each on its own
    # connection; the same command with --limit 1 (one bids request) counts those, the rest is paging.
    print(f"paging {scheme}: connections: list_bids (100 pages) {access} (goal exactly 1); instance list "
          f"--json {paged}, with --limit 1 (1 page) {single}, so {paged - single + 1} for its paging; "
          f"curl {curl}")


def timing_figures(fake, scheme):
    env = command_env(fake)
    runs = {name: [] for name in ("access", "loop", "start", "list", "curl")}
    for _ in range(RUNS):
        runs["access"].append(timed(access_argv(fake))[0])
        runs["loop"].append(timed(loop_argv(fake))[0])
        runs["start"].append(timed([PY, "-c", IMPORT], env)[0])
        runs["list"].append(timed([PY, "-c", LIST], env)[0])
        runs["curl"].append(timed(curl_argv(fake))[0])
    access, loop, start, listing, curl = (statistics.median(runs[k]) for k in runs)
    net = listing - start
    print(f"paging {scheme}: list_bids, whole process {access * 1e3:.1f} ms; libcurl loop, one handle, whole "
          f"process {loop * 1e3:.1f} ms; list_bids / loop = {access / loop:.2f}x (goal <= 1.3x)")
    print(f"paging {scheme}: instance list --json whole process {listing * 1e3:.1f} ms; interpreter start "
          f"(`python -c \"{IMPORT}\"`) {start * 1e3:.1f} ms; net {net * 1e3:.1f} ms; curl, 100 URLs in one "
          f"process {curl * 1e3:.1f} ms; net / curl = {net / curl:.2f}x (goal <= 1.5x)")


def measure(scheme, **service):
    with FakeService(fixture=FIXTURE, page_size=1, **service) as fake:
        check_pages(fake)
        connection_figures(fake, scheme)
        timing_figures(fake, scheme)


def https_inside():
    cert, key = os.environ["PAGING_BENCH_CERT"], os.environ["PAGING_BENCH_KEY"]
    measure("https", tls=True, cert=(cert, key))


def https_in_namespace():
    """Re-runs the HTTPS half where the system's store also trusts the fake's certificate."""
    if not can_trust():
        print("paging https: skipped: the fake's certificate can be trusted only through the system's store "
              "(needs root for a private mount namespace)")
        return True
    with tempfile.TemporaryDirectory(prefix="paging-bench-") as scratch:
        cert, key = make_self_signed_cert(scratch)
        env = dict(os.environ, PAGING_BENCH_CERT=str(cert), PAGING_BENCH_KEY=str(key))
        argv = [*trusting_prefix(scratch, cert, "system"), PY, __file__, INSIDE]
        return subprocess.run(argv, env=env).returncode == 0


def main():
    if INSIDE in sys.argv:
        return https_inside()
    for program in (LOOP, ACCESS):
        if not program.exists():
            sys.exit(f"paging_bench: {program} is missing (make bench builds it)")
    print(f"paging: {PAGES} pages of one bid each, medians of {RUNS} interleaved runs; the command's net time "
          f"is its whole process less the interpreter start with the module imported")
    measure("http")
    if not https_in_namespace():
        sys.exit(1)


if __name__ == "__main__":
    main()
