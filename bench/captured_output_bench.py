"""`ssh BID --no-wait talk` where every node prints a lot: the host process's peak resident memory
beyond that of the same command printing nothing, against the bytes it captured (goal: at most 1.5x).

The ssh stand-in, first on the PATH, is a shell script printing BYTES_PER_NODE bytes of 32-byte lines;
the printed output goes to /dev/null. The peak is the children's maximum resident set as a parent of
the host process's own sees it."""

import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "tests/e2e")]

from fake_service.harness import FakeService  # noqa: E402
from records import bid, instance  # noqa: E402

GOAL = 1.5
CASES = [(1, 100 << 20), (16, 40 << 20)]
STAND_IN = '#!/bin/sh\nyes 0123456789abcdefghijklmnopqrstu | head -c "$BYTES_PER_NODE"\n'
MEASURE = ("import resource, subprocess, sys\n"
           "subprocess.run(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)\n"
           "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
COMMAND = "import sys\nfrom corva import _qcli\nsys.exit(_qcli.run(['qcli', 'ssh', 'wide', '--no-wait', 'talk']))\n"


def fixture(nodes):
    machines = [instance(f"i{n:03d}", bid_fid="b_wide", name=f"wide-{n}", ssh_destination=f"10.0.0.{n + 1}")
                for n in range(nodes)]
    return {"bids": [bid("b_wide", "wide", status="Allocated", instances=[m["fid"] for m in machines],
                         quantity=nodes)], "instances": machines}


def peak_kib(env, bytes_per_node):
    done = subprocess.run([sys.executable, "-c", MEASURE, sys.executable, "-c", COMMAND],
                          env=dict(env, BYTES_PER_NODE=str(bytes_per_node)), capture_output=True, check=True)
    return int(done.stdout)


def main():
    worst = 0.0
    with tempfile.TemporaryDirectory() as scratch:
        bin_dir = Path(scratch) / "bin"
        bin_dir.mkdir()
        (bin_dir / "ssh").write_text(STAND_IN)
        (bin_dir / "ssh").chmod(0o755)
        for nodes, per_node in CASES:
            with FakeService(fixture=fixture(nodes)) as fake:
                env = {k: v for k, v in os.environ.items() if not k.startswith("QUARN_")}
                env.update(fake.api_env(), PATH=f"{bin_dir}{os.pathsep}{os.environ['PATH']}")
                base, peak = peak_kib(env, 0), peak_kib(env, per_node)
            captured = nodes * per_node
            ratio = (peak - base) * 1024 / captured
            worst = max(worst, ratio)
            print(f"{nodes} node(s) x {per_node >> 20} MiB: peak {peak / 1024:.0f} MiB, without output "
                  f"{base / 1024:.0f} MiB; {ratio:.2f}x the {captured >> 20} MiB captured (goal {GOAL}x)")
    sys.exit(0 if worst <= GOAL else 1)


if __name__ == "__main__":
    main()
