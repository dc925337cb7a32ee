"""The interactive `ssh` picker over 20 projects at 50 ms injected latency.

The picker is drawn after three rounds of requests (projects, instance types, then the instances of
every project at once), so the time it adds over the same run at 0 ms is measured against that
critical path of 3 x 50 ms. Without a terminal the command ends exactly where the picker would be
drawn ("Failed to get user selection"), so the whole process measures the way to the picker. Every
figure is a median of runs interleaved with its reference."""

import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "tests/e2e")]

from fake_service.harness import FakeService  # noqa: E402
from records import instance, project  # noqa: E402

PY = sys.executable
RUNS = int(os.environ.get("BENCH_RUNS", "7"))
PROJECTS = 20
LATENCY_MS = 50
# The host's way of calling it; the failure at the prompt is the expected end.
PICKER = ("from corva import _qcli\n"
          "try:\n    _qcli.run(['qcli', 'ssh'])\n"
          "except RuntimeError as e:\n    assert str(e) == 'Failed to get user selection', e\n")


def fixture():
    fids = [f"p{i:02d}" for i in range(PROJECTS)]
    # Stopped instances: nothing to take without a prompt, so the picker is always reached.
    return {"projects": [project(fid) for fid in fids],
            "instances": [instance(f"i{fid}", fid, status="STATUS_STOPPED") for fid in fids]}


def env_for(fake):
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUARN_")}
    return dict(env, **fake.api_env())


def picker_seconds(fake):
    start = time.perf_counter()
    subprocess.run([PY, "-c", PICKER], env=env_for(fake), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def check_reaches_the_picker(fake):
    """One run with its output read, so that a failing command cannot pass for a fast one."""
    out = subprocess.run([PY, "-c", PICKER], env=env_for(fake), stdin=subprocess.DEVNULL,
                         capture_output=True, check=True)
    if f"Found {PROJECTS} instances (0 running)" not in out.stdout.decode():
        sys.exit(f"ssh_picker_bench: the picker was not reached:\n{out.stdout.decode()[-500:]}")


def main():
    with FakeService(fixture=fixture()) as fake:
        check_reaches_the_picker(fake)
        bare, slow = [], []
        for _ in range(RUNS):
            fake.set_latency(0)
            bare.append(picker_seconds(fake))
            fake.set_latency(LATENCY_MS)
            slow.append(picker_seconds(fake))
        fake.set_latency(0)
    t0, t = statistics.median(bare), statistics.median(slow)
    added = t - t0
    print(f"ssh picker, {PROJECTS} projects, medians of {RUNS} interleaved runs: T0 (0 ms) "
          f"{t0 * 1e3:.1f} ms, T ({LATENCY_MS} ms) {t * 1e3:.1f} ms, added {added * 1e3:.1f} ms = "
          f"{added / (3 * LATENCY_MS / 1e3):.2f}x the 3 x {LATENCY_MS} ms critical path (goal <= 1.2x; "
          f"one project after another would be {(2 + PROJECTS) / 3:.1f}x)")


if __name__ == "__main__":
    main()
