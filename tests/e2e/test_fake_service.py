"""Tests of the fake service itself, so that the end-to-end tests can trust what it answers."""

import http.client
import json
import socket
import time
from urllib.parse import quote

import pytest

from fake_service.expected import requests_mismatch
from fake_service.harness import FakeService

pytest_plugins = ["fake_service.pytest_plugin", "pytester"]

PROJECT = {"fid": "proj_a", "name": "a", "created_at": "2023-01-01T00:00:00Z"}


def bid(fid, project="proj_a", status="Open", name=None):
    return {"fid": fid, "name": name or fid, "project": project, "created_by": "tm_x",
            "created_at": "2023-01-01T00:00:00Z", "deactivated_at": None, "limit_price": "1.00",
            "instance_quantity": 1, "instance_type": "it_a", "region": "r1", "instances": [],
            "launch_specification": {"volumes": [], "ssh_keys": []}, "status": status}


def instance(fid, project="proj_a", bid_fid=None):
    return {"fid": fid, "name": fid, "project": project, "created_at": "2023-01-01T00:00:00Z",
            "created_by": "tm_x", "instance_type": "it_a", "region": "r1", "bid": bid_fid,
            "reservation": None, "ssh_destination": None, "private_ip": None, "status": "STATUS_RUNNING"}


FIXTURE = {
    "current_user": "tm_me",
    "projects": [PROJECT, {"fid": "proj_b", "name": "b", "created_at": "2023-01-02T00:00:00Z"}],
    "ssh_keys": [{"fid": "key_a", "name": "ka", "project": "proj_a", "public_key": "ssh-ed25519 AAAA a",
                  "created_at": "2023-01-01T00:00:00Z", "required": False},
                 {"fid": "key_b", "name": "kb", "project": "proj_b", "public_key": "ssh-ed25519 AAAA b",
                  "created_at": "2023-01-01T00:00:00Z", "required": True}],
    "bids": [bid("b1"), bid("b2", status="Allocated"), bid("b3", project="proj_b"), bid("b4", name="same"),
             bid("b5", project="proj_b", name="same", status="Allocated")],
    "instances": [instance("i1", bid_fid="b1"), instance("i2", bid_fid="b2"), instance("i3", bid_fid="b1"),
                  instance("i4", project="proj_b", bid_fid="b3")],
    "clusters": [],
}

NEW_BID = {"project": "proj_a", "region": "r1", "instance_type": "it_a", "limit_price": "$2.50",
           "instance_quantity": 2, "name": "fresh",
           "launch_specification": {"volumes": [], "ssh_keys": ["key_a"], "kubernetes_cluster": "c1"}}


@pytest.fixture
def fake(fake_service_factory):
    return fake_service_factory(fixture=FIXTURE, page_size=2)


def get_json(fake, path, **options):
    status, headers, body = fake.request("GET", path, **options)
    return status, json.loads(body)


def fids(records):
    return [record["fid"] for record in records]


def test_paging_over_three_pages_keeps_order_and_sends_cursor_as_json_string(fake):
    pages, cursor = [], None
    while True:
        path = "/v2/spot/bids" + ("" if cursor is None else "?next_cursor=" + quote(json.dumps(cursor)))
        status, page = get_json(fake, path)
        assert status == 200
        pages.append(fids(page["data"]))
        cursor = page["next_cursor"]
        if cursor is None:
            break
    assert pages == [["b1", "b2"], ["b3", "b4"], ["b5"]]
    sent = [entry["query"] for entry in fake.log()]
    assert sent[0] == []
    assert all(len(pairs) == 1 and pairs[0][0] == "next_cursor" and pairs[0][1].startswith('"')
               for pairs in sent[1:])


@pytest.mark.parametrize("query, expected, cursor_left", [
    ("limit=1", ["b1"], True),
    ("limit=5", ["b1", "b2"], True),
    ("project=proj_b&limit=5", ["b3", "b5"], False),
])
def test_limit_caps_a_page_without_ending_the_list(fake, query, expected, cursor_left):
    status, page = get_json(fake, f"/v2/spot/bids?{query}")
    assert status == 200
    assert fids(page["data"]) == expected
    assert (page["next_cursor"] is not None) == cursor_left


def test_fixture_without_paging_answers_everything_in_one_page(fake_service_factory):
    fake = fake_service_factory(fixture=FIXTURE, page_size=0)
    assert get_json(fake, "/v2/spot/bids")[1] == {"data": FIXTURE["bids"], "next_cursor": None}


