"""`instance info` against the fake service: choosing the bid, its instances, the block and JSON."""

import json
import sys
from pathlib import Path

import pexpect
import pytest

from conftest import HOST, clean_env, run_qcli
from records import ago, bid

pytest_plugins = ["fake_service.pytest_plugin"]

FIXTURE = json.loads((Path(__file__).parent / "fixtures" / "instance_info.json").read_text())
G, Y, RED, R = "\x1b[32m", "\x1b[33m", "\x1b[31m", "\x1b[0m"


def fixture(**changes):
    """The instance_info fixture with some bids' fields replaced, by bid FID."""
    data = json.loads(json.dumps(FIXTURE))
    for record in data["bids"]:
        record.update(changes.get(record["fid"], {}))
    return data


def qcli(fake, *words):
    return run_qcli(["qcli", "instance", "info", *words], env=clean_env(**fake.api_env()))


def test_named_bid_as_a_block_with_its_instances_in_service_order(fake_service_factory):
    created = ago(days=2, hours=3)
    fake = fake_service_factory(fixture=fixture(bid_train={"created_at": created}), page_size=2)
    out = qcli(fake, "train-a")
    assert (out.status, out.stderr, out.exception) == (0, b"", None)
    assert out.stdout.decode() == (
        "Looking for bid 'train-a'...\n"
        "\n"
        "Bid: train-a\n"
        "========================================\n"
        "FID:            bid_train\n"
        "Project:        proj_ml\n"
        f"Status:         {G}Allocated{R}\n"
        "Instance Type:  it_h100x8\n"
        "Region:         us-central1-a\n"
        "Max Price:      $12.50/hr\n"
        "Instances:      2/3\n"
        f"Created:        {created} (2d 3h ago)\n"
        "Created By:     tm_alice\n"
        "\n"
        "Instances:\n"
        "╭───┬───────────┬────────────────┬─────────────────────┬────────────╮\n"
        "│ # │ Name      │ Status         │ SSH                 │ Private IP │\n"
        "├───┼───────────┼────────────────┼─────────────────────┼────────────┤\n"
        "│ 0 │ train-a-2 │ StatusRunning  │ ubuntu@203.0.113.22 │ 10.1.0.22  │\n"
        "│ 1 │ train-a-1 │ StatusStarting │ -                   │ -          │\n"
        "╰───┴───────────┴────────────────┴─────────────────────┴────────────╯\n"
        "\n")
    # The project's instances, every page, with no bid filter: the bid's own list decides, so
    # an instance naming this bid but absent from the list (stray-0) is not shown.
    fake.assert_requests("GET /v2/spot/bids?name=train-a", "GET /v2/instances?project=proj_ml",
                         "GET /v2/instances?next_cursor=%22cursor-2%22&project=proj_ml")



def test_json_document_follows_the_progress_line(fake_service_factory):
    fake = fake_service_factory(fixture=fixture())
    out = qcli(fake, "train-a", "--json")
    assert (out.status, out.stderr) == (0, b"")
    fake.assert_requests("GET /v2/spot/bids?name=train-a", "GET /v2/instances?project=proj_ml")
    assert out.stdout.decode() == """Looking for bid 'train-a'...
{
  "bid": {
    "created_at": "2024-05-02T08:00:00Z",
    "created_by": "tm_alice",
    "deactivated_at": null,
    "fid": "bid_train",
    "instance_quantity": 3,
    "instance_type": "it_h100x8",
    "limit_price": "12.50",
    "name": "train-a",
    "project": "proj_ml",
    "region": "us-central1-a",
    "status": "Allocated"
  },
  "instances": [
    {
      "created_at": "2024-05-02T08:04:00Z",
      "fid": "inst_a2",
      "name": "train-a-2",
      "private_ip": "10.1.0.22",
      "region": "r1",
      "ssh_destination": "203.0.113.22",
      "status": "StatusRunning"
    },
    {
      "created_at": "2024-05-02T08:03:00Z",
      "fid": "inst_a1",
      "name": "train-a-1",
      "private_ip": null,
      "region": null,
      "ssh_destination": null,
      "status": "StatusStarting"
    }
  ]
}
"""


# A bid without instances (or whose listed instances the project no longer has) and without a
# region; a deactivated bid gets its extra line.
@pytest.mark.parametrize("name, status, region, instances, deactivated", [
    ("idle", f"{Y}Open{R}", "any", "0/2", None),
    ("retired", f"{RED}Terminated{R}", "r1", "1/1", "2023-12-01T18:45:00Z"),
])
def test_bid_without_shown_instances_ends_after_its_fields(fake_service_factory, name, status,
                                                           region, instances, deactivated):
    fake = fake_service_factory(fixture=fixture())
    lines = qcli(fake, name).stdout.decode().split("\n")
    assert lines[6:9] == [f"Status:         {status}", "Instance Type:  it1",
                          f"Region:         {region}"]
    assert lines[10] == f"Instances:      {instances}"
    assert lines[11].endswith(" ago)")
    tail = [f"Deactivated:    {deactivated}"] if deactivated else []
    assert lines[12:] == ["Created By:     tm1", *tail, "", ""]

    document = json.loads(qcli(fake, name, "--json").stdout.decode().split("\n", 1)[1])
    assert document["instances"] == []
    assert document["bid"]["region"] == (None if region == "any" else region)
    assert document["bid"]["deactivated_at"] == deactivated


