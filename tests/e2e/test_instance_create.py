"""`instance create` against the fake service: the steps and their lines, the validation against the
spot market, the SSH keys, the dry run, the bid sent and shown, and the wait for its instances."""

import json
import re
import sys
from pathlib import Path

import pexpect
import pytest

from conftest import HOST, clean_env, run_qcli
from pasted_lines import SHELLS, pasted_everywhere
from records import instance

pytest_plugins = ["fake_service.pytest_plugin"]

FIXTURE = json.loads((Path(__file__).parent / "fixtures" / "instance_create.json").read_text())
LAPTOP_KEY = next(k for k in FIXTURE["ssh_keys"] if k["fid"] == "sshkey_laptop")["public_key"]
Y, R = "\x1b[33m", "\x1b[0m"
FIRST_LINES = ("Using project: ml (proj_ml)\n"
               "Including required SSH key(s): ops\n"
               "Using SSH key: laptop (matched local key)\n")
SETUP = ("GET /v2/projects", "GET /v2/ssh-keys?project=proj_ml")
MARKET = {"GET /v2/instance-types", "GET /v2/spot/availability"}


def fixture(ssh_keys=None, **auctions):
    """The instance_create fixture, with other SSH keys or some availability records changed."""
    data = json.loads(json.dumps(FIXTURE))
    if ssh_keys is not None:
        data["ssh_keys"] = ssh_keys
    for record in data["availability"]:
        record.update(auctions.get(record["fid"], {}))
    return data


@pytest.fixture
def home(tmp_path):
    """A home directory whose ~/.ssh/id_ed25519.pub is the fixture's laptop key (another comment)."""
    (tmp_path / ".ssh").mkdir()
    (tmp_path / ".ssh" / "id_ed25519.pub").write_text(LAPTOP_KEY.rsplit(" ", 1)[0] + " me@desk\n")
    return tmp_path


def create(fake, home, *words):
    env = clean_env(**fake.api_env(), HOME=str(home))
    return run_qcli(["qcli", "instance", "create", *words], env=env)


def posted_bodies(fake):
    return [r["body"] for r in fake.log() if r["method"] == "POST"]


def test_dry_run_shows_the_bid_and_market_and_warns_without_posting(fake_service_factory, home):
    fake = fake_service_factory(fixture=fixture())
    out = create(fake, home, "-i", "A100-80GB.SXM.8X", "-r", "us-central1-a", "-m", "2",
                 "--k8s", "train", "--dry-run", "--json")
    assert (out.status, out.stderr, out.exception) == (0, b"", None)
    text = out.stdout.decode()
    name = re.search(r"  Name:           (.*)\n", text).group(1)
    assert re.fullmatch(r"qcli-\d{8}-\d{6}", name)
    assert text == (
        FIRST_LINES +
        "Using K8s cluster: train (clust_train)\n"
        "\n"
        "Validating...\n"
        "\n"
        "Dry run - would create bid:\n"
        f"  Name:           {name}\n"
        "  Project:        ml (proj_ml)\n"
        "  Instance Type:  a100-80gb.sxm.8x (it_a100x8)\n"
        "  Region:         us-central1-a\n"
        "  Max Price:      $2.00/hr\n"
        "  Num Instances:  1\n"
        "  K8s Cluster:    clust_train\n"
        "\n"
        "Spot Market:\n"
        "  Capacity:   4 instances\n"
        "  Spot Price: 2.50/hr\n"
        "  Win Price:  2.10/hr\n"
        "\n"
        f"{Y}Warning: Max price $2.00/hr is below spot price 2.50/hr{R}\n"
        "\n"
        "Configuration valid. No bid created (dry run).\n")
    fake.assert_requests(*SETUP, "GET /v2/kubernetes/clusters?project=proj_ml", MARKET)


