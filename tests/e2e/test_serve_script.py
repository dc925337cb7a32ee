"""scripts/serve, as `make serve` runs it: the lines to paste once the port is its own, or one line
saying the port is taken."""

import json
import os
import signal
import socket
import subprocess
from pathlib import Path

from conftest import clean_env

ROOT = Path(__file__).resolve().parents[2]
SERVE = ROOT / "scripts" / "serve"
SAMPLE = Path(__file__).parent / "fixtures" / "sample.json"


def serve(port):
    # A group of its own, as in a shell's foreground: Ctrl+C reaches every process of it.
    return subprocess.Popen([SERVE], env=clean_env(PORT=str(port)), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            start_new_session=True)


def test_a_taken_port_is_one_line_and_a_failure():
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        proc = serve(port)
        out, err = proc.communicate(timeout=30)
    assert (proc.returncode, out, err) == (
        1, "", f"fake_service: port {port} is taken on 127.0.0.1: Address already in use\n")


def test_the_lines_to_paste_name_the_service_and_a_home_with_the_sample_laptop_key():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    proc = serve(port)
    try:
        exports = proc.stdout.readline()
        home_line = proc.stdout.readline()
    finally:
        os.killpg(proc.pid, signal.SIGINT)
        proc.communicate(timeout=30)
    assert exports == f"export QUARN_API_URL=http://127.0.0.1:{port} QUARN_API_KEY=demo-key\n"
    home = home_line.removeprefix("export HOME=").split()[0]
    laptop = next(k for k in json.loads(SAMPLE.read_text())["ssh_keys"] if k["name"] == "laptop")
    assert (Path(home) / ".ssh" / "id_ed25519.pub").read_text() == laptop["public_key"] + "\n"
    assert proc.returncode == 0
