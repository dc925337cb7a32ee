"""Statuses and exact output of help, usage errors and pass-through words, as a host sees them."""

import os
import pty
import subprocess
import sys

import pytest

from conftest import HOST, clean_env

ROOT_HELP = """\
Quarn CLI

Usage: qcli [ARGS]... [COMMAND]

Commands:
  ssh       SSH into an instance by spot bid name, or interactively select an instance
  instance  Manage compute instances (spot bids)
  k8s       Manage Kubernetes clusters
  help      Print help for the subcommand(s)

Arguments:
  [ARGS]...  Pass-through arguments for delegation to corva CLI

Options:
  -h, --help  Print help
"""

INSTANCE_CREATE_HELP = """\
Create a new instance/bid

Usage: qcli instance create [OPTIONS] --instance-type <INSTANCE_TYPE> --region <REGION> --max-price-per-hour <MAX_PRICE_PER_HOUR>

Options:
  -i, --instance-type <INSTANCE_TYPE>            GPU instance type (e.g., a100, 8xa100, h100)
  -r, --region <REGION>                          Region (e.g., us-west1-b)
  -n, --name <NAME>                              Bid name (default: auto-generated)
  -m, --max-price-per-hour <MAX_PRICE_PER_HOUR>  Maximum hourly price in USD (e.g., 8.0 or $8.0)
  -N, --num-instances <NUM_INSTANCES>            Number of instances in the bid [default: 1]
  -p, --project <PROJECT>                        Project name (skip interactive selection)
      --k8s <K8S>                                Attach to Kubernetes cluster (name)
      --wait                                     Wait for instances to start running
  -d, --dry-run                                  Validate configuration without submitting
  -w, --watch                                    Watch instance progress interactively
      --json                                     Output JSON for automation
  -h, --help                                     Print help
"""

INSTANCE_HELP = """\
Manage compute instances (spot bids)

Usage: qcli instance <COMMAND>

Commands:
  list        List instances/bids
  create      Create a new instance/bid
  delete      Delete (cancel) an instance/bid
  info        Show detailed info about an instance/bid
  list-types  List available instance types
  ssh         SSH into an instance by spot bid name, or interactively select an instance
  help        Print help for the subcommand(s)

Options:
  -h, --help  Print help
"""

STATES = "allocated, pending, open, starting, running, paused, preempting, completed, failed, cancelled"
MORE = "\nFor more information, try '--help'.\n"


@pytest.mark.parametrize("argv", [
    [], ["qcli"], ["qcli", "--version"], ["qcli", "list", "--verbose"], ["qcli", "-x"],
    ["qcli", "foo", "instance", "list"],
])
def test_words_of_the_host_tool_yield_minus_one_silently(qcli, argv):
    out = qcli(argv)
    assert (out.status, out.stdout, out.stderr) == (-1, b"", b"")


@pytest.mark.parametrize("argv,text", [
    (["qcli", "--help"], ROOT_HELP),
    (["qcli", "-h"], ROOT_HELP),
    (["qcli", "help"], ROOT_HELP),
    (["/usr/local/bin/qcli", "--help"], ROOT_HELP),
    (["qcli", "instance", "create", "--help"], INSTANCE_CREATE_HELP),
    (["qcli", "help", "instance", "create"], INSTANCE_CREATE_HELP),
    (["qcli", "instance", "help", "create"], INSTANCE_CREATE_HELP),
    (["qcli", "instance", "--help"], INSTANCE_HELP),
])
def test_help_goes_to_stdout_with_status_zero(qcli, argv, text):
    out = qcli(argv)
    assert (out.status, out.stderr) == (0, b"")
    assert out.stdout.decode() == text


def test_usage_name_is_the_last_path_component_of_the_program():
    from conftest import run_qcli
    out = run_qcli(["/opt/tools/corva", "instance"])
    assert out.status == 2
    assert "Usage: corva instance <COMMAND>\n" in out.stderr.decode()


def test_instance_alone_prints_its_help_on_stderr_with_status_two(qcli):
    out = qcli(["qcli", "instance"])
    assert (out.status, out.stdout) == (2, b"")
    assert out.stderr.decode() == INSTANCE_HELP


