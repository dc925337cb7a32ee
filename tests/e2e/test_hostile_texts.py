"""Service texts carrying escape sequences, a NUL, DEL, C1 and bidirectional controls: shown escaped
in tables and in raised errors, our own colours kept, `--json` documents unchanged."""

import json
import re
from pathlib import Path

import pytest

from conftest import clean_env, run_qcli
from records import bid, cluster, instance

pytest_plugins = ["fake_service.pytest_plugin"]

FIXTURE = "hostile_texts"
OUR_COLOURS = re.compile("\x1b\\[(3[1235]|90|0)m")
CONTROLS = re.compile("[\x00-\x09\x0b-\x1f\x7f-\x9f]")


def qcli(fake, *words):
    return run_qcli(["qcli", *words], env=clean_env(**fake.api_env()))


def terminal_text(out):
    """Standard output of a successful run, checked free of any control but ours."""
    assert (out.status, out.stderr) == (0, b""), out
    text = out.stdout.decode()
    assert CONTROLS.findall(OUR_COLOURS.sub("", text)) == []
    return text


def table_cells(text):
    """The cells of the table's body rows; every line of the table as wide as the top border."""
    lines = [OUR_COLOURS.sub("", line) for line in text.splitlines() if line and line[0] in "╭│├╰"]
    assert len({len(line) for line in lines}) == 1, "\n".join(lines)
    return [[cell.strip() for cell in line.split("│")[1:-1]] for line in lines if line[0] == "│"][1:]


def test_bid_table_shows_controls_escaped_and_keeps_its_colours(fake_service_factory):
    text = terminal_text(qcli(fake_service_factory(fixture=FIXTURE), "instance", "list"))
    [row] = table_cells(text)
    assert row[:5] == [r"train\x1b[2J\x1b[H", r"8xh100\x1b]0;pwned\x07\x00", r"eu\x07west\x7f",
                       "Open", "0/1"]
    assert row[5] == r"mal\x1b[31mlory"
    assert "│ \x1b[33mOpen\x1b[0m " in text


def test_json_document_keeps_the_texts_as_sent(fake_service_factory):
    out = qcli(fake_service_factory(fixture=FIXTURE), "instance", "list", "--json")
    assert (out.status, out.stderr) == (0, b"")
    progress, document = out.stdout.decode().split("\n", 1)
    assert progress == "Fetching bids..."
    [bid] = json.loads(document)["bids"]
    assert (bid["name"], bid["region"]) == ("train\x1b[2J\x1b[H", "eu\x07west\x7f")
    assert "\\u001b[2J" in document


def test_availability_table_shows_nul_and_c1_escaped(fake_service_factory):
    text = terminal_text(qcli(fake_service_factory(fixture=FIXTURE), "instance", "list-types"))
    [row] = table_cells(text)
    assert row[:4] == [r"8xh100\x1b]0;pwned\x07\x00", "it_evil", r"8x H100\u009b2J",
                       r"us-east\u009b31m"]


def test_cluster_table_shows_controls_escaped(fake_service_factory):
    text = terminal_text(qcli(fake_service_factory(fixture=FIXTURE), "k8s", "list"))
    [row] = table_cells(text)
    assert row[:3] == [r"k8s\x1b[8mhidden", r"evil\x1b]0;owned\x07", "r1"]


# A name that shows as "report-exe.txt" but is "report-\u202etxt.exe": the override reverses what
# follows it on the terminal. Bidirectional and other invisible format controls are shown escaped;
# joiners that ordinary text needs are kept.
DISGUISED = "report-\u202etxt.exe"


def disguised_bid_fixture():
    data = json.loads((Path(__file__).parent / "fixtures" / f"{FIXTURE}.json").read_text())
    data["bids"][0].update(name=DISGUISED, region="eu\u2066west\u2069",
                           created_by="tm_\u200bmallory")
    data["teammates"] = []
    return data


def test_bidirectional_and_invisible_format_controls_are_shown_escaped(fake_service_factory):
    fake = fake_service_factory(fixture=disguised_bid_fixture())
    text = terminal_text(qcli(fake, "instance", "list"))
    [row] = table_cells(text)
    assert (row[0], row[2], row[5]) == (r"report-\u202etxt.exe", r"eu\u2066west\u2069",
                                        r"tm_\u200bmallory")
    assert not any(ch in text for ch in "\u202e\u2066\u2069\u200b")

    detail = terminal_text(qcli(fake, "instance", "info", DISGUISED))
    assert "Looking for bid 'report-\\u202etxt.exe'...\n" in detail
    assert "\nBid: report-\\u202etxt.exe\n" in detail and "\u202e" not in detail


def test_json_document_keeps_bidirectional_controls_as_sent(fake_service_factory):
    out = qcli(fake_service_factory(fixture=disguised_bid_fixture()), "instance", "list", "--json")
    assert (out.status, out.stderr) == (0, b"")
    document = out.stdout.decode().split("\n", 1)[1]
    [bid] = json.loads(document)["bids"]
    assert (bid["name"], bid["region"]) == (DISGUISED, "eu\u2066west\u2069")
    assert DISGUISED in document


