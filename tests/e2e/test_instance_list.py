"""`instance list` against the fake service: filters, order, table, totals and JSON."""

import json

import pytest

from conftest import clean_env, run_qcli
from records import ago, bid, instance_type, teammate

pytest_plugins = ["fake_service.pytest_plugin"]

G, Y, R = "\x1b[32m", "\x1b[33m", "\x1b[0m"


def fixture(*bids):
    return {"bids": list(bids), "instance_types": [instance_type("it1", "a100x8")],
            "teammates": [teammate("tm1", "alice"), teammate("tm2", None)]}


def qcli(fake, *words):
    return run_qcli(["qcli", "instance", "list", *words], env=clean_env(**fake.api_env()))


def requests_with(bids_request):
    """The bids, the instance types and the teammates, asked for together."""
    return {bids_request, "GET /v2/instance-types", "GET /v2/me/teammates"}


THREE = (bid("b1", "open-1", "Open", ago(days=1, hours=2)),
         bid("b2", "term-1", "Terminated", ago(days=5)),
         bid("b3", "alloc-1", "Allocated", ago(days=3, hours=4), instances=["i1"], quantity=2))


def test_active_bids_as_a_table_with_a_total(fake_service_factory):
    fake = fake_service_factory(fixture=fixture(*THREE))
    out = qcli(fake)
    assert (out.status, out.stderr) == (0, b"")
    fake.assert_requests(requests_with("GET /v2/spot/bids"))
    assert out.stdout.decode() == (
        "Fetching bids...\n"
        "╭─────────┬───────────────┬────────┬───────────┬───────────┬────────────┬───────────╮\n"
        "│ Name    │ Instance Type │ Region │ Status    │ Instances │ Created By │ Age       │\n"
        "├─────────┼───────────────┼────────┼───────────┼───────────┼────────────┼───────────┤\n"
        f"│ alloc-1 │ a100x8        │ r1     │ {G}Allocated{R} │ 1/2       │ alice      │ 3d 4h ago │\n"
        f"│ open-1  │ a100x8        │ r1     │ {Y}Open{R}      │ 0/1       │ alice      │ 1d 2h ago │\n"
        "╰─────────┴───────────────┴────────┴───────────┴───────────┴────────────┴───────────╯\n"
        "\n"
        "Total: 2 bid(s)\n")


def names_in_table(text):
    return [line.split("│")[1].strip() for line in text.splitlines()[4:-3]]


def test_all_lists_terminated_bids_last(fake_service_factory):
    fake = fake_service_factory(fixture=fixture(*THREE))
    out = qcli(fake, "--all")
    fake.assert_requests(requests_with("GET /v2/spot/bids"))
    assert names_in_table(out.stdout.decode()) == ["alloc-1", "open-1", "term-1"]
    assert out.stdout.decode().endswith("\nTotal: 3 bid(s)\n")


def test_state_sends_its_query_text_and_shows_what_the_service_returns(fake_service_factory):
    fake = fake_service_factory(fixture=fixture(*THREE))
    fake.inject("/v2/spot/bids", status=200, body_json={"data": [THREE[1]], "next_cursor": None})
    out = qcli(fake, "--state", "completed")
    assert names_in_table(out.stdout.decode()) == ["term-1"]
    fake.assert_requests(requests_with("GET /v2/spot/bids?status=%22completed%22"))


def test_state_with_nothing_returned_prints_the_active_hint(fake_service_factory):
    fake = fake_service_factory(fixture=fixture())
    out = qcli(fake, "--state", "open")
    assert out.stdout.decode() == ("Fetching bids...\n"
                                   "No active bids found. Use --all to show all bids.\n")
    fake.assert_requests(requests_with("GET /v2/spot/bids?status=%22Open%22"))


def test_limit_sends_one_request_and_terminated_bids_still_drop(fake_service_factory):
    bids = [bid(f"b{i}", f"bid-{i:02}", "Terminated" if i in (1, 3) else "Open",
                f"2023-03-{i + 1:02}T10:00:00Z") for i in range(30)]
    fake = fake_service_factory(fixture=fixture(*bids), page_size=10)
    out = qcli(fake, "--limit", "5")
    fake.assert_requests(requests_with("GET /v2/spot/bids?limit=5"))
    assert names_in_table(out.stdout.decode()) == ["bid-04", "bid-02", "bid-00"]
    assert out.stdout.decode().endswith("\nTotal: 3 bid(s)\n")


def test_json_document_follows_the_progress_line(fake_service_factory):
    fake = fake_service_factory(fixture=fixture(bid("b1", "x", created_by="tm2"),
                                                bid("b2", "y", created_by="tm9")))
    out = qcli(fake, "--json")
    first, document = out.stdout.decode().split("\n", 1)
    assert first == "Fetching bids..."
    bids = json.loads(document)["bids"]
    assert [b["name"] for b in bids] == ["x", "y"]
    assert document.startswith('{\n  "bids": [\n    {\n')
    # Every member present: keys sorted, absent values null.
    assert list(bids[0]) == sorted(bids[0])


def test_json_with_no_bids_is_an_empty_array(fake_service_factory):
    out = qcli(fake_service_factory(fixture=fixture()), "--json")
    assert out.stdout.decode() == 'Fetching bids...\n{\n  "bids": []\n}\n'


def test_creator_without_a_user_name_shows_the_raw_identifier(fake_service_factory):
    out = qcli(fake_service_factory(fixture=fixture(bid("b1", "x", created_by="tm2"))))
    assert "│ tm2        │" in out.stdout.decode()


def test_a_failing_teammate_request_fails_the_command(fake_service_factory):
    fake = fake_service_factory(fixture=fixture(*THREE))
    fake.inject("/v2/me/teammates", status=503, body="maintenance", content_type="text/plain")
    out = qcli(fake)
    assert out.stdout == b"Fetching bids...\n"
    assert out.exception == "RuntimeError"
    assert out.exception_args == [
        'ResponseError(ResponseContent { status: 503, content: "maintenance", entity: None })']


def test_missing_key_fails_before_anything_is_printed(fake_service_factory):
    fake = fake_service_factory(fixture=fixture())
    env = clean_env(QUARN_API_URL=fake.url)
    out = run_qcli(["qcli", "instance", "list"], env=env)
    assert (out.stdout, out.exception_args) == (b"", ["QUARN_API_KEY environment variable not set"])
    assert fake.log() == []
