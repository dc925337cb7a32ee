"""The all-nodes command within the process's limits: under a descriptor limit of 256 every one of 100
nodes runs and the output is what it is without the limit; the output of the nodes is held in little
more memory than its own size. The ssh stand-in here is a small shell script, first on the PATH, that
answers for the node its destination names."""

import json
import os
import resource
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import HOST, clean_env
from records import bid, instance

pytest_plugins = ["fake_service.pytest_plugin"]

# Lines on both streams naming the node; a pause so that every node's ssh is alive at once.
TALKING_SSH = """#!/bin/sh
host="$1"; shift
sleep 1
echo "out ${host#ubuntu@} $*"
echo "err ${host#ubuntu@}" >&2
"""
# BYTES_PER_NODE bytes of standard output, in lines of 32 bytes.
LINE = b"0123456789abcdefghijklmnopqrstu\n"
VERBOSE_SSH = f"""#!/bin/sh
yes {LINE.decode().strip()} | head -c "$BYTES_PER_NODE"
"""


def stand_in(tmp_path, script):
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    (bin_dir / "ssh").write_text(script)
    (bin_dir / "ssh").chmod(0o755)
    return bin_dir


def wide_bid(nodes):
    machines = [instance(f"i{n:03d}", bid_fid="b_wide", name=f"wide-{n}",
                         ssh_destination=f"10.0.{n // 250}.{n % 250 + 1}") for n in range(nodes)]
    return {"bids": [bid("b_wide", "wide", status="Allocated", instances=[m["fid"] for m in machines],
                         quantity=nodes)],
            "instances": machines}


def run_host(argv, env, descriptors=None, stdout=subprocess.PIPE):
    """The host interpreter calling run, optionally under a descriptor limit set in the child."""
    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (descriptors, descriptors))
    outcome = Path(env["HOME"]) / "outcome.json"
    proc = subprocess.run([sys.executable, "-c", HOST, json.dumps(argv)],
                          env=dict(env, QCLI_TEST_OUTCOME=str(outcome)), stdin=subprocess.DEVNULL,
                          stdout=stdout, stderr=subprocess.PIPE, timeout=120,
                          preexec_fn=limit if descriptors else None)
    return proc, json.loads(outcome.read_text())


def test_every_node_runs_under_a_descriptor_limit_of_256(fake_service_factory, tmp_path):
    nodes = 100
    fake = fake_service_factory(fixture=wide_bid(nodes))
    env = clean_env(**fake.api_env(), HOME=str(tmp_path),
                    PATH=f"{stand_in(tmp_path, TALKING_SSH)}{os.pathsep}{os.environ['PATH']}")
    argv = ["qcli", "ssh", "wide", "--no-wait", "hostname", "-f"]
    free, free_outcome = run_host(argv, env)
    limited, limited_outcome = run_host(argv, env, descriptors=256)
    assert free_outcome == limited_outcome == {"status": 0}
    assert (limited.stdout, limited.stderr) == (free.stdout, free.stderr)
    # Every node ran, in node order, on both streams.
    lines = limited.stdout.decode().splitlines()
    hosts = [f"10.0.{n // 250}.{n % 250 + 1}" for n in range(nodes)]
    # Node indices follow the natural order of the names, here the order of n.
    assert lines[-nodes:] == [f"[node-{n}] out {hosts[n]} hostname -f" for n in range(nodes)]
    assert limited.stderr.decode().splitlines() == [f"[node-{n}] err {hosts[n]}" for n in range(nodes)]


# The peak resident memory of the host process (which keeps every node's output until all have
# ended), measured by a parent of its own through the children's resource usage.
MEASURE = r"""
import json, resource, subprocess, sys
argv, out_path = json.loads(sys.argv[1]), sys.argv[2]
with open(out_path, "wb") as out:
    done = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.PIPE)
print(json.dumps({"returncode": done.returncode, "stderr": done.stderr.decode(errors="replace"),
                  "peak_kib": resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}))
"""


def peak_memory(env, words, out_path):
    argv = [sys.executable, "-c", HOST, json.dumps(["qcli", "ssh", *words])]
    done = subprocess.run([sys.executable, "-c", MEASURE, json.dumps(argv), str(out_path)], env=env,
                          capture_output=True, timeout=300, check=True)
    return json.loads(done.stdout)


@pytest.mark.parametrize("nodes, bytes_per_node", [(1, 64 << 20), (8, 8 << 20)])
def test_captured_output_is_held_in_little_more_than_its_size(fake_service_factory, tmp_path, nodes,
                                                              bytes_per_node):
    fake = fake_service_factory(fixture=wide_bid(nodes))
    env = clean_env(**fake.api_env(), HOME=str(tmp_path),
                    PATH=f"{stand_in(tmp_path, VERBOSE_SSH)}{os.pathsep}{os.environ['PATH']}")
    outcome = tmp_path / "outcome.json"
    env["QCLI_TEST_OUTCOME"] = str(outcome)
    words = ["wide", "--no-wait", "talk"]
    # The same command printing next to nothing: what the interpreter and the module take anyway.
    base = peak_memory(dict(env, BYTES_PER_NODE="0"), words, tmp_path / "base.out")
    measured = peak_memory(dict(env, BYTES_PER_NODE=str(bytes_per_node)), words, tmp_path / "big.out")
    assert measured["returncode"] == 0 and json.loads(outcome.read_text()) == {"status": 0}, measured
    captured = nodes * bytes_per_node
    # The output as printed: each node's lines under its prefix, in node order.
    printed = (tmp_path / "big.out").read_bytes()
    head = f"Running command on {nodes} node(s) in parallel: talk\n".encode()
    printed = printed[printed.index(head):]
    lines_per_node = bytes_per_node // len(LINE)
    body = b"".join((f"[node-{n}] ".encode() + LINE) * lines_per_node for n in range(nodes))
    assert printed[len(head):] == body
    extra_kib = measured["peak_kib"] - base["peak_kib"]
    assert extra_kib * 1024 <= 1.5 * captured, (measured["peak_kib"], base["peak_kib"], captured)