# --- raised errors ---------------------------------------------------------------------------------
# The host tool prints a RuntimeError's message to the terminal: names from the service show their
# controls there as the tables show them. Here an OSC 8 link, a screen clear, a C1 CSI, a
# right-to-left override and a zero-width space.
NAME = "x\x1b]8;;http://evil.example/\x1b\\click\x1b]8;;\x1b\\\x1b[2J\u009b31m\u202e\u200by"
SHOWN = ("x\\x1b]8;;http://evil.example/\\x1b\\click\\x1b]8;;\\x1b\\\\x1b[2J\\u009b31m\\u202e"
         "\\u200by")
RAW_CONTROLS = re.compile("[\x00-\x1f\x7f-\x9f\u200b\u202e]")


def raised_errors_fixture(with_keys):
    """Bids named NAME plus a suffix, one per way of refusing them, a cluster without a kube host, and
    the project, named NAME, with an SSH key or none."""
    data = json.loads((Path(__file__).parent / "fixtures" / f"{FIXTURE}.json").read_text())
    ways = {"terminated": "Terminated", "preempting": "Preempting", "open": "Open", "empty": "Open",
            "one": "Allocated"}
    data["bids"] = [bid(f"b_{way}", f"{NAME}-{way}", status=status, project="proj_evil",
                        instances=[] if way == "empty" else [f"i_{way}"])
                    for way, status in ways.items()]
    data["instances"] = [instance(f"i_{way}", project="proj_evil", bid_fid=f"b_{way}",
                                  ssh_destination="203.0.113.9" if way == "one" else None)
                         for way in ways if way != "empty"]
    data["clusters"] = [cluster("clust_h", NAME, project="proj_evil", kube_host=None)]
    data["projects"][0]["name"] = NAME
    data["ssh_keys"] = [] if not with_keys else [{"fid": "sshkey_a", "name": "a", "project": "proj_evil",
                         "public_key": "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIa a@example.com",
                         "created_at": "2023-01-10T09:00:00Z", "required": True}]
    return data


@pytest.mark.parametrize("words, message", [
    (["k8s", "ssh", "clust_h"],
     f"Cluster '{SHOWN}' does not have a kube_host yet. It may still be provisioning."),
    (["k8s", "update-kubeconfig", "clust_h"],
     f"Cluster '{SHOWN}' does not have a kube_host yet. It may still be provisioning."),
    (["ssh", f"{NAME}-terminated"], f"Bid '{SHOWN}-terminated' is terminated - no instances available"),
    (["ssh", f"{NAME}-preempting"],
     f"Bid '{SHOWN}-preempting' is being preempted - instances are shutting down"),
    (["ssh", f"{NAME}-open", "--no-wait"],
     f"No running instances for bid '{SHOWN}-open'. Use without --no-wait to wait for instances."),
    (["ssh", f"{NAME}-empty"],
     f"No instances found for bid '{SHOWN}-empty'. The bid may not have any instances yet."),
    (["ssh", f"{NAME}-one", "--node", "3"],
     f"Node index 3 out of range. Bid '{SHOWN}-one' has 1 instance(s) (valid: 0-0)."),
    (["ssh", f"{NAME}-none"], f"Bid '{SHOWN}-none' not found"),
    (["instance", "create", "--project", "proj_evil", "--instance-type", "nosuch", "--region", "r1",
      "--max-price-per-hour", "9", "--dry-run"],
     "Unknown instance type 'nosuch'. Valid types: 8xh100\\x1b]0;pwned\\x07\\x00"),
    (["instance", "create", "--project", "proj_evil", "--instance-type", "it_evil", "--region",
      "r1", "--max-price-per-hour", "9", "--dry-run"],
     "Instance type 'it_evil' is not available in region 'r1'. Available: us-east\\u009b31m"),
    (["instance", "create", "--project", "proj_evil", "--instance-type", "it_evil", "--region",
      "us-east\x9b31m", "--max-price-per-hour", "9", "--dry-run"],
     f"No SSH keys found for project '{SHOWN}'. Please add SSH keys before creating instances."),
], ids=["no kube host (k8s ssh)", "no kube host (kubeconfig)", "terminated", "preempting",
        "no running instance", "no instances", "node index", "bid not found", "unknown type",
        "unavailable region", "no ssh keys"])
def test_a_raised_error_shows_service_texts_with_their_controls_visible(fake_service_factory,
                                                                       words, message):
    fixture = raised_errors_fixture(with_keys=not message.startswith("No SSH keys"))
    out = qcli(fake_service_factory(fixture=fixture), *words)
    assert (out.exception, out.exception_args) == ("RuntimeError", [message])
    assert RAW_CONTROLS.findall(message) == []
