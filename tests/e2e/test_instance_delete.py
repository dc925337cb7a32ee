"""`instance delete` against the fake service: the four modes, their confirmations on a real
pseudo-terminal, bulk cancellation past a failure, and the bids the fake holds afterwards."""

import io
import json
import sys

import pexpect
import pytest

from conftest import HOST, clean_env, run_qcli
from records import bid

pytest_plugins = ["fake_service.pytest_plugin"]

DOWN, ENTER, CTRL_C = "\x1b[B", "\r", "\x03"


def qcli(fake, *words):
    """Without a terminal: standard input is /dev/null and standard error a pipe."""
    return run_qcli(["qcli", "instance", "delete", *words], env=clean_env(**fake.api_env()))


class TerminalRun:
    """One run with standard input and standard error on a pseudo-terminal (where the prompts are
    drawn) and standard output in a file, so the printed lines can be compared exactly."""

    def __init__(self, scratch, fake, *words):
        self._stdout, self._outcome = scratch / "stdout", scratch / "outcome.json"
        env = clean_env(**fake.api_env(), TERM="xterm", QCLI_TEST_OUTCOME=str(self._outcome),
                        QCLI_TEST_STDOUT=str(self._stdout))
        argv = json.dumps(["qcli", "instance", "delete", *words])
        self.screen = io.BytesIO()
        self.child = pexpect.spawn("/bin/sh", ["-c", 'exec "$@" > "$QCLI_TEST_STDOUT"', "sh",
                                               sys.executable, "-c", HOST, argv],
                                   env=env, timeout=15)
        self.child.logfile_read = self.screen

    def answer(self, prompt, keys):
        """Waits until `prompt` is drawn, then types `keys`."""
        self.child.expect_exact(prompt)
        self.child.send(keys)

    def finish(self):
        self.child.expect(pexpect.EOF)
        self.child.close()
        outcome = json.loads(self._outcome.read_text()) if self._outcome.exists() else {}
        stdout = self._stdout.read_bytes().decode()
        return outcome, stdout, self.screen.getvalue().decode(errors="replace")


def statuses(fake):
    return {b["fid"]: b["status"] for b in fake.state()["bids"]}


def cancelling(fids):
    """The cancellations of `fids`, one after another."""
    return [f"DELETE /v2/spot/bids/{fid}" for fid in fids]


def cancelled_fids(fake):
    return [r["path"].rsplit("/", 1)[1] for r in fake.log() if r["method"] == "DELETE"]


ACTIVE_THREE = [bid("b1", "dev-a", "Open", "2023-03-01T10:00:00Z", instance_type="it_x"),
                bid("b2", "dev-b", "Allocated", "2023-03-03T10:00:00Z", instances=["i1"], quantity=2),
                bid("b3", "prod-c", "Paused", "2023-03-02T10:00:00Z", quantity=3),
                bid("b4", "dev-old", "Terminated", "2023-03-04T10:00:00Z")]

MAINTENANCE = 'ResponseError(ResponseContent { status: 503, content: "maintenance", entity: None })'


def refuse_cancelling(fake, fid):
    fake.inject(f"/v2/spot/bids/{fid}", method="DELETE", status=503, body="maintenance",
                content_type="text/plain")


ALL_LISTING = ("Fetching active bids...\n"
               "\n"
               "Active bids to cancel:\n"
               "  - dev-a (it_x, Open, 0/1)\n"
               "  - dev-b (it1, Allocated, 1/2)\n"
               "  - prod-c (it1, Paused, 0/3)\n"
               "\n")


@pytest.mark.parametrize("words", [["--all", "--yes"], ["--all", "--name-pattern", "x", "-y"],
                                   ["--yes", "--all", "some-bid"]])
