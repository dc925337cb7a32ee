"""Requests awaited together: when one fails, the others' transfers are aborted and the command ends."""

import time

from conftest import clean_env, run_qcli
from records import cluster, project

pytest_plugins = ["fake_service.pytest_plugin"]

FIXTURE = {
    "projects": [project("p1", "alpha"), project("p2", "beta"), project("p3", "gamma")],
    "clusters": [cluster("c1", "one", "p1", "Available", "2023-02-01T08:00:00Z")],
}
SLOW_MS = 30_000
# The failure comes late enough for the slow requests to have arrived (they need new connections).
FAILURE_MS = 1_000
# Far below the slow answers' latency: the command must not wait for them.
PROMPT_SECONDS = 10


def aborted_soon(fake, count, polls=500):
    """The aborted requests once `count` are reported (the fake notices a close in its own thread)."""
    for _ in range(polls):
        if len(aborted := fake.aborted()) >= count:
            break
        time.sleep(0.01)
    return sorted(entry["raw_query"] for entry in fake.aborted())


def test_a_failing_project_aborts_the_slow_ones_and_the_command_ends_promptly(fake_service_factory):
    fake = fake_service_factory(fixture=FIXTURE)
    for slow in ("p1", "p3"):
        fake.inject("/v2/kubernetes/clusters", query={"project": slow}, latency_ms=SLOW_MS)
    fake.inject("/v2/kubernetes/clusters", query={"project": "p2"}, latency_ms=FAILURE_MS, status=500,
                body="p2 broke", content_type="text/plain")
    started = time.monotonic()
    out = run_qcli(["qcli", "k8s", "list"], env=clean_env(**fake.api_env()), timeout=SLOW_MS / 1000 * 2)
    elapsed = time.monotonic() - started
    assert out.exception_args == [
        'ResponseError(ResponseContent { status: 500, content: "p2 broke", entity: None })']
    assert elapsed < PROMPT_SECONDS
    assert aborted_soon(fake, 2) == ["project=p1", "project=p3"]
