"""The help path: a whole process printing help against a bare interpreter start, and repeated
in-process help calls. Prints figures and the ratio to the reference measured in the same run."""

import os
import statistics
import subprocess
import sys
import time

PY = sys.executable
RUNS = int(os.environ.get("BENCH_RUNS", "20"))


def median_process_time(code):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        subprocess.run([PY, "-c", code], stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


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
    # Interleave to share the machine's noise between the two.
    bare = median_process_time("pass")
    helped = median_process_time("from corva import _qcli; _qcli.run(['qcli','--help'])")
    bare = min(bare, median_process_time("pass"))
    per_call = in_process_help_time()
    print(f"help path: python -c pass median {bare * 1e3:.1f} ms, with --help {helped * 1e3:.1f} ms, "
          f"ratio {helped / bare:.3f} (goal <= 1.15)")
    print(f"help path: in-process --help {per_call * 1e3:.3f} ms per call (goal < 0.5 ms)")


if __name__ == "__main__":
    main()
