"""Runs every benchmark: the compiled *_bench programs of build/bench and the *_bench.py scripts."""

import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def main():
    failed = False
    for program in sorted((ROOT / "build/bench/bench").glob("*_bench")):
        print(f"== {program.name}", flush=True)
        failed |= subprocess.run([str(program)], cwd=ROOT).returncode != 0
    for script in sorted((ROOT / "bench").glob("*_bench.py")):
        print(f"== {script.name}", flush=True)
        failed |= subprocess.run([sys.executable, str(script)], cwd=ROOT).returncode != 0
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