def test_all_with_yes_cancels_every_active_bid_in_order(fake_service_factory, words):
    fake = fake_service_factory(fixture={"bids": ACTIVE_THREE})
    out = qcli(fake, *words)
    assert (out.status, out.exception, out.stderr) == (0, None, b"")
    assert out.stdout.decode() == ALL_LISTING + (
        "Cancelling 'dev-a'...\n  Cancelled 'dev-a'\n"
        "Cancelling 'dev-b'...\n  Cancelled 'dev-b'\n"
        "Cancelling 'prod-c'...\n  Cancelled 'prod-c'\n"
        "\nDone. Cancelled 3 bid(s).\n")
    fake.assert_requests("GET /v2/spot/bids", *cancelling(["b1", "b2", "b3"]))
    assert set(statuses(fake).values()) == {"Terminated"}


def test_bulk_cancellation_goes_on_past_a_failure(fake_service_factory):
    fake = fake_service_factory(fixture={"bids": ACTIVE_THREE})
    refuse_cancelling(fake, "b2")
    out = qcli(fake, "--all", "--yes")
    assert (out.status, out.exception) == (0, None)
    assert out.stdout.decode() == ALL_LISTING + (
        "Cancelling 'dev-a'...\n  Cancelled 'dev-a'\n"
        "Cancelling 'dev-b'...\n"
        "Cancelling 'prod-c'...\n  Cancelled 'prod-c'\n"
        "\nDone. Cancelled 2 bid(s).\n")
    assert out.stderr.decode() == f"  Failed to cancel 'dev-b': {MAINTENANCE}\n"
    fake.assert_requests("GET /v2/spot/bids", *cancelling(["b1", "b2", "b3"]))
    assert statuses(fake) == {"b1": "Terminated", "b2": "Allocated", "b3": "Terminated",
                              "b4": "Terminated"}


PATTERN_BIDS = [bid("g1", "gpu-1"), bid("g2", "gpu-10"), bid("g3", "gpu-"),
                bid("g4", "gpu-1", "Terminated"), bid("g5", "Dev-gpu-x"), bid("g6", "dev-gpu-x"),
                bid("g7", "dev-"), bid("g8", "dev-cpu-x"), bid("g9", "dev-gpu-x-extra")]


@pytest.mark.parametrize("pattern, cancelled", [
    ("gpu-?", ["g1"]),
    ("dev-*", ["g6", "g7", "g8", "g9"]),
    ("*-gpu-*", ["g5", "g6", "g9"]),
    ("d*v-*g*-x", ["g6"]),
    ("*", ["g1", "g2", "g3", "g5", "g6", "g7", "g8", "g9"]),
])
def test_pattern_cancels_the_active_matches_and_ignores_a_name(fake_service_factory, pattern,
                                                               cancelled):
    fake = fake_service_factory(fixture={"bids": PATTERN_BIDS})
    out = qcli(fake, "--name-pattern", pattern, "gpu-1", "--yes")
    assert (out.status, out.exception, out.stderr) == (0, None, b"")
    by_fid = {b["fid"]: b["name"] for b in PATTERN_BIDS}
    summary = "".join(f"  - {by_fid[f]} (it1, Open, 0/1)\n" for f in cancelled)
    steps = "".join(f"Cancelling '{by_fid[f]}'...\n  Cancelled '{by_fid[f]}'\n" for f in cancelled)
    assert out.stdout.decode() == (
        f"Fetching bids matching pattern '{pattern}'...\n\nMatching bids:\n{summary}\n{steps}"
        f"\nDone. Cancelled {len(cancelled)} bid(s).\n")
    fake.assert_requests("GET /v2/spot/bids", *cancelling(cancelled))


def test_nothing_to_cancel_in_bulk_succeeds_but_the_picker_fails(fake_service_factory):
    fake = fake_service_factory(fixture={"bids": [bid("t1", "gpu-1", "Terminated")]})
    cases = [(["--all"], "Fetching active bids...\nNo active bids to cancel.\n", None),
             (["--name-pattern", "gpu-?"],
              "Fetching bids matching pattern 'gpu-?'...\n"
              "No active bids matching pattern 'gpu-?'.\n", None),
             ([], "Fetching active bids...\n", ["No active bids found"])]
    for words, stdout, error in cases:
        out = qcli(fake, *words)
        assert (out.stdout.decode(), out.exception_args or None) == (stdout, error), words
    assert cancelled_fids(fake) == []