# The warning needs a spot price that is a plain number above the maximum (here 2).
@pytest.mark.parametrize("spot, warned", [
    ("2.5", True), ("1e1", True), ("2.00", False), ("1.99", False), ("$3.00", False),
    ("market", False),
])
def test_price_warning_only_for_a_numeric_spot_price_above_the_maximum(fake_service_factory, home,
                                                                      spot, warned):
    fake = fake_service_factory(fixture=fixture(auc_2={"last_instance_price": spot}))
    out = create(fake, home, "-i", "it_a100x8", "-r", "eu-west-1", "-m", "$2", "-n", "x",
                 "--dry-run")
    market = out.stdout.decode().split("Spot Market:\n", 1)[1]
    warning = f"\n{Y}Warning: Max price $2.00/hr is below spot price {spot}/hr{R}\n" if warned else ""
    # auc_2 has no win price: its line is left out.
    assert market == (f"  Capacity:   2 instances\n  Spot Price: {spot}/hr\n{warning}"
                      "\nConfiguration valid. No bid created (dry run).\n")
    assert posted_bodies(fake) == []


def test_created_bid_as_json_posts_the_body_and_does_not_wait(fake_service_factory, home):
    fake = fake_service_factory(fixture=fixture())
    out = create(fake, home, "-i", "8xh100", "-r", "asia-east-1", "-m", "2", "-N", "2",
                 "-n", 'run "7"', "--json", "--wait")
    assert (out.status, out.stderr, out.exception) == (0, b"", None)
    head, document = out.stdout.decode().split("Creating bid 'run \"7\"'...\n")
    assert head == FIRST_LINES + "\nValidating...\n\n"
    created = fake.state()["bids"][0]
    assert document == json.dumps({"bid": {
        "created_at": created["created_at"], "fid": "bid_fake0001", "instance_quantity": 2,
        "instance_type": "it_h100x8", "limit_price": "$2.00", "name": 'run "7"',
        "project": "proj_ml", "region": "asia-east-1", "status": "Open"}}, indent=2) + "\n"
    assert posted_bodies(fake) == [
        '{"project":"proj_ml","region":"asia-east-1","instance_type":"it_h100x8",'
        '"limit_price":"$2.00","instance_quantity":2,"name":"run \\"7\\"",'
        '"launch_specification":{"volumes":[],"ssh_keys":["sshkey_ops","sshkey_laptop"]}}']
    # --json never waits: nothing after the POST.
    fake.assert_requests(*SETUP, MARKET, "POST /v2/spot/bids")


def test_created_bid_block_with_a_cluster_and_the_hints(fake_service_factory, home):
    fake = fake_service_factory(fixture=fixture())
    out = create(fake, home, "-i", "a100-80gb.sxm.8x", "-r", "us-central1-a", "-m", "12.5",
                 "-n", "web", "--k8s", "clust_train")
    assert (out.status, out.stderr, out.exception) == (0, b"", None)
    assert out.stdout.decode().split("Validating...\n", 1)[1] == (
        "\n"
        "Creating bid 'web'...\n"
        "\n"
        "Bid created successfully!\n"
        "  Name:   web\n"
        "  FID:    bid_fake0001\n"
        "  Status: Open\n"
        "\n"
        "Use 'qcli instance info web' to check status.\n"
        "Use 'qcli ssh web' to connect once running.\n")
    assert posted_bodies(fake) == [
        '{"project":"proj_ml","region":"us-central1-a","instance_type":"it_a100x8",'
        '"limit_price":"$12.50","instance_quantity":1,"name":"web",'
        '"launch_specification":{"volumes":[],"ssh_keys":["sshkey_ops","sshkey_laptop"],'
        '"kubernetes_cluster":"clust_train"}}']
    # A cluster FID is fetched directly, not looked up among the project's clusters.
    fake.assert_requests(*SETUP, "GET /v2/kubernetes/clusters/clust_train", MARKET, "POST /v2/spot/bids")


