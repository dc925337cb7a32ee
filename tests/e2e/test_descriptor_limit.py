"""A host out of file descriptors: the system's refusal reaches the host as the command's failure,
not as a fault of ours."""

from conftest import run_python

# Every descriptor number below the limit is taken, so the second call's first new descriptor (its
# event loop's) is refused.
HOST = """
import os, resource
from corva import _qcli

def is_open(fd):
    try:
        os.fstat(fd)
        return True
    except OSError:
        return False

# A first call loads the command library, which needs a descriptor of its own while it is opened.
try:
    _qcli.run(["qcli", "instance", "list"])
except RuntimeError:
    pass
limit = next(fd for fd in range(1024) if not is_open(fd))
resource.setrlimit(resource.RLIMIT_NOFILE, (limit, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))
try:
    _qcli.run(["qcli", "instance", "list"])
except BaseException as e:
    print(type(e).__name__, e)
"""


def test_no_descriptor_left_for_the_runtime_is_a_runtime_error_with_the_systems_reason():
    proc = run_python(HOST)
    assert (proc.stdout.decode(), proc.stderr.decode()) == (
        "RuntimeError Too many open files (os error 24)\n", "")
