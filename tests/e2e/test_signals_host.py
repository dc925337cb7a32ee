"""The host's own signal handling is unchanged after calls of run."""

import signal

import pytest

from conftest import run_python


def test_ctrl_c_still_raises_keyboard_interrupt_after_a_call():
    proc = run_python("""
import os, signal
from corva import _qcli
_qcli.run(["qcli", "--help"])
try:
    os.kill(os.getpid(), signal.SIGINT)
    import time; time.sleep(5)
except KeyboardInterrupt:
    print("KeyboardInterrupt")
""")
    assert proc.stdout.endswith(b"KeyboardInterrupt\n"), proc.stderr.decode()


@pytest.mark.parametrize("signo", [signal.SIGTERM, signal.SIGHUP])
def test_default_dispositions_are_back_after_a_call(signo):
    proc = run_python(f"""
import os, time
from corva import _qcli
_qcli.run(["qcli", "instance"])
os.kill(os.getpid(), {int(signo)})
time.sleep(5)
print("survived")
""")
    assert proc.returncode == -signo
    assert b"survived" not in proc.stdout


def test_concurrent_calls_from_threads_share_one_registration():
    proc = run_python("""
import os, signal, threading
from corva import _qcli
def many():
    for _ in range(50):
        _qcli.run(["qcli", "instance", "list", "--bogus"])
threads = [threading.Thread(target=many) for _ in range(4)]
for t in threads: t.start()
for t in threads: t.join()
try:
    os.kill(os.getpid(), signal.SIGINT)
    import time; time.sleep(5)
except KeyboardInterrupt:
    print("KeyboardInterrupt")
""")
    assert proc.stdout.endswith(b"KeyboardInterrupt\n"), proc.stderr.decode()[-2000:]