VALIDATION_FAILURES = [
    ("a100", "us-central1-a",
     "Unknown instance type 'a100'. Valid types: a100-80gb.sxm.8x, h100-80gb.sxm.8x, l40s, v100.1x"),
    ("h100.8x", "us-central1-a",
     "Instance type 'h100.8x' is not available in region 'us-central1-a'. "
     "Available: eu-west-1, asia-east-1"),
    ("it_a100x8", "US-CENTRAL1-A",
     "Instance type 'it_a100x8' is not available in region 'US-CENTRAL1-A'. "
     "Available: us-central1-a, eu-west-1"),
    ("V100.1x", "us-central1-a", "Instance type 'V100.1x' is not available in any region"),
    ("L40S", "us-central1-a", "Ambiguous instance type 'L40S'. Did you mean: l40s?"),
    ("8x", "eu-west-1",
     "Ambiguous instance type '8x'. Did you mean: a100-80gb.sxm.8x, h100-80gb.sxm.8x?"),
]


@pytest.mark.parametrize("type_text, region, message", VALIDATION_FAILURES)
def test_validation_refuses_without_posting(fake_service_factory, home, type_text, region, message):
    fake = fake_service_factory(fixture=fixture())
    out = create(fake, home, "-i", type_text, "-r", region, "-m", "5", "-n", "x")
    assert (out.exception, out.exception_args) == ("RuntimeError", [message])
    assert out.stdout.decode() == FIRST_LINES + "\nValidating...\n"
    fake.assert_requests(*SETUP, MARKET)


def test_gpu_spec_naming_types_offered_elsewhere_takes_the_one_offered_here(fake_service_factory,
                                                                          home):
    fake = fake_service_factory(fixture=fixture())
    out = create(fake, home, "-i", "8x", "-r", "us-central1-a", "-m", "5", "-n", "x", "--dry-run")
    assert "  Instance Type:  a100-80gb.sxm.8x (it_a100x8)\n" in out.stdout.decode()


def key(fid, name, public_key, required=False):
    return {"fid": fid, "name": name, "project": "proj_ml", "public_key": public_key,
            "created_at": "2024-01-05T09:00:00Z", "required": required}


OPS = key("sshkey_ops", "ops", "ssh-rsa AAAAB3opsops ops@corp", True)
AUDIT = key("sshkey_audit", "audit", "ssh-rsa AAAAB3auditaudit", True)
LOCAL_REQUIRED = key("sshkey_me", "me", LAPTOP_KEY, True)
OTHER = key("sshkey_other", "other", "ssh-ed25519 AAAAC3other")

# (project keys, lines after the project's, the command's error or None for a dry run that ends)
KEY_CASES = [
    pytest.param([LOCAL_REQUIRED], "Including required SSH key(s): me\n", None,
                 id="the local key is the required one"),
    pytest.param([OPS, AUDIT], "Including required SSH key(s): ops, audit\n", None,
                 id="all required, no local match"),
    pytest.param([OPS, OTHER], "Including required SSH key(s): ops\n",
                 "Failed to get user selection", id="prompt without a terminal"),
    pytest.param([], "", "No SSH keys found for project 'ml'. Please add SSH keys before "
                 "creating instances.", id="no keys"),
]


@pytest.mark.parametrize("keys, lines, error", KEY_CASES)
def test_ssh_keys_without_a_prompt(fake_service_factory, home, keys, lines, error):
    fake = fake_service_factory(fixture=fixture(ssh_keys=keys))
    out = create(fake, home, "-i", "it_a100x8", "-r", "us-central1-a", "-m", "5", "-n", "x",
                 "--dry-run")
    head = "Using project: ml (proj_ml)\n" + lines
    if error is None:
        assert out.stdout.decode().startswith(head + "\nValidating...\n")
        assert out.exception is None
    else:
        assert (out.stdout.decode(), out.exception_args) == (head, [error])
        fake.assert_requests(*SETUP)


def spawn_on_terminal(fake, home, *words, outcome="/dev/null"):
    env = clean_env(**fake.api_env(), HOME=str(home), QCLI_TEST_OUTCOME=str(outcome), TERM="xterm")
    argv = json.dumps(["qcli", "instance", "create", *words])
    return pexpect.spawn(sys.executable, ["-c", HOST, argv], env=env, encoding="utf-8",
                         dimensions=(40, 200), timeout=15)


