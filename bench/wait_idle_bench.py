"""The wait for instances, idling: `ssh open` on a bid whose only node never gets an SSH destination.

The command polls the bid every 2 s and redraws its status line in between; its processor time over a
window of that idle wait (utime + stime of the whole process, every thread, from /proc/PID/stat) is
divided by the window's wall time, against a goal of under 1% of one processor. The window opens once
the first poll has been answered, so the interpreter start and the lookups are left out. 10 s instead
of 30 s: the wait repeats itself every 2 s poll, so 10 s holds five whole periods and gives the same
rate, and 1% of it is still ten clock ticks. The command is then ended with SIGINT (exit 130)."""

import os
import signal
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "tests/e2e")]

from fake_service.harness import FakeService  # noqa: E402
from records import bid, instance  # noqa: E402

PY = sys.executable
IDLE_SECONDS = float(os.environ.get("BENCH_IDLE_SECONDS", "10"))
GOAL = 0.01
TICK = os.sysconf("SC_CLK_TCK")
WAIT = "from corva import _qcli\n_qcli.run(['qcli', 'ssh', 'open'])\n"
POLL_PATH = "/v2/spot/bids/b_open"
FIXTURE = {"bids": [bid("b_open", "open", status="Open", instances=["i_o"])],
           "instances": [instance("i_o", bid_fid="b_open", name="open-1", ssh_destination=None)]}


def cpu_seconds(pid):
    """utime + stime of the process: the fields after the command name, which may hold spaces."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def wait_for_first_poll(fake, proc):
    deadline = time.monotonic() + 15
    while not any(entry["path"] == POLL_PATH for entry in fake.log()):
        if proc.poll() is not None or time.monotonic() > deadline:
            sys.exit(f"wait_idle_bench: the wait never polled the bid (exit {proc.poll()})")
        time.sleep(0.02)


def main():
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUARN_")}
    with FakeService(fixture=FIXTURE) as fake:
        env.update(fake.api_env())
        started = time.perf_counter()
        proc = subprocess.Popen([PY, "-c", WAIT], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            wait_for_first_poll(fake, proc)
            wall0, cpu0 = time.perf_counter(), cpu_seconds(proc.pid)
            time.sleep(IDLE_SECONDS)
            wall1, cpu1 = time.perf_counter(), cpu_seconds(proc.pid)
            polls = sum(entry["path"] == POLL_PATH for entry in fake.log())
            proc.send_signal(signal.SIGINT)
            stdout, _ = proc.communicate(timeout=10)
        finally:
            proc.kill()
    if proc.returncode != 130 or b"Waiting for instance(s) to start" not in stdout:
        sys.exit(f"wait_idle_bench: the wait did not run as expected (exit {proc.returncode}):\n"
                 f"{stdout.decode(errors='replace')[-500:]}")
    busy, wall = cpu1 - cpu0, wall1 - wall0
    print(f"wait idle: `ssh open` waiting for instances, {wall:.1f} s window after the first poll, "
          f"{polls} polls in all: {busy:.2f} CPU s = {busy / wall:.2%} of one processor (goal < 1%, "
          f"{busy / wall / GOAL:.2f}x of it; counted in {1 / TICK * 1e3:.0f} ms ticks, so at most "
          f"{(busy + 1 / TICK) / wall:.2%})")
    print(f"wait idle: whole process including interpreter start and lookups: {cpu1:.2f} CPU s over "
          f"{wall1 - started:.1f} s")


if __name__ == "__main__":
    main()