USAGE_ERRORS = [
    (["instance", "list", "--state", "Open"],
     f"error: invalid value 'Open' for '--state <STATE>'\n  [possible values: {STATES}]\n\n"
     f"  tip: a similar value exists: 'open'\n{MORE}"),
    (["instance", "list", "--state"],
     f"error: a value is required for '--state <STATE>' but none was supplied\n"
     f"  [possible values: {STATES}]\n{MORE}"),
    (["instance", "create", "-i", "a100", "-r", "us-west1-b"],
     "error: the following required arguments were not provided:\n"
     "  --max-price-per-hour <MAX_PRICE_PER_HOUR>\n\n"
     "Usage: qcli instance create --instance-type <INSTANCE_TYPE> --region <REGION> "
     f"--max-price-per-hour <MAX_PRICE_PER_HOUR>\n{MORE}"),
    (["instance", "list", "--json", "--json"],
     f"error: the argument '--json' cannot be used multiple times\n\n"
     f"Usage: qcli instance list [OPTIONS]\n{MORE}"),
    (["instance", "foo"],
     f"error: unrecognized subcommand 'foo'\n\nUsage: qcli instance <COMMAND>\n{MORE}"),
    (["instance", "lst"],
     "error: unrecognized subcommand 'lst'\n\n  tip: a similar subcommand exists: 'list'\n\n"
     f"Usage: qcli instance <COMMAND>\n{MORE}"),
    (["instance", "list", "--bogus"],
     f"error: unexpected argument '--bogus' found\n\nUsage: qcli instance list [OPTIONS]\n{MORE}"),
    (["instance", "list", "--limit", "2147483648"],
     "error: invalid value '2147483648' for '--limit <LIMIT>': "
     f"2147483648 is not in -2147483648..=2147483647\n{MORE}"),
    (["instance", "create", "-i", "a", "-r", "b", "-m", "$$8"],
     "error: invalid value '$$8' for '--max-price-per-hour <MAX_PRICE_PER_HOUR>': "
     f"invalid float literal\n{MORE}"),
]


@pytest.mark.parametrize("words,text", USAGE_ERRORS)
def test_usage_errors_byte_for_byte(qcli, words, text):
    out = qcli(["qcli", *words])
    assert (out.status, out.stdout) == (2, b"")
    assert out.stderr.decode() == text


def run_on_pty(argv, env):
    """Runs the host with standard output and error on a pseudo-terminal; returns (status, text)."""
    import json
    import tempfile
    master, slave = pty.openpty()
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(env, QCLI_TEST_OUTCOME=os.path.join(tmp, "o.json"))
        proc = subprocess.Popen([sys.executable, "-c", HOST, json.dumps(argv)], env=env,
                                stdin=subprocess.DEVNULL, stdout=slave, stderr=slave)
        os.close(slave)
        chunks = []
        while True:
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            if not data:
                break
            chunks.append(data)
        proc.wait(timeout=30)
        os.close(master)
        with open(env["QCLI_TEST_OUTCOME"]) as f:
            status = json.load(f)["status"]
    return status, b"".join(chunks)


@pytest.mark.parametrize("extra,coloured", [
    ({"TERM": "xterm"}, True),
    ({"TERM": "xterm", "NO_COLOR": "1"}, False),
    ({"TERM": "xterm", "CLICOLOR": "0"}, False),
    ({"TERM": "dumb"}, False),
    ({"TERM": "dumb", "CI": "1"}, True),
    ({"TERM": "dumb", "CLICOLOR": "1"}, True),
    ({"TERM": "dumb", "NO_COLOR": "1", "CLICOLOR_FORCE": "1"}, False),
])
def test_colour_on_a_terminal_follows_the_environment(extra, coloured):
    status, text = run_on_pty(["qcli", "instance", "list", "--bogus"], clean_env(**extra))
    assert status == 2
    assert (b"\x1b[" in text) == coloured
    plain = text.replace(b"\r\n", b"\n")
    if not coloured:
        assert plain.decode() == ("error: unexpected argument '--bogus' found\n\n"
                                  f"Usage: qcli instance list [OPTIONS]\n{MORE}")


def test_forced_colour_reaches_a_pipe_and_matches_the_plain_text(qcli):
    import re
    from conftest import run_qcli
    forced = run_qcli(["qcli", "--help"], env=clean_env(CLICOLOR_FORCE="1"))
    assert b"\x1b[" in forced.stdout
    assert re.sub(rb"\x1b\[[0-9;]*m", b"", forced.stdout).decode() == ROOT_HELP


def test_pipe_without_settings_gets_no_colour_even_with_term(qcli):
    from conftest import run_qcli
    out = run_qcli(["qcli", "--help"], env=clean_env(TERM="xterm-256color"))
    assert out.stdout.decode() == ROOT_HELP