@pytest.mark.parametrize("keys, chosen_fids", [
    (" \x1b[B \r", ["sshkey_ops", "sshkey_laptop", "sshkey_ci"]),
    ("\x1b[B \r", ["sshkey_ops", "sshkey_ci"]),
])
def test_keys_chosen_at_the_multi_select_follow_the_required_one(fake_service_factory, tmp_path,
                                                                 keys, chosen_fids):
    fake = fake_service_factory(fixture=fixture())
    child = spawn_on_terminal(fake, tmp_path, "-i", "it_a100x8", "-r", "us-central1-a", "-m", "5",
                              "-n", "x", "--json")
    child.expect_exact("Select SSH key(s) to authorize:")
    child.expect_exact("> [ ] laptop (ssh-ed25519)")
    child.expect_exact("  [ ] ci (ecdsa-sha2-nistp256)")
    child.send(keys)
    names = {"sshkey_laptop": "laptop", "sshkey_ci": "ci"}
    chosen = [names[fid] for fid in chosen_fids[1:]]
    child.expect_exact("No local SSH key matched platform keys.")
    child.expect_exact(f"Using SSH key(s): {', '.join(chosen)}")
    child.expect(pexpect.EOF)
    child.close()
    assert child.exitstatus == 0
    sent = json.loads(posted_bodies(fake)[0])
    assert sent["launch_specification"]["ssh_keys"] == chosen_fids


# Enter with nothing chosen, and Ctrl+C, which reaches the prompt as a key rather than a signal.
@pytest.mark.parametrize("key, message", [
    ("\r", "At least one SSH key must be selected"),
    ("\x03", "Failed to get user selection"),
])
def test_no_choice_at_the_multi_select_fails_before_validation(fake_service_factory, tmp_path, key,
                                                               message):
    fake = fake_service_factory(fixture=fixture())
    outcome = tmp_path / "outcome.json"
    child = spawn_on_terminal(fake, tmp_path, "-i", "it_a100x8", "-r", "us-central1-a", "-m", "5",
                              outcome=outcome)
    child.expect_exact("> [ ] laptop (ssh-ed25519)")
    child.send(key)
    child.expect(pexpect.EOF)
    child.close()
    assert child.exitstatus == 0
    assert json.loads(outcome.read_text()) == {"exception": "RuntimeError", "args": [message]}
    fake.assert_requests(*SETUP)


def test_wait_follows_the_bid_until_its_instance_runs(fake_service_factory, home):
    fake = fake_service_factory(fixture=fixture())
    bid_path = "/v2/spot/bids/bid_fake0001"
    booting = instance("inst_1", project="proj_ml", bid_fid="bid_fake0001", ssh_destination=None)
    fake.schedule(bid_path, after=1, collection="instances", record=booting)
    fake.schedule(bid_path, after=2, collection="bids",
                  record={"fid": "bid_fake0001", "status": "Allocated", "instances": ["inst_1"]})
    fake.schedule(bid_path, after=2, collection="instances",
                  record={"fid": "inst_1", "ssh_destination": "203.0.113.7"})
    out = create(fake, home, "-i", "it_a100x8", "-r", "us-central1-a", "-m", "5", "-n", "train",
                 "--watch")
    assert (out.status, out.exception) == (0, None)
    text = out.stdout.decode()
    assert text.split("  Status: Open\n\n", 1)[1].startswith(
        "Waiting for instance(s) to start... (press Ctrl+C to cancel)\n")
    statuses = re.findall(r"\r\x1b\[K. \[\d\d:\d\d\] ([^\r\n]*)", text)
    assert statuses == ["Open | Instances: 0/1", "Open | Instances: 0/1 (1 provisioning)",
                        "Allocated | Instances: 1/1"]
    assert text.endswith("\n\nAll 1 instance(s) are now running!\nUse 'qcli ssh train' to connect.\n")
    poll = (f"GET {bid_path}", "GET /v2/instances?project=proj_ml&bid_fid_in=bid_fake0001")
    fake.assert_requests(*SETUP, MARKET, "POST /v2/spot/bids", *poll * 3)