TWINS = [bid("n1", "twin", "Open", "2023-03-01T10:00:00Z", region="us-east"),
         bid("n2", "twin", "Terminated", "2023-03-02T10:00:00Z", region=None, project="p2"),
         bid("n3", "lone", "Terminated", instance_type="it_z", instances=["i1", "i2"], quantity=4)]


def test_a_named_terminated_bid_is_shown_and_cancelled(fake_service_factory):
    fake = fake_service_factory(fixture={"bids": TWINS})
    out = qcli(fake, "lone", "--yes")
    assert (out.status, out.exception, out.stderr) == (0, None, b"")
    assert out.stdout.decode() == ("Looking for bid 'lone'...\n"
                                   "\n"
                                   "Bid to delete:\n"
                                   "  Name:   lone\n"
                                   "  FID:    n3\n"
                                   "  Type:   it_z\n"
                                   "  Status: Terminated\n"
                                   "  Instances: 2/4\n"
                                   "\n"
                                   "Cancelling bid 'lone'...\n"
                                   "Bid 'lone' cancelled successfully.\n")
    fake.assert_requests("GET /v2/spot/bids?name=lone", *cancelling(["n3"]))


def test_a_failing_single_cancellation_fails_the_command(fake_service_factory):
    fake = fake_service_factory(fixture={"bids": ACTIVE_THREE})
    refuse_cancelling(fake, "b3")
    out = qcli(fake, "prod-c", "-y")
    assert out.stdout.decode().endswith("  Instances: 0/3\n\nCancelling bid 'prod-c'...\n")
    assert (out.exception, out.exception_args) == ("RuntimeError", [MAINTENANCE])
    fake.assert_requests("GET /v2/spot/bids?name=prod-c", *cancelling(["b3"]))
    assert statuses(fake)["b3"] == "Paused"


def test_an_unknown_name_fails(fake_service_factory):
    fake = fake_service_factory(fixture={"bids": TWINS})
    out = qcli(fake, "ghost", "--yes")
    assert (out.stdout, out.exception_args) == (b"Looking for bid 'ghost'...\n",
                                                ["Bid 'ghost' not found"])
    assert cancelled_fids(fake) == []


@pytest.mark.parametrize("words, stdout_end, error", [
    (["--all"], ALL_LISTING, "Failed to get confirmation"),
    (["--name-pattern", "dev-*"], "  - dev-b (it1, Allocated, 1/2)\n\n",
     "Failed to get confirmation"),
    (["prod-c"], "  Instances: 0/3\n\n", "Failed to get confirmation"),
    ([], "Fetching active bids...\n", "Failed to get user selection"),
])
def test_prompts_fail_without_a_terminal_and_nothing_is_cancelled(fake_service_factory, words,
                                                                  stdout_end, error):
    fake = fake_service_factory(fixture={"bids": ACTIVE_THREE})
    out = qcli(fake, *words)
    assert out.stdout.decode().endswith(stdout_end)
    assert (out.exception, out.exception_args) == ("RuntimeError", [error])
    assert cancelled_fids(fake) == []


@pytest.mark.parametrize("key, answer, cancelled", [("n", "no", []), (ENTER, "no", []),
                                                    ("y", "yes", ["b1", "b2", "b3"])])
def test_confirming_all_on_a_terminal(fake_service_factory, tmp_path, key, answer, cancelled):
    fake = fake_service_factory(fixture={"bids": ACTIVE_THREE})
    run = TerminalRun(tmp_path, fake, "--all")
    run.answer("Cancel ALL 3 active bid(s)? [y/N] ", key)
    outcome, stdout, screen = run.finish()
    assert outcome == {"status": 0}
    assert f"Cancel ALL 3 active bid(s)? {answer}" in screen
    tail = "Cancelled.\n" if not cancelled else "\nDone. Cancelled 3 bid(s).\n"
    assert stdout.startswith(ALL_LISTING) and stdout.endswith(tail)
    fake.assert_requests("GET /v2/spot/bids", *cancelling(cancelled))


