"""`ssh BID --no-wait sleep 1` over the 32 nodes of a bid: the whole command against the 1 s its command sleeps.

The nodes run together, so the whole process should take little more than one node's 1 s. Two ssh
stand-ins, first on the PATH, each run interleaved with the other:
- a shell script of this bench that drops the destination and runs the remote words locally
  (`sleep 1`): the figure held to the goal, for its start costs a few milliseconds;
- the recording stand-in of the e2e tests with a 1 s sleep plan: a Python interpreter and an
  `ssh -G` check per node, 32 of them starting at once, so its start cost shows as well.
Every figure is the median of its runs, the interpreter start and module import included."""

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

from fake_service.harness import FakeService  # noqa: E402
from records import bid, instance  # noqa: E402

PY = sys.executable
RUNS = int(os.environ.get("BENCH_RUNS", "7"))
NODES = 32
SLEEP_SECONDS = 1.0
GOAL = 1.3
RECORDING_BIN = ROOT / "tests/e2e/bin"
COMMAND = ("import sys\nfrom corva import _qcli\n"
           f"sys.exit(_qcli.run(['qcli', 'ssh', 'wide', '--no-wait', 'sleep', '{SLEEP_SECONDS:g}']))\n")
# The remote words run here instead of on a node.
SHELL_STAND_IN = '#!/bin/sh\nshift\nexec "$@"\n'


def fixture():
    nodes = [instance(f"i{n:02d}", bid_fid="b_wide", name=f"wide-{n}", ssh_destination=f"198.51.100.{n}")
             for n in range(1, NODES + 1)]
    return {"bids": [bid("b_wide", "wide", status="Allocated", instances=[n["fid"] for n in nodes],
                         quantity=NODES)],
            "instances": nodes}


def env_for(fake, bin_dir):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("QUARN_", "QCLI_FAKE_SSH_"))}
    return dict(env, **fake.api_env(), PATH=f"{bin_dir}{os.pathsep}{os.environ['PATH']}",
                QCLI_FAKE_SSH_PLAN=json.dumps({"*": {"sleep": SLEEP_SECONDS}}))


def command_seconds(env):
    start = time.perf_counter()
    subprocess.run([PY, "-c", COMMAND], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   check=True)
    return time.perf_counter() - start


def check_runs_every_node(env, name):
    """One run with its output read, so that a failing command cannot pass for a fast one."""
    out = subprocess.run([PY, "-c", COMMAND], env=env, stdin=subprocess.DEVNULL, capture_output=True)
    text = out.stdout.decode(errors="replace")
    if out.returncode != 0 or f"Running command on {NODES} node(s) in parallel" not in text:
        sys.exit(f"all_nodes_bench: the {name} run failed ({out.returncode}):\n{text[-500:]}"
                 f"{out.stderr.decode(errors='replace')[-500:]}")


def main():
    with tempfile.TemporaryDirectory() as scratch, FakeService(fixture=fixture()) as fake:
        shell_bin = Path(scratch)
        (shell_bin / "ssh").write_text(SHELL_STAND_IN)
        (shell_bin / "ssh").chmod(0o755)
        shell_env, recording_env = env_for(fake, shell_bin), env_for(fake, RECORDING_BIN)
        check_runs_every_node(shell_env, "shell stand-in")
        check_runs_every_node(recording_env, "recording stand-in")
        shell, recording = [], []
        for _ in range(RUNS):
            shell.append(command_seconds(shell_env))
            recording.append(command_seconds(recording_env))
    t, r = statistics.median(shell), statistics.median(recording)
    print(f"all nodes: `ssh wide --no-wait sleep 1` over {NODES} nodes, medians of {RUNS} runs, whole process "
          f"(interpreter start and import included)")
    print(f"all nodes: shell stand-in (runs `sleep 1` locally) {t:.3f} s = {t / SLEEP_SECONDS:.2f}x the "
          f"{SLEEP_SECONDS:g} s command (goal <= {GOAL}x)")
    print(f"all nodes: recording Python stand-in (sleep plan, `ssh -G` check each) {r:.3f} s = "
          f"{r / SLEEP_SECONDS:.2f}x; {r - t:.3f} s more than the shell stand-in is its own start cost")


if __name__ == "__main__":
    main()