@pytest.mark.parametrize("path, expected", [
    ("/v2/spot/bids?project=proj_a", ["b1", "b2", "b4"]),
    ("/v2/spot/bids?status=%22Allocated%22", ["b2", "b5"]),
    ("/v2/spot/bids?project=proj_b&status=%22Allocated%22", ["b5"]),
    ("/v2/spot/bids?status=%22allocated%22", []),
    ("/v2/spot/bids?name=same", ["b4", "b5"]),
    ("/v2/instances?project=proj_a", ["i1", "i2", "i3"]),
    ("/v2/instances?project=proj_a&bid_fid_in=b1", ["i1", "i3"]),
    ("/v2/instances?project=proj_a&bid_fid_in=b2&bid_fid_in=b1", ["i1", "i2", "i3"]),
    ("/v2/instances?project=proj_a&bid_fid_in=b3", []),
])
def test_paged_filters(fake_service_factory, path, expected):
    fake = fake_service_factory(fixture=FIXTURE, page_size=0)
    status, page = get_json(fake, path)
    assert status == 200
    assert fids(page["data"]) == expected


@pytest.mark.parametrize("path, expected", [
    ("/v2/ssh-keys?project=proj_b", ["key_b"]),
    ("/v2/ssh-keys?project=nope", []),
    ("/v2/projects", ["proj_a", "proj_b"]),
    ("/v2/kubernetes/clusters?project=proj_a", []),
])
def test_plain_lists(fake, path, expected):
    status, records = get_json(fake, path)
    assert status == 200
    assert fids(records) == expected


@pytest.mark.parametrize("path, status, body", [
    ("/v2/ssh-keys", 422,
     {"detail": [{"loc": ["query", "project"], "msg": "Field required", "type": "missing"}]}),
    ("/v2/instances?bid_fid_in=b1", 422,
     {"detail": [{"loc": ["query", "project"], "msg": "Field required", "type": "missing"}]}),
    ("/v2/spot/bids?status=Open", 422,
     {"detail": [{"loc": ["query", "status"], "msg": "Invalid JSON", "type": "json_invalid"}]}),
    ("/v2/spot/bids?next_cursor=%22bogus%22", 422,
     {"detail": [{"loc": ["query", "next_cursor"], "msg": "Invalid cursor", "type": "value_error"}]}),
    ("/v2/spot/bids/nope", 404, {"detail": "Bid not found"}),
    ("/v2/kubernetes/clusters/nope", 404, {"detail": "Cluster not found"}),
    ("//v2/projects", 404, {"detail": "Not Found"}),
    ("/v2/unknown", 404, {"detail": "Not Found"}),
])
def test_refusals_are_json(fake, path, status, body):
    got_status, headers, got_body = fake.request("GET", path)
    assert (got_status, json.loads(got_body)) == (status, body)
    assert headers["Content-Type"] == "application/json"
    unrouted = body == {"detail": "Not Found"}
    assert fake.take_problems() == ([f"no route serves GET {path.split('?')[0]} (404)"] if unrouted else [])


def test_create_then_cancel_changes_state(fake):
    status, headers, body = fake.request("POST", "/v2/spot/bids", NEW_BID)
    assert status == 200
    created = json.loads(body)
    assert created["fid"] and created["status"] == "Open"
    assert created["created_by"] == "tm_me" and created["created_at"] > "2024"
    assert {k: created[k] for k in NEW_BID} == NEW_BID
    assert get_json(fake, f"/v2/spot/bids/{created['fid']}") == (200, created)
    assert fids(get_json(fake, "/v2/spot/bids?name=fresh")[1]["data"]) == [created["fid"]]

    status, _, _ = fake.request("DELETE", f"/v2/spot/bids/{created['fid']}")
    assert status == 200
    status, cancelled = get_json(fake, f"/v2/spot/bids/{created['fid']}")
    assert cancelled["status"] == "Terminated" and cancelled["deactivated_at"] is not None
    assert fake.request("DELETE", "/v2/spot/bids/nope")[0] == 404