@pytest.mark.parametrize("key, cancelled", [("n", []), (ENTER, []), ("y", ["b3"])])
def test_confirming_one_bid_on_a_terminal(fake_service_factory, tmp_path, key, cancelled):
    fake = fake_service_factory(fixture={"bids": ACTIVE_THREE})
    run = TerminalRun(tmp_path, fake, "prod-c")
    run.answer("Cancel bid 'prod-c'? [y/N] ", key)
    outcome, stdout, _ = run.finish()
    assert outcome == {"status": 0}
    end = ("Cancelling bid 'prod-c'...\nBid 'prod-c' cancelled successfully.\n" if cancelled
           else "Cancelled.\n")
    assert stdout.endswith("  Instances: 0/3\n\n" + end)
    fake.assert_requests("GET /v2/spot/bids?name=prod-c", *cancelling(cancelled))
    assert statuses(fake)["b3"] == ("Terminated" if cancelled else "Paused")


def test_pattern_confirmation_on_a_terminal(fake_service_factory, tmp_path):
    fake = fake_service_factory(fixture={"bids": ACTIVE_THREE})
    run = TerminalRun(tmp_path, fake, "--name-pattern", "dev-*")
    run.answer("Cancel 2 bid(s) matching 'dev-*'? [y/N] ", "y")
    outcome, stdout, _ = run.finish()
    assert outcome == {"status": 0}
    assert stdout.endswith("\nDone. Cancelled 2 bid(s).\n")
    fake.assert_requests("GET /v2/spot/bids", *cancelling(["b1", "b2"]))


def test_picker_offers_active_bids_newest_first(fake_service_factory, tmp_path):
    fake = fake_service_factory(fixture={"bids": ACTIVE_THREE})
    run = TerminalRun(tmp_path, fake)
    run.answer("Select bid to delete:", "")
    run.answer("  dev-a | it_x | r1 | Open | 0/1", DOWN + ENTER)
    run.answer("Cancel bid 'prod-c'? [y/N] ", "y")
    outcome, stdout, screen = run.finish()
    assert outcome == {"status": 0}
    assert "Select bid to delete: prod-c | it1 | r1 | Paused | 0/3" in screen
    assert "dev-old" not in screen
    assert stdout == ("Fetching active bids...\n"
                      "\n"
                      "Bid to delete:\n"
                      "  Name:   prod-c\n"
                      "  FID:    b3\n"
                      "  Type:   it1\n"
                      "  Status: Paused\n"
                      "  Instances: 0/3\n"
                      "\n"
                      "Cancelling bid 'prod-c'...\n"
                      "Bid 'prod-c' cancelled successfully.\n")
    fake.assert_requests("GET /v2/spot/bids", *cancelling(["b3"]))


def test_two_bids_of_one_name_are_chosen_among(fake_service_factory, tmp_path):
    fake = fake_service_factory(fixture={"bids": TWINS})
    run = TerminalRun(tmp_path, fake, "twin")
    run.answer("twin (project: p2, region: unknown, status: Terminated)", DOWN + ENTER)
    run.answer("Cancel bid 'twin'? [y/N] ", "y")
    outcome, stdout, screen = run.finish()
    assert outcome == {"status": 0}
    assert "Select which bid to delete: twin (project: p2, region: unknown, status: Terminated)" \
        in screen
    assert stdout.startswith("Looking for bid 'twin'...\nFound 2 bids with name 'twin':\n")
    assert "  FID:    n2\n" in stdout
    fake.assert_requests("GET /v2/spot/bids?name=twin", *cancelling(["n2"]))


def test_interrupting_the_choice_among_twins(fake_service_factory, tmp_path):
    fake = fake_service_factory(fixture={"bids": TWINS})
    run = TerminalRun(tmp_path, fake, "twin")
    run.answer("Select which bid to delete:", CTRL_C)
    outcome, stdout, _ = run.finish()
    assert outcome == {"exception": "RuntimeError", "args": ["Failed to get user selection"]}
    assert stdout == "Looking for bid 'twin'...\nFound 2 bids with name 'twin':\n"
    assert cancelled_fids(fake) == []
