"""Runs `_qcli.run` in a child CPython process, exactly as the host tool calls it."""

import json
import os
import subprocess
import sys
import tempfile
from dataclasses import dataclass
from pathlib import Path

import pytest

HOST = r"""
import json, os, sys
from corva import _qcli
outcome = {}
try:
    outcome["status"] = _qcli.run(json.loads(sys.argv[1]))
except BaseException as e:
    outcome["exception"] = type(e).__name__
    outcome["args"] = [str(a) for a in e.args]
with open(os.environ["QCLI_TEST_OUTCOME"], "w") as f:
    json.dump(outcome, f)
"""


@dataclass
class Outcome:
    status: int | None
    exception: str | None
    exception_args: list
    stdout: bytes
    stderr: bytes
    returncode: int


def clean_env(**extra):
    """The environment of a child: no colour settings of the outer shell unless a test sets them."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("NO_COLOR", "CLICOLOR", "CLICOLOR_FORCE", "CI", "TERM", "QUARN_API_KEY",
                        "QUARN_API_URL")}
    env.update(extra)
    return env


def run_qcli(argv, env=None, timeout=30, prefix=()):
    """Calls run(argv) in a fresh interpreter, started through the command `prefix` when given; returns
    what it returned or raised and its streams."""
    with tempfile.TemporaryDirectory() as tmp:
        outcome_path = Path(tmp) / "outcome.json"
        child_env = clean_env() if env is None else dict(env)
        child_env["QCLI_TEST_OUTCOME"] = str(outcome_path)
        proc = subprocess.run([*prefix, sys.executable, "-c", HOST, json.dumps(argv)], env=child_env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        data = json.loads(outcome_path.read_text()) if outcome_path.exists() else {}
    return Outcome(data.get("status"), data.get("exception"), data.get("args", []), proc.stdout,
                   proc.stderr, proc.returncode)


def run_python(code, env=None, timeout=30):
    """Runs a host program that imports the module itself."""
    return subprocess.run([sys.executable, "-c", code], env=clean_env() if env is None else env,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)


@pytest.fixture
def qcli():
    return run_qcli