def test_a_placed_bid_starts_with_running_instances_when_the_fake_is_told_to(fake_service_factory):
    fake = fake_service_factory(fixture=FIXTURE, start_bids_after=0)
    created = json.loads(fake.request("POST", "/v2/spot/bids", NEW_BID)[2])
    assert created["status"] == "Open"
    # Due at once: the next request sees it started.
    started = get_json(fake, f"/v2/spot/bids/{created['fid']}")[1]
    instances = get_json(fake, f"/v2/instances?project=proj_a&bid_fid_in={created['fid']}&limit=9")[1]["data"]
    assert started["status"] == "Allocated" and started["instances"] == fids(instances)
    assert [(i["name"], i["status"], i["bid"], i["instance_type"], i["region"]) for i in instances] == [
        ("fresh-0", "STATUS_RUNNING", created["fid"], "it_a", "r1"),
        ("fresh-1", "STATUS_RUNNING", created["fid"], "it_a", "r1")]
    assert len({i["ssh_destination"] for i in instances}) == 2


@pytest.mark.parametrize("change, problem", [
    ({"name": None}, {"loc": ["body", "name"], "msg": "Input should be a valid string", "type": "string_type"}),
    ({"instance_quantity": "2"},
     {"loc": ["body", "instance_quantity"], "msg": "Input should be a valid integer", "type": "int_type"}),
    ({"launch_specification": {"volumes": []}},
     {"loc": ["body", "launch_specification", "ssh_keys"], "msg": "Field required", "type": "missing"}),
])
def test_bad_bid_bodies_are_refused_and_change_nothing(fake, change, problem):
    status, _, body = fake.request("POST", "/v2/spot/bids", {**NEW_BID, **change})
    assert (status, json.loads(body)) == (422, {"detail": [problem]})
    assert fids(fake.state()["bids"]) == ["b1", "b2", "b3", "b4", "b5"]


@pytest.mark.parametrize("headers", [{}, {"Authorization": "Bearer wrong"}, {"Authorization": "bearer test-api-key"},
                                     {"Authorization": "test-api-key"}])
def test_wrong_bearer_gets_401_json(fake, headers):
    status, got_headers, body = fake.request("GET", "/v2/projects", headers=headers, authorised=False)
    assert (status, json.loads(body)) == (401, {"detail": "Not authenticated"})
    assert got_headers["Content-Type"] == "application/json"


def test_injected_answer_with_times_then_normal_service(fake):
    fake.inject("/v2/projects", method="GET", status=502, body="bad gateway", content_type="text/plain", times=1)
    status, headers, body = fake.request("GET", "/v2/projects")
    assert (status, headers["Content-Type"], body) == (502, "text/plain", b"bad gateway")
    assert fake.request("GET", "/v2/projects")[0] == 200


def test_injection_matches_query_and_method_only(fake):
    fake.inject("/v2/ssh-keys", query={"project": "proj_b"}, status=500, body_json={"detail": None})
    fake.inject("/v2/spot/bids/*", method="DELETE", status=204, content_type=None)
    assert fake.request("GET", "/v2/ssh-keys?project=proj_a")[0] == 200
    status, headers, body = fake.request("GET", "/v2/ssh-keys?project=proj_b")
    assert (status, body) == (500, b'{"detail":null}')
    status, headers, body = fake.request("DELETE", "/v2/spot/bids/b1")
    assert (status, body) == (204, b"")
    assert "Content-Type" not in headers
    assert fake.state()["bids"][0]["status"] == "Open"


def test_dropped_connection_gets_no_answer(fake):
    fake.inject("/v2/projects", drop=True)
    with pytest.raises(http.client.RemoteDisconnected):
        fake.request("GET", "/v2/projects")


def test_log_records_requests_in_order(fake):
    fake.request("GET", "/v2/instances?project=a+b%26c&bid_fid_in=x&bid_fid_in=y&next_cursor=%22%22")
    fake.request("POST", "/v2/spot/bids", NEW_BID, headers={"User-Agent": "qcli/0.1.0"})
    fake.request("DELETE", "/v2/spot/bids/x%2Fy+z")
    first, second, third = fake.log()
    assert (first["method"], first["path"]) == ("GET", "/v2/instances")
    assert first["query"] == [["project", "a b&c"], ["bid_fid_in", "x"], ["bid_fid_in", "y"], ["next_cursor", '""']]
    assert first["raw_query"] == "project=a+b%26c&bid_fid_in=x&bid_fid_in=y&next_cursor=%22%22"
    assert second["headers"]["user-agent"] == "qcli/0.1.0"
    assert second["headers"]["authorization"] == "Bearer test-api-key"
    assert json.loads(second["body"]) == NEW_BID
    assert (third["method"], third["path"], third["body"]) == ("DELETE", "/v2/spot/bids/x%2Fy+z", "")
    fake.reset_log()
    assert fake.log() == []


