"""The help path: a whole process printing help against a bare interpreter start, and repeated
in-process help calls. Prints figures and the ratio to the reference measured in the same run."""

import os
import statistics
import subprocess
import sys
import time

PY = sys.executable
RUNS = int(os.environ.get("BENCH_RUNS", "30"))
BARE = "pass"
HELP = "from corva import _qcli; _qcli.run(['qcli','--help'])"


def process_time(code):
    start = time.perf_counter()
    subprocess.run([PY, "-c", code], stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def median_process_times():
    """Medians of the bare start and of the help process, run in turns so that both see the
    machine's load alike."""
    bare, helped = [], []
    for _ in range(RUNS):
        bare.append(process_time(BARE))
        helped.append(process_time(HELP))
    return statistics.median(bare), statistics.median(helped)


def in_process_help_time(calls=2000):
    from corva import _qcli
    saved = os.dup(1)
    devnull = os.open(os.devnull, os.O_WRONLY)
    os.dup2(devnull, 1)
    try:
        _qcli.run(["qcli", "--help"])
        start = time.perf_counter()
        for _ in range(calls):
            _qcli.run(["qcli", "--help"])
        elapsed = time.perf_counter() - start
    finally:
        os.dup2(saved, 1)
        os.close(devnull)
        os.close(saved)
    return elapsed / calls


def main():
    bare, helped = median_process_times()
    per_call = in_process_help_time()
    print(f"help path: python -c pass median {bare * 1e3:.1f} ms, with --help {helped * 1e3:.1f} ms, "
          f"ratio {helped / bare:.3f} (goal <= 1.10)")
    print(f"help path: in-process --help {per_call * 1e3:.3f} ms per call (goal < 0.5 ms)")


if __name__ == "__main__":
    main()
