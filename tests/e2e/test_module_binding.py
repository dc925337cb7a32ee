"""The Python seam: argument binding, conversion, the module object, and what run returns or raises."""

import pytest

from conftest import clean_env, run_python

pytest_plugins = ["fake_service.pytest_plugin"]

BINDING_CASES = [
    ("_qcli.run()", "run() missing 1 required positional argument: 'args'"),
    ("_qcli.run(['qcli'], args=['qcli'])", "run() got multiple values for argument 'args'"),
    ("_qcli.run(['qcli'], ['qcli'])", "run() takes 1 positional arguments but 2 were given"),
    ("_qcli.run(argv=['qcli'])", "run() got an unexpected keyword argument 'argv'"),
    ("_qcli.run(['qcli', 5])", "argument 'args': 'int' object cannot be converted to 'str'"),
    ("_qcli.run({'qcli'})", "argument 'args': 'set' object cannot be converted to 'Sequence'"),
    ("_qcli.run('qcli')", "argument 'args': a str is not accepted as a sequence of str"),
    ("_qcli.run(None)", "argument 'args': 'NoneType' object cannot be converted to 'Sequence'"),
]


@pytest.mark.parametrize("call,message", BINDING_CASES)
def test_binding_errors_are_type_errors_with_exact_text(call, message):
    proc = run_python(f"""
from corva import _qcli
try:
    {call}
except TypeError as e:
    assert e.args == ({message!r},), e.args
    assert e.__cause__ is None
    print("ok")
""")
    assert proc.stdout == b"ok\n", proc.stderr.decode()
    assert proc.stderr == b""


def test_list_and_tuple_by_position_or_keyword_behave_alike():
    proc = run_python("""
from corva import _qcli
calls = [_qcli.run(["qcli", "--version"]), _qcli.run(("qcli", "--version")),
         _qcli.run(args=["qcli", "--version"]), _qcli.run(args=("qcli", "--version")),
         _qcli.run([]), _qcli.run(["qcli"])]
print(calls)
""")
    assert proc.stdout == b"[-1, -1, -1, -1, -1, -1]\n", proc.stderr.decode()


def test_str_subclass_elements_are_texts_and_encoding_errors_pass_through():
    proc = run_python(r"""
from corva import _qcli
class Word(str): pass
print(_qcli.run([Word("qcli"), Word("other")]))
try:
    _qcli.run(["qcli", "\udc80"])
except UnicodeEncodeError:
    print("encode error")
""")
    assert proc.stdout == b"-1\nencode error\n", proc.stderr.decode()


def test_module_surface_and_second_import():
    proc = run_python("""
import importlib, sys
from corva import _qcli as first
del sys.modules["corva._qcli"]
second = importlib.import_module("corva._qcli")
print(first is second, first.__all__, sorted(k for k in vars(first) if not k.startswith("__")))
print(repr(first.run.__doc__), first.run.__text_signature__, first.__doc__ == "")
""")
    assert proc.stdout.decode().splitlines() == [
        "True ['run'] ['run']",
        "None (args) True",
    ], proc.stderr.decode()


def test_command_error_is_a_runtime_error_with_one_argument(qcli):
    out = qcli(["qcli", "k8s", "info", "c1"])
    assert out.exception == "RuntimeError"
    assert len(out.exception_args) == 1
    assert out.exception_args[0]


def test_host_threads_run_python_while_a_call_waits(fake_service_factory):
    # The interpreter lock is released during a call: while `run` waits for a slow answer, a thread
    # of the host sees the request arrive at the fake. Were the lock held, that thread could only
    # look once `run` had returned.
    fake = fake_service_factory(fixture={"projects": []}, latency_ms=1500)
    proc = run_python("""
import json, os, threading, time, urllib.request
from corva import _qcli
log = os.environ["QUARN_API_URL"] + "/_fake/log"
seen = []
def watch():
    while not seen:
        with urllib.request.urlopen(log) as answer:
            if json.load(answer):
                seen.append(time.monotonic())
        time.sleep(0.01)
watcher = threading.Thread(target=watch)
watcher.start()
_qcli.run(["qcli", "k8s", "list"])
returned = time.monotonic()
watcher.join()
print("seen during the call:", seen[0] < returned)
""", env=clean_env(**fake.api_env()))
    assert proc.stdout.endswith(b"seen during the call: True\n"), proc.stdout + proc.stderr