def logged(*lines):
    """Log entries for "METHOD /path?query" lines."""
    entries = []
    for line in lines:
        method, target = line.split(" ", 1)
        path, _, raw_query = target.partition("?")
        entries.append({"method": method, "path": path, "raw_query": raw_query})
    return entries


SENT = logged("GET /v2/projects", "GET /v2/instances?project=p1", "GET /v2/ssh-keys", "DELETE /v2/spot/bids/b1")


@pytest.mark.parametrize("expected,holds", [
    (("GET /v2/projects", {"GET /v2/ssh-keys", "GET /v2/instances?project=p1"}, "DELETE /v2/spot/bids/b1"),
     True),
    (("GET /v2/projects", "GET /v2/instances?project=p1", "GET /v2/ssh-keys", "DELETE /v2/spot/bids/b1"),
     True),
    # one extra request, one missing, two swapped outside a group, a group that spans the wrong requests
    (("GET /v2/projects", {"GET /v2/ssh-keys", "GET /v2/instances?project=p1"}), False),
    (("GET /v2/projects", {"GET /v2/ssh-keys", "GET /v2/instances?project=p1"}, "DELETE /v2/spot/bids/b1",
      "GET /v2/projects"), False),
    (("GET /v2/projects", "GET /v2/ssh-keys", "GET /v2/instances?project=p1", "DELETE /v2/spot/bids/b1"),
     False),
    (({"GET /v2/projects", "GET /v2/ssh-keys"}, "GET /v2/instances?project=p1", "DELETE /v2/spot/bids/b1"),
     False),
    # the query and the method are part of the request
    (("GET /v2/projects", {"GET /v2/ssh-keys", "GET /v2/instances?project=p2"}, "DELETE /v2/spot/bids/b1"),
     False),
    (("GET /v2/projects", {"GET /v2/ssh-keys", "GET /v2/instances"}, "DELETE /v2/spot/bids/b1"), False),
    (("GET /v2/projects", {"GET /v2/ssh-keys", "GET /v2/instances?project=p1"}, "GET /v2/spot/bids/b1"),
     False),
    ((), False),
])
def test_expected_requests_must_be_exactly_the_ones_sent(expected, holds):
    assert (requests_mismatch(SENT, expected) is None) == holds


def test_an_expected_request_in_another_form_is_refused():
    with pytest.raises(TypeError, match="string or a set"):
        requests_mismatch(SENT, (["GET /v2/projects"], "GET /v2/instances?project=p1"))


def test_expected_requests_are_checked_against_the_live_log(fake):
    fake.request("GET", "/v2/projects")
    fake.request("GET", "/v2/instances?project=proj_a")
    fake.assert_requests("GET /v2/projects", "GET /v2/instances?project=proj_a")
    with pytest.raises(AssertionError, match=r"sent:\n  GET /v2/projects\n  GET /v2/instances\?project=proj_a$"):
        fake.assert_requests("GET /v2/instances?project=proj_a")


def exchange(connection, path, api_key="test-api-key"):
    connection.request("GET", path, headers={"Authorization": f"Bearer {api_key}"})
    response = connection.getresponse()
    return response.status, response.read()


def test_keep_alive_requests_share_one_counted_connection(fake):
    connection = fake.connection()
    try:
        for path in ("/v2/projects", "/v2/nope", "/v2/spot/bids", "/v2/ssh-keys"):
            exchange(connection, path)
    finally:
        connection.close()
    assert fake.connections() == 1
    assert fake.take_problems() == ["no route serves GET /v2/nope (404)"]
    fake.request("GET", "/v2/projects")
    assert fake.connections() == 2


def test_https_serves_and_keeps_connections(fake_service_factory):
    fake = fake_service_factory(fixture=FIXTURE, tls=True)
    assert fake.url.startswith("https://127.0.0.1:")
    connection = fake.connection()
    try:
        assert exchange(connection, "/v2/projects")[0] == 200
        assert exchange(connection, "/v2/spot/bids?limit=1")[0] == 200
    finally:
        connection.close()
    assert fake.connections() == 1