@pytest.mark.parametrize("words, stdout, message, bids_query", [
    (["nope"], "Looking for bid 'nope'...\n", "Bid 'nope' not found", "?name=nope"),
    (["dup"], "Looking for bid 'dup'...\nFound 2 bids with name 'dup':\n",
     "Failed to get user selection", "?name=dup"),
    ([], "Fetching bids...\n", "Failed to get user selection", ""),
])
def test_no_bid_or_no_terminal_to_choose_on_fails(fake_service_factory, words, stdout, message,
                                                  bids_query):
    fake = fake_service_factory(fixture=fixture())
    out = qcli(fake, *words, "--json")
    assert (out.stdout.decode(), out.exception, out.exception_args) == (
        stdout, "RuntimeError", [message])
    fake.assert_requests(f"GET /v2/spot/bids{bids_query}")


def test_a_single_bid_in_the_account_still_needs_the_picker(fake_service_factory):
    fake = fake_service_factory(fixture={"bids": [bid("b1", "only")]})
    out = qcli(fake)
    assert (out.stdout, out.exception_args) == (b"Fetching bids...\n",
                                                ["Failed to get user selection"])


def test_an_account_without_bids(fake_service_factory):
    out = qcli(fake_service_factory(fixture={"bids": []}))
    assert (out.stdout, out.exception_args) == (b"Fetching bids...\n", ["No bids found"])


def test_a_failing_instance_request_fails_the_command(fake_service_factory):
    fake = fake_service_factory(fixture=fixture())
    fake.inject("/v2/instances", status=503, body="maintenance", content_type="text/plain")
    out = qcli(fake, "train-a")
    assert out.stdout == b"Looking for bid 'train-a'...\n"
    assert out.exception_args == [
        'ResponseError(ResponseContent { status: 503, content: "maintenance", entity: None })']


def spawn_on_terminal(fake, *words, outcome="/dev/null"):
    env = clean_env(**fake.api_env(), QCLI_TEST_OUTCOME=str(outcome), TERM="xterm")
    argv = json.dumps(["qcli", "instance", "info", *words])
    return pexpect.spawn(sys.executable, ["-c", HOST, argv], env=env, encoding="utf-8",
                         dimensions=(40, 200), timeout=15)


# Without a name: every bid in bid order (Allocated first, then Open newest first, Terminated
# last). With a shared name: the bids of that name in the service's order.
PICKERS = [
    ([], "Select bid to view",
     ["train-a | it_h100x8 | us-central1-a | Allocated | 2/3",
      "idle | it1 | - | Open | 0/2",
      "dup | it1 | eu-west-1 | Open | 0/1",
      "dup | it1 | - | Terminated | 0/1",
      "retired | it1 | r1 | Terminated | 1/1"],
     "bid_idle", ["GET /v2/spot/bids", "GET /v2/instances?project=proj_ml"]),
    (["dup"], "Select which bid",
     ["dup (project: proj_ml, region: unknown, status: Terminated)",
      "dup (project: proj_web, region: eu-west-1, status: Open)"],
     "bid_dup_new", ["GET /v2/spot/bids?name=dup", "GET /v2/instances?project=proj_web"]),
]


@pytest.mark.parametrize("words, prompt, items, chosen_fid, sent", PICKERS)
def test_down_and_enter_at_the_picker_take_the_second_bid(fake_service_factory, words, prompt,
                                                          items, chosen_fid, sent):
    fake = fake_service_factory(fixture=fixture())
    child = spawn_on_terminal(fake, *words)
    child.expect_exact(f"{prompt}:")
    child.expect_exact(f"> {items[0]}")
    for item in items[1:]:
        child.expect_exact(f"  {item}")
    child.send("\x1b[B")
    child.expect_exact(f"> {items[1]}")
    child.send("\r")
    child.expect_exact(f"{prompt}: {items[1]}")
    child.expect_exact(f"FID:            {chosen_fid}")
    child.expect(pexpect.EOF)
    child.close()
    assert child.exitstatus == 0
    fake.assert_requests(*sent)


def test_ctrl_c_at_the_picker_fails_the_selection_instead_of_ending_the_process(
        fake_service_factory, tmp_path):
    fake = fake_service_factory(fixture=fixture())
    child = spawn_on_terminal(fake, "dup", outcome=tmp_path / "outcome.json")
    child.expect_exact("> dup (project: proj_ml")
    child.send("\x03")
    child.expect(pexpect.EOF)
    child.close()
    assert child.exitstatus == 0
    outcome = json.loads((tmp_path / "outcome.json").read_text())
    assert outcome == {"exception": "RuntimeError", "args": ["Failed to get user selection"]}
    fake.assert_requests("GET /v2/spot/bids?name=dup")