def test_wait_ends_once_a_fake_that_starts_bids_has_started_them(fake_service_factory, home):
    fake = fake_service_factory(fixture=fixture(), start_bids_after=0)
    out = create(fake, home, "-i", "it_a100x8", "-r", "us-central1-a", "-m", "5", "-N", "2",
                 "-n", "pair", "--wait")
    assert (out.status, out.exception) == (0, None)
    assert out.stdout.decode().endswith(
        "Allocated | Instances: 2/2\n\nAll 2 instance(s) are now running!\n"
        "Use 'qcli ssh pair' to connect.\n")


# Bid names that a shell would run, expand or split in the hints' commands; how the hints show them.
@pytest.mark.parametrize("name, shown", [
    ("pair", "pair"),
    ("x;touch${IFS}y", "'x;touch${IFS}y'"),
    ("$(touch y)", "'$(touch y)'"),
    ("it's *", "'it'\\''s *'"),
    ("=ls", "'=ls'"),
])
@pytest.mark.parametrize("wait", [False, True])
def test_the_hints_name_the_bid_as_one_word_to_every_shell(fake_service_factory, home, tmp_path,
                                                           name, shown, wait):
    fake = fake_service_factory(fixture=fixture(), start_bids_after=0)
    out = create(fake, home, "-i", "it_a100x8", "-r", "us-central1-a", "-m", "5", "-n", name,
                 *(["--wait"] if wait else []))
    assert (out.status, out.exception) == (0, None), out
    hints = [(f"qcli instance info {shown}", ["qcli", "instance", "info", name]),
             (f"qcli ssh {shown}", ["qcli", "ssh", name])][1 if wait else 0:]
    assert re.findall(r"Use '(qcli [^\n]*)' to", out.stdout.decode()) == [c for c, _ in hints]
    for i, (command, words) in enumerate(hints):
        pastes = pasted_everywhere(command, tmp_path / str(i))
        assert pastes == {shell: (words, []) for shell in SHELLS}


def test_wait_over_a_terminated_bid_fails(fake_service_factory, home):
    fake = fake_service_factory(fixture=fixture())
    fake.schedule("/v2/spot/bids/bid_fake0001", after=0, collection="bids",
                  record={"fid": "bid_fake0001", "status": "Terminated"})
    out = create(fake, home, "-i", "it_a100x8", "-r", "us-central1-a", "-m", "5", "-n", "t",
                 "--wait")
    assert out.exception_args == ["Bid terminated - unable to start instances"]
    assert out.stdout.decode().endswith("Terminated | Instances: 0/1\n")


@pytest.mark.parametrize("words, value, option, reason", [
    (["-m", "nan"], "nan", "--max-price-per-hour <MAX_PRICE_PER_HOUR>", "price must be a finite number of at least 0"),
    (["-m", "inf"], "inf", "--max-price-per-hour <MAX_PRICE_PER_HOUR>", "price must be a finite number of at least 0"),
    (["-m", "1e309"], "1e309", "--max-price-per-hour <MAX_PRICE_PER_HOUR>", "price must be a finite number of at least 0"),
    (["-m=-1"], "-1", "--max-price-per-hour <MAX_PRICE_PER_HOUR>", "price must be a finite number of at least 0"),
    (["-m", "2", "-N", "0"], "0", "--num-instances <NUM_INSTANCES>", "0 is not in 1..=2147483647"),
    (["-m", "2", "-N=-5"], "-5", "--num-instances <NUM_INSTANCES>", "-5 is not in 1..=2147483647"),
    (["-m", "2", "-N=2147483648"], "2147483648", "--num-instances <NUM_INSTANCES>",
     "2147483648 is not in 1..=2147483647"),
])
def test_a_price_or_count_that_cannot_be_asked_for_is_a_usage_error_before_any_request(
        fake_service_factory, home, words, value, option, reason):
    fake = fake_service_factory(fixture=fixture())
    out = create(fake, home, "-i", "A100-80GB.SXM.8X", "-r", "us-central1-a", *words, "--dry-run")
    assert (out.status, out.stdout, out.exception) == (2, b"", None)
    assert out.stderr.decode() == (f"error: invalid value '{value}' for '{option}': {reason}\n\n"
                                   "For more information, try '--help'.\n")
    fake.assert_requests()