def test_upsert_moves_state_along(fake):
    fake.upsert("bids", {"fid": "b1", "status": "Allocated", "instances": ["i1"]})
    status, record = get_json(fake, "/v2/spot/bids/b1")
    assert (record["status"], record["instances"], record["name"]) == ("Allocated", ["i1"], "b1")


def test_scheduled_changes_come_with_the_polls_they_follow(fake):
    fake.schedule("/v2/spot/bids/b1", after=2, collection="bids", record={"fid": "b1", "status": "Allocated"})
    fake.schedule("/v2/spot/bids/*", after=1, collection="instances",
                  record={"fid": "i1", "ssh_destination": "203.0.113.1"})
    seen = []
    for _ in range(4):
        seen.append(get_json(fake, "/v2/spot/bids/b1")[1]["status"])
        seen.append(get_json(fake, "/v2/instances?project=proj_a&bid_fid_in=b1")[1]["data"][0]["ssh_destination"])
    assert seen == ["Open", None, "Open", "203.0.113.1", "Allocated", "203.0.113.1", "Allocated", "203.0.113.1"]


def test_a_scheduled_change_never_made_is_a_problem(fake):
    fake.schedule("/v2/spot/bids/b1", after=5, collection="bids", record={"fid": "b1", "status": "Allocated"})
    get_json(fake, "/v2/spot/bids/b1")
    assert fake.take_problems() == ["scheduled change never made: bids b1 after 5 x GET /v2/spot/bids/b1"]


@pytest.mark.parametrize("change, message", [
    ({"path": "/x", "after": -1, "collection": "bids", "record": {"fid": "b"}}, "after"),
    ({"path": "/x", "after": 0, "collection": "nope", "record": {"fid": "b"}}, "unknown collection"),
    ({"path": "/x", "after": 0, "collection": "bids", "record": {}}, "fid"),
])
def test_a_malformed_schedule_is_refused(fake, change, message):
    status, _, body = fake.request("POST", "/_fake/schedule", change, authorised=False)
    assert status == 400 and message in json.loads(body)["detail"]


def logged_soon(fake, polls=200):
    """The logged paths once the first request has arrived (the server logs it in its own thread)."""
    for _ in range(polls):
        if paths := [entry["path"] for entry in fake.log()]:
            return paths
        time.sleep(0.01)
    return []


def test_hung_request_never_answers_and_does_not_block_the_stop(fake_service_factory):
    fake = fake_service_factory()
    fake.inject("/v2/projects", hang=True)
    host, port = fake.url.removeprefix("http://").split(":")
    with socket.create_connection((host, int(port)), timeout=10) as client:
        client.sendall(b"GET /v2/projects HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer test-api-key\r\n\r\n")
        assert logged_soon(fake) == ["/v2/projects"]
        fake.stop()
        assert fake.exit_status == 0
        assert client.recv(1024) == b""


def test_the_fake_stops_once_its_starter_is_gone(fake_service_factory):
    """A test process that dies without stopping its fake closes the fake's stdin, and nothing else:
    the fake must end then, rather than outlive the run holding its port and output pipes."""
    fake = fake_service_factory()
    process = fake._process
    process.stdin.close()
    assert process.wait(timeout=30) == 0
    with pytest.raises(OSError):
        socket.create_connection(tuple(fake.url.removeprefix("http://").rsplit(":", 1)), timeout=5).close()


def send_held(fake, path):
    """A raw connection that has sent GET `path`, once the fake has logged it."""
    host, port = fake.url.removeprefix("http://").split(":")
    client = socket.create_connection((host, int(port)), timeout=10)
    client.sendall(f"GET {path} HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer test-api-key\r\n\r\n".encode())
    assert logged_soon(fake) == [path]
    return client


AFTER_PROJECT_B = {"path": "/v2/ssh-keys", "query": {"project": "proj_b"}}


def test_an_answer_after_a_request_goes_out_once_that_request_has_come_in(fake_service_factory):
    fake = fake_service_factory(fixture=FIXTURE)
    fake.inject("/v2/projects", status=502, body="late", content_type="text/plain", after_request=AFTER_PROJECT_B)
    with send_held(fake, "/v2/projects") as client:
        assert fake.request("GET", "/v2/ssh-keys?project=proj_a")[0] == 200  # not the one awaited
        assert fake.request("GET", "/v2/ssh-keys?project=proj_b")[0] == 200
        answer = client.recv(1024)
    assert answer.startswith(b"HTTP/1.1 502 Bad Gateway\r\n") and answer.endswith(b"\r\n\r\nlate")


