"""What the test helpers that run a server as a child process share: the context manager over their
start() and stop(), and the end of the child, asked first and killed when it does not listen."""

import signal
import subprocess


class StartedForTest:
    """A context manager that calls start() on entry and stop() on exit."""

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc_info):
        self.stop()


def end_child(process, seconds):
    """SIGTERM to a child still running, then SIGKILL if it has not ended within `seconds`; reaps it."""
    if process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
