"""The host's own signal handling is unchanged after calls of run that reached the service, whatever the
host had set: Python's own handler, the default, its own handler, or ignoring the signal."""

import signal

import pytest

from conftest import clean_env, run_python
from records import bid

pytest_plugins = ["fake_service.pytest_plugin"]

# `{setup}` is what the host sets before the call, `{after}` what it does once the call returned.
HOST = """
import os, signal
from corva import _qcli
{setup}
print("status", _qcli.run(["qcli", "instance", "list"]), flush=True)
{after}
"""

RAISE_SIGINT = """
try:
    os.kill(os.getpid(), signal.SIGINT)
    print("no interrupt")
except KeyboardInterrupt:
    print("KeyboardInterrupt")
"""


def send_then(signo, then):
    """A signal to the host itself is delivered before os.kill returns, its Python handler run at once."""
    return f"os.kill(os.getpid(), {int(signo)})\nprint({then!r})"


@pytest.mark.parametrize("setup,after,ending,returncode", [
    ("", RAISE_SIGINT, "KeyboardInterrupt\n", 0),
    ("", send_then(signal.SIGTERM, "survived"), "status 0\n", -signal.SIGTERM),
    ("", send_then(signal.SIGHUP, "survived"), "status 0\n", -signal.SIGHUP),
    ("signal.signal(signal.SIGHUP, lambda *_: print('hup handled', flush=True))",
     send_then(signal.SIGHUP, "went on"), "hup handled\nwent on\n", 0),
    ("signal.signal(signal.SIGTERM, signal.SIG_IGN)", send_then(signal.SIGTERM, "ignored"), "ignored\n", 0),
], ids=["python-sigint", "default-sigterm", "default-sighup", "own-sighup-handler", "ignored-sigterm"])
def test_dispositions_are_the_hosts_again_after_a_command(fake_service_factory, setup, after, ending,
                                                          returncode):
    fake = fake_service_factory(fixture={})
    proc = run_python(HOST.format(setup=setup, after=after), env=clean_env(**fake.api_env()))
    stdout = proc.stdout.decode()
    assert stdout.startswith("Fetching bids...\nNo active bids found."), proc.stderr.decode()
    assert "status 0\n" in stdout
    assert stdout.endswith(ending), proc.stderr.decode()
    assert proc.returncode == returncode


def test_concurrent_calls_from_threads_share_one_registration(fake_service_factory):
    fake = fake_service_factory(fixture={"bids": [bid("b1", "x")]})
    proc = run_python("""
import os, signal, threading
from corva import _qcli
statuses = []
def many():
    for _ in range(5):
        statuses.append(_qcli.run(["qcli", "instance", "list", "--json"]))
threads = [threading.Thread(target=many) for _ in range(4)]
for t in threads: t.start()
for t in threads: t.join()
print("statuses", statuses.count(0))
try:
    os.kill(os.getpid(), signal.SIGINT)
    print("no interrupt")
except KeyboardInterrupt:
    print("KeyboardInterrupt")
""", env=clean_env(**fake.api_env()))
    assert proc.stdout.endswith(b"statuses 20\nKeyboardInterrupt\n"), proc.stderr.decode()[-2000:]