def test_an_answer_whose_request_never_comes_is_not_sent(fake_service_factory):
    fake = fake_service_factory(fixture=FIXTURE)
    fake.inject("/v2/projects", status=502, after_request=AFTER_PROJECT_B)
    with send_held(fake, "/v2/projects") as client:
        assert fake.request("GET", "/v2/ssh-keys?project=proj_a")[0] == 200
        fake.stop()
        assert fake.exit_status == 0
        assert client.recv(1024) == b""


@pytest.mark.parametrize("after, message", [
    ("/v2/ssh-keys", "after_request: an object with a path"),
    ({"path": "/v2/ssh-keys", "status": 500}, "after_request: path, method and query only"),
    ({"path": "/v2/ssh-keys", "query": ["project"]}, "after_request: query is an object of parameter values"),
])
def test_a_malformed_after_request_is_refused(fake, after, message):
    status, _, body = fake.request("POST", "/_fake/inject", {"path": "/v2/projects", "after_request": after},
                                   authorised=False)
    assert (status, json.loads(body)) == (400, {"detail": message})


def problems_at_stop(cause):
    """What the fixture's teardown would fail a test with after `cause` ran against a fresh fake."""
    with FakeService(fixture=FIXTURE) as fake:
        cause(fake)
    return fake.problems_at_stop


@pytest.mark.parametrize("cause, expected", [
    (lambda fake: fake.request("GET", "/v2/projcts"), ["no route serves GET /v2/projcts (404)"]),
    (lambda fake: fake.request("PUT", "/v2/projects"), ["no route serves PUT /v2/projects (405)"]),
    (lambda fake: fake.inject("/v2/spot/bids", method="DELETE", query={"project": "p"}, status=500),
     ["injection never matched: DELETE /v2/spot/bids project=p"]),
    (lambda fake: (fake.inject("/v2/projects", status=502, times=1), fake.clear_injections()),
     ["injection never matched: * /v2/projects"]),
    (lambda fake: (fake.inject("/v2/projects", status=502, times=1), fake.request("GET", "/v2/projects")), []),
])
def test_what_the_test_did_not_mean_is_reported_at_the_stop(cause, expected):
    assert problems_at_stop(cause) == expected


def test_the_fixture_fails_the_test_that_sent_an_unrouted_request(pytester):
    pytester.makepyfile("""
        pytest_plugins = ["fake_service.pytest_plugin"]

        def test_unrouted(fake_service):
            assert fake_service.request("GET", "/v2/projcts")[0] == 404

        def test_routed(fake_service):
            assert fake_service.request("GET", "/v2/projects")[0] == 200
    """)
    result = pytester.runpytest_inprocess("-p", "no:cacheprovider")
    result.assert_outcomes(passed=2, errors=1)
    result.stdout.fnmatch_lines(["*ERROR at teardown of test_unrouted*", "*no route serves GET /v2/projcts (404)*"])


def test_a_fault_of_the_fake_is_a_500_and_a_problem(fake_service_factory):
    fake = fake_service_factory(fixture={"bids": [5]})
    assert fake.request("GET", "/v2/spot/bids")[0] == 500
    [problem] = fake.take_problems()
    assert problem.startswith("the fake raised on GET /v2/spot/bids: Traceback")
    assert "AttributeError" in problem


def wait_for_aborted(fake, count, polls=500):
    for _ in range(polls):
        if len(aborted := fake.aborted()) >= count:
            return aborted
        time.sleep(0.01)
    return fake.aborted()


@pytest.mark.parametrize("rule", [{"latency_ms": 60_000, "times": 1}, {"hang": True, "times": 1}])
def test_a_client_closing_a_held_request_is_counted_as_aborted(fake, rule):
    fake.inject("/v2/projects", **rule)
    connection = fake.connection()
    connection.request("GET", "/v2/projects?x=1", headers={"Authorization": "Bearer test-api-key"})
    assert logged_soon(fake) == ["/v2/projects"]
    connection.close()
    assert wait_for_aborted(fake, 1) == [{"method": "GET", "path": "/v2/projects", "raw_query": "x=1"}]
    assert fake.request("GET", "/v2/projects")[0] == 200
    assert fake.aborted() == [{"method": "GET", "path": "/v2/projects", "raw_query": "x=1"}]
