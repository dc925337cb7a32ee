"""`instance list-types` against the fake service: the join, natural order, regions and JSON."""

import json

from conftest import clean_env, run_qcli
from records import auction, instance_type

pytest_plugins = ["fake_service.pytest_plugin"]

FIXTURE = {
    "instance_types": [instance_type("it10", "10xa100", gpus=10),
                       instance_type("it2", "2xa100", gpus=8, gpu_memory_gb=80, ram_gb=1800,
                                     gpu_type="H100")],
    "availability": [auction("a1", "it10", "us-east1", capacity=3, price="20.00", win=None),
                     auction("a2", "it2", "us-west1-b", capacity=12, price="2.10", win="1.95"),
                     auction("a3", "it2", "eu-west1", capacity=2, price="2.35", win=None),
                     auction("a4", "it-gone", "eu-west1")],
}


def qcli(fake, *words):
    return run_qcli(["qcli", "instance", "list-types", *words], env=clean_env(**fake.api_env()))


BOTH = {"GET /v2/instance-types", "GET /v2/spot/availability"}


def test_table_in_natural_order_with_a_total(fake_service_factory):
    fake = fake_service_factory(fixture=FIXTURE)
    out = qcli(fake)
    assert (out.status, out.stderr) == (0, b"")
    fake.assert_requests(BOTH)
    assert out.stdout.decode() == (
        "Fetching instance types...\n"
        "╭─────────┬──────┬──────────┬────────────┬──────────┬────────────┬───────────╮\n"
        "│ Name    │ FID  │ GPUs     │ Region     │ Capacity │ Spot Price │ Win Price │\n"
        "├─────────┼──────┼──────────┼────────────┼──────────┼────────────┼───────────┤\n"
        "│ 2xa100  │ it2  │ 8x H100  │ eu-west1   │ 2        │ 2.35/hr    │ -         │\n"
        "│ 2xa100  │ it2  │ 8x H100  │ us-west1-b │ 12       │ 2.10/hr    │ 1.95/hr   │\n"
        "│ 10xa100 │ it10 │ 10x A100 │ us-east1   │ 3        │ 20.00/hr   │ -         │\n"
        "╰─────────┴──────┴──────────┴────────────┴──────────┴────────────┴───────────╯\n"
        "\n"
        "Total: 3 entries\n")


def test_verbose_shows_gpu_and_memory_columns(fake_service_factory):
    fake = fake_service_factory(fixture=FIXTURE)
    out = qcli(fake, "--verbose", "--region", "us-west1-b")
    # The region is chosen here, not asked of the service.
    fake.assert_requests(BOTH)
    lines = out.stdout.decode().splitlines()
    assert lines[2] == ("│ Name   │ FID │ GPU Type │ GPU Count │ GPU Mem │ RAM    │ Region     │"
                        " Capacity │ Spot Price │ Win Price │")
    assert lines[4] == ("│ 2xa100 │ it2 │ H100     │ 8         │ 80GB    │ 1800GB │ us-west1-b │"
                        " 12       │ 2.10/hr    │ 1.95/hr   │")
    assert lines[-1] == "Total: 1 entries"


def test_unknown_region_prints_a_message_even_with_json(fake_service_factory):
    fake = fake_service_factory(fixture=FIXTURE)
    for words in ((), ("--json",)):
        out = qcli(fake, "--region", "mars-1", *words)
        assert (out.status, out.stdout.decode()) == (
            0, "Fetching instance types...\nNo instance types available in region 'mars-1'\n")


def test_json_keeps_the_service_order_and_skips_unknown_types(fake_service_factory):
    fake = fake_service_factory(fixture=FIXTURE)
    out = qcli(fake, "--json", "--verbose")
    fake.assert_requests(BOTH)
    first, document = out.stdout.decode().split("\n", 1)
    assert first == "Fetching instance types..."
    entries = json.loads(document)
    assert [(e["name"], e["region"]) for e in entries] == [
        ("10xa100", "us-east1"), ("2xa100", "us-west1-b"), ("2xa100", "eu-west1")]
    assert entries[0] == {"capacity": 3, "fid": "it10", "gpu_count": 10, "gpu_memory_gb": 80,
                          "gpu_type": "A100", "name": "10xa100", "ram_gb": 1024,
                          "region": "us-east1", "spot_price": "20.00", "win_price": None}


def test_only_unknown_types_give_a_header_only_table_and_an_empty_array(fake_service_factory):
    fake = fake_service_factory(fixture={"instance_types": [],
                                         "availability": [auction("a4", "it-gone", "eu-west1")]})
    table = qcli(fake).stdout.decode()
    assert table.splitlines()[2] == (
        "│ Name │ FID │ GPUs │ Region │ Capacity │ Spot Price │ Win Price │")
    assert table.splitlines()[4].startswith("╰") and table.endswith("\nTotal: 0 entries\n")
    assert qcli(fake, "--json").stdout.decode() == "Fetching instance types...\n[]\n"


def test_either_request_failing_fails_the_command(fake_service_factory):
    fake = fake_service_factory(fixture=FIXTURE)
    fake.inject("/v2/spot/availability", status=500, body_json={"detail": "boom"},
                content_type="application/json")
    out = qcli(fake)
    assert out.exception_args == [
        'ResponseError(ResponseContent { status: 500, content: "{\\"detail\\":\\"boom\\"}", '
        'entity: Some(UnknownValue(Object {"detail": String("boom")})) })']
