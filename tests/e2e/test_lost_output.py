"""Output that cannot be written (a full device, a file-size limit) fails the command with the stream
and the system's reason; a reader that closed its pipe still ends the command quietly."""

import json
import os
import resource
import signal
import subprocess
import sys

import pytest

from conftest import HOST, clean_env

pytest_plugins = ["fake_service.pytest_plugin"]

FULL = "No space left on device"
TOO_LARGE = "File too large"


def run_into(argv, tmp_path, env=None, stdout=None, stderr=None, file_size_limit=None):
    """run(argv) in a child whose standard streams go where asked; returns (outcome, returncode)."""
    outcome_path = tmp_path / "outcome.json"
    child_env = dict(env or clean_env(), QCLI_TEST_OUTCOME=str(outcome_path))

    def limit():
        if file_size_limit is not None:
            # Ignored, so that a write past the limit fails with EFBIG instead of ending the process.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

    proc = subprocess.run([sys.executable, "-c", HOST, json.dumps(argv)], env=child_env,
                          stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                          preexec_fn=limit, timeout=30)
    return json.loads(outcome_path.read_text()), proc.returncode


def failed_with(message):
    return {"exception": "RuntimeError", "args": [message]}


@pytest.fixture
def listing_env(fake_service_factory):
    return clean_env(**fake_service_factory(fixture="sample").api_env())


def test_json_listing_into_a_full_device_fails_naming_stdout(listing_env, tmp_path):
    with open("/dev/full", "wb") as full:
        outcome, _ = run_into(["qcli", "instance", "list", "--json"], tmp_path, listing_env,
                              stdout=full, stderr=subprocess.DEVNULL)
    assert outcome == failed_with(f"Failed to write to standard output: {FULL}")


def test_json_listing_cut_by_a_file_size_limit_fails_after_the_part_that_fit(listing_env,
                                                                              tmp_path):
    target = tmp_path / "out.json"
    with open(target, "wb") as out:
        outcome, _ = run_into(["qcli", "instance", "list", "--json"], tmp_path, listing_env,
                              stdout=out, stderr=subprocess.DEVNULL, file_size_limit=1000)
    assert outcome == failed_with(f"Failed to write to standard output: {TOO_LARGE}")
    written = target.read_bytes()
    assert len(written) == 1000 and written.startswith(b"Fetching bids...\n{\n")


@pytest.mark.parametrize("argv, stream, name", [
    (["qcli", "--help"], "stdout", "standard output"),
    (["qcli", "instance", "--help"], "stdout", "standard output"),
    (["qcli", "instance", "list", "--limit", "x"], "stderr", "standard error"),
    (["qcli", "k8s"], "stderr", "standard error"),
])
def test_help_and_usage_errors_into_a_full_device_fail_naming_the_stream(argv, stream, name,
                                                                         tmp_path):
    with open("/dev/full", "wb") as full:
        streams = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, stream: full}
        outcome, _ = run_into(argv, tmp_path, **streams)
    assert outcome == failed_with(f"Failed to write to {name}: {FULL}")


def test_help_cut_by_a_file_size_limit_fails(tmp_path):
    with open(tmp_path / "help.txt", "wb") as out:
        outcome, _ = run_into(["qcli", "--help"], tmp_path, stdout=out, file_size_limit=200)
    assert outcome == failed_with(f"Failed to write to standard output: {TOO_LARGE}")


@pytest.mark.parametrize("argv", [["qcli", "--help"], ["qcli", "instance", "list", "--json"]])
def test_a_reader_that_closed_its_pipe_ends_the_command_quietly(argv, listing_env, tmp_path):
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        outcome, _ = run_into(argv, tmp_path, listing_env, stdout=write_end,
                              stderr=subprocess.PIPE)
    finally:
        os.close(write_end)
    assert outcome == {"status": 0}
