"""`k8s list` against the fake service: clusters of all projects, active instances, order, JSON."""

import json

from conftest import clean_env, run_qcli
from records import ago, cluster, instance, project

pytest_plugins = ["fake_service.pytest_plugin"]

G, Y, RESET = "\x1b[32m", "\x1b[33m", "\x1b[0m"

def fixture():
    """Built at each test: ages are measured from when the test runs, not from collection."""
    return {
        "projects": [project("p1", "alpha"), project("p2", "beta"), project("p3", "gamma")],
        "clusters": [
            cluster("c1", "old", "p1", "Available", ago(days=9), instances=["i1", "i2", "i9"]),
            cluster("c2", "new", "p2", "Available", ago(days=1, hours=5), instances=["i3"]),
            cluster("c3", "wait", "p2", "Pending", ago(days=0, hours=2, minutes=7)),
            cluster("c4", "gone", "p1", "Terminated", ago(days=20)),
        ],
        "instances": [instance("i1", "p1"), instance("i2", "p1", status="STATUS_TERMINATED"),
                      instance("i3", "p2", status="STATUS_STARTING"), instance("i4", "p3")],
    }


REQUESTS = ("GET /v2/projects", {f"GET /v2/kubernetes/clusters?project=p{i}" for i in (1, 2, 3)},
            {"GET /v2/instances?project=p1", "GET /v2/instances?project=p2"})


def qcli(fake, *words):
    return run_qcli(["qcli", "k8s", "list", *words], env=clean_env(**fake.api_env()))


def test_clusters_table_with_active_counts_and_total(fake_service_factory):
    fake = fake_service_factory(fixture=fixture())
    out = qcli(fake)
    assert (out.status, out.stderr) == (0, b"")
    assert out.stdout.decode() == (
        "Fetching clusters...\n"
        "╭──────┬─────────┬────────┬───────────┬────────┬───────────╮\n"
        "│ Name │ Project │ Region │ Status    │ Active │ Age       │\n"
        "├──────┼─────────┼────────┼───────────┼────────┼───────────┤\n"
        f"│ new  │ beta    │ r1     │ {G}Available{RESET} │ 1      │ 1d 5h ago │\n"
        f"│ old  │ alpha   │ r1     │ {G}Available{RESET} │ 1      │ 9d 0h ago │\n"
        f"│ wait │ beta    │ r1     │ {Y}Pending{RESET}   │ 0      │ 2h 7m ago │\n"
        "╰──────┴─────────┴────────┴───────────┴────────┴───────────╯\n"
        "\n"
        "Total: 3 cluster(s)\n")
    # Instances are asked for only in projects that have clusters, after every cluster request.
    fake.assert_requests(*REQUESTS)


def test_all_includes_terminated_last_and_json_has_every_member(fake_service_factory):
    fake = fake_service_factory(fixture=fixture())
    out = qcli(fake, "--all", "--json")
    fake.assert_requests(*REQUESTS)
    first, document = out.stdout.decode().split("\n", 1)
    assert first == "Fetching clusters..."
    clusters = json.loads(document)["clusters"]
    assert [c["name"] for c in clusters] == ["new", "old", "wait", "gone"]
    assert clusters[1]["active_instances"] == 1 and clusters[1]["project_name"] == "alpha"


def test_only_terminated_clusters_or_no_projects(fake_service_factory):
    only_gone = {"projects": [project("p1")], "clusters": [cluster("c4", "gone", "p1", "Terminated")]}
    out = qcli(fake_service_factory(fixture=only_gone))
    assert out.stdout.decode() == ("Fetching clusters...\n"
                                   "No active clusters found. Use --all to show all clusters.\n")
    empty = fake_service_factory(fixture={"projects": []})
    assert qcli(empty, "--all").stdout.decode() == "Fetching clusters...\nNo clusters found.\n"
    assert qcli(empty, "--json").stdout.decode() == 'Fetching clusters...\n{\n  "clusters": []\n}\n'


def test_one_failing_project_fails_the_listing(fake_service_factory):
    fake = fake_service_factory(fixture=fixture())
    fake.inject("/v2/kubernetes/clusters", query={"project": "p3"}, status=403,
                body_json={"detail": "forbidden"}, content_type="application/json")
    out = qcli(fake)
    assert out.stdout == b"Fetching clusters...\n"
    assert out.exception_args == [
        'ResponseError(ResponseContent { status: 403, content: "{\\"detail\\":\\"forbidden\\"}", '
        'entity: Some(Status422(HttpValidationError { detail: None })) })'] or \
        out.exception_args[0].startswith("ResponseError(ResponseContent { status: 403")
