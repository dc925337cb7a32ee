"""A service whose pages lead back to a cursor it already sent: the listing ends with an error naming
the request instead of fetching the same pages forever."""

import pytest

from conftest import clean_env, run_qcli
from records import bid, cluster, instance, project

pytest_plugins = ["fake_service.pytest_plugin"]

REPEATED = "the service sent a next_cursor it had already sent in this listing; the pages would " \
           "repeat without end"


def page(records, cursor):
    return {"data": records, "next_cursor": cursor}


def requests_to(fake, path):
    return [r["raw_query"] for r in fake.log() if r["path"] == path]


def test_the_same_cursor_on_every_page_ends_instance_list(fake_service_factory):
    fake = fake_service_factory(fixture={"bids": [], "instance_types": [], "teammates": []})
    fake.inject("/v2/spot/bids", status=200, body_json=page([bid("b1", "a")], "again"))
    out = run_qcli(["qcli", "instance", "list", "--state", "open"],
                   env=clean_env(**fake.api_env()))
    assert (out.exception, out.exception_args) == (
        "RuntimeError", [f"GET /v2/spot/bids?status=Open: {REPEATED}"])
    assert out.stdout == b"Fetching bids...\n"
    assert requests_to(fake, "/v2/spot/bids") == [
        "status=%22Open%22", "next_cursor=%22again%22&status=%22Open%22"]


# The project's FID is the service's text: in the message its controls are made visible.
@pytest.mark.parametrize("fid, shown", [
    ("p1", "p1"),
    ("p\x1b]8;;http://x/\x1b\\1\u202e", "p\\x1b]8;;http://x/\\x1b\\1\\u202e"),
])
def test_a_cycle_of_cursors_ends_the_instances_of_k8s_list(fake_service_factory, fid, shown):
    fake = fake_service_factory(fixture={
        "projects": [project(fid, "alpha")],
        "clusters": [cluster("c1", "one", fid)],
        "instances": [instance("i1", fid)]})
    # first page -> A -> B -> A: the cursor repeats two pages later, not on the next one.
    fake.inject("/v2/instances", query={"next_cursor": '"A"'}, status=200,
                body_json=page([instance("i2", fid)], "B"))
    fake.inject("/v2/instances", query={"next_cursor": '"B"'}, status=200,
                body_json=page([instance("i3", fid)], "A"))
    fake.inject("/v2/instances", status=200, body_json=page([instance("i1", fid)], "A"))
    out = run_qcli(["qcli", "k8s", "list"], env=clean_env(**fake.api_env()))
    assert (out.exception, out.exception_args) == (
        "RuntimeError", [f"GET /v2/instances?project={shown}: {REPEATED}"])
    assert len(requests_to(fake, "/v2/instances")) == 3


def test_an_empty_cursor_is_still_followed_once(fake_service_factory):
    fake = fake_service_factory(fixture={"bids": [], "instance_types": [], "teammates": []})
    fake.inject("/v2/spot/bids", query={"next_cursor": '""'}, status=200,
                body_json=page([], None))
    fake.inject("/v2/spot/bids", status=200, body_json=page([], ""))
    out = run_qcli(["qcli", "instance", "list"], env=clean_env(**fake.api_env()))
    assert (out.status, out.stderr) == (0, b"")
    assert requests_to(fake, "/v2/spot/bids") == ["", "next_cursor=%22%22"]
