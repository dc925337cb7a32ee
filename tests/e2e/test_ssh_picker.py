"""`ssh` without a bid name: every project's instances in one picker, driven as a person would."""

import io
import json
import os
import signal
import sys
from pathlib import Path

import pexpect
import pyte
import pytest

from conftest import HOST, clean_env, run_qcli
from records import ago, instance, instance_type, project

pytest_plugins = ["fake_service.pytest_plugin"]

BIN = Path(__file__).parent / "bin"
RED, GREY, R = "\x1b[31m", "\x1b[90m", "\x1b[0m"
TITLE = "Select instance to SSH into (unavailable instances cannot be selected)"


def machine(fid, name, status, created_at, proj, ip=None, type_fid="it_h100", region="us-east-1"):
    return instance(fid, project=proj, status=status, name=name, created_at=created_at,
                    instance_type=type_fid, region=region, created_by="tm_ann",
                    ssh_destination=ip)


def several_projects():
    """Three projects (one empty); two running, one recent stopped, two old unavailable ones and two
    that the picker leaves out. Ages are relative to now, so which ones are old is stable."""
    return {
        "projects": [project("p_alpha", "alpha"), project("p_beta", "beta"),
                     project("p_gamma", "gamma")],
        "instance_types": [instance_type("it_h100", "8xh100", gpus=8, gpu_type="H100"),
                           instance_type("it_cpu", "c64", gpus=0)],
        "instances": [
            machine("i_web", "web-1", "STATUS_RUNNING", ago(hours=2), "p_alpha", "203.0.113.11"),
            machine("i_old", "old-stopped", "STATUS_STOPPED", ago(days=30), "p_alpha",
                    type_fid="it_cpu"),
            machine("i_gone", "gone", "STATUS_TERMINATED", ago(hours=3), "p_alpha"),
            machine("i_train", "train-2", "STATUS_RUNNING", ago(hours=1), "p_beta", "203.0.113.22",
                    region=None),
            machine("i_fresh", "fresh-stopped", "STATUS_STOPPED", ago(days=1), "p_beta"),
            machine("i_ancient", "ancient-paused", "STATUS_PAUSED", ago(days=20), "p_beta"),
            machine("i_broken", "broken", "STATUS_ERROR", ago(minutes=5), "p_beta"),
        ],
    }


def projects_line(*fids_and_names):
    shown = ", ".join(f'ProjectModel {{ fid: "{fid}", name: "{name}", created_at: '
                      f'"2023-01-10T09:00:00Z" }}' for fid, name in fids_and_names)
    return f"Found projects: [{shown}]\n"


HEAD = ("Fetching all running instances...\n"
        + projects_line(("p_alpha", "alpha"), ("p_beta", "beta"), ("p_gamma", "gamma"))
        + "Fetching instances for project: p_alpha\n"
        "Fetching instances for project: p_beta\n"
        "Fetching instances for project: p_gamma\n"
        "Created 3 fetch tasks\n"
        "Successfully fetched instances from 3 projects\n")

# Newest first; the two old unavailable ones hidden behind the toggle at first.
TRAIN = "train-2 | it_h100 | 8x H100 | unknown | StatusRunning | tm_ann | 1h 0m ago"
WEB = "web-1 | it_h100 | 8x H100 | us-east-1 | StatusRunning | tm_ann | 2h 0m ago"
FRESH = (f"{RED}fresh-stopped | it_h100 | 8x H100 | us-east-1 | StatusStopped | tm_ann | 1d 0h ago"
         f" [unavailable]{R}")
ANCIENT = (f"{RED}ancient-paused | it_h100 | 8x H100 | us-east-1 | StatusPaused | tm_ann | 20d 0h ago"
           f" [unavailable]{R}")
OLD = f"{RED}old-stopped | it_cpu | us-east-1 | StatusStopped | tm_ann | 30d 0h ago [unavailable]{R}"
SHOW = f"{GREY}--- Show 2 more old unavailable instances ---{R}"
HIDE = f"{GREY}--- Hide 2 old unavailable instances ---{R}"


def qcli(fake, *words, **env):
    return run_qcli(["qcli", "ssh", *words], env=clean_env(**fake.api_env(), **env))


def requests_for(*projects):
    """The projects, the instance types, then each project's instances, asked for together."""
    return ("GET /v2/projects", "GET /v2/instance-types",
            {f"GET /v2/instances?project={fid}" for fid in projects})


THREE_PROJECTS = requests_for("p_alpha", "p_beta", "p_gamma")


def test_printed_lines_before_the_prompt_and_every_project_fetched(fake_service_factory):
    fake = fake_service_factory(fixture=several_projects())
    # No terminal to draw the prompt on: everything up to the prompt, then the selection fails.
    out = qcli(fake, "--show")
    assert out.stdout.decode() == HEAD + "Found 5 instances (2 running)\n"
    assert (out.exception, out.exception_args, out.stderr) == (
        "RuntimeError", ["Failed to get user selection"], b"")
    fake.assert_requests(*THREE_PROJECTS)


def test_per_project_fetches_are_in_flight_together_and_the_first_failure_ends_them(
        fake_service_factory):
    fake = fake_service_factory(fixture=several_projects())
    # Fetched one after the other, alpha's request would hold the command for ever.
    fake.inject("/v2/instances", query={"project": "p_alpha"}, hang=True)
    fake.inject("/v2/instances", query={"project": "p_beta"}, status=503, body="maintenance",
                content_type="text/plain")
    out = qcli(fake)
    assert out.exception_args == [
        'ResponseError(ResponseContent { status: 503, content: "maintenance", entity: None })']
    assert out.stdout.decode() == HEAD.split("Successfully")[0]
    assert [a["raw_query"] for a in fake.aborted()] == ["project=p_alpha"]


@pytest.mark.parametrize("fixture, head, message", [
    ({"projects": []},
     "Fetching all running instances...\nFound projects: []\nCreated 0 fetch tasks\n"
     "Successfully fetched instances from 0 projects\n", "No instances found"),
    ({"projects": [project("p_alpha", "alpha")],
      "instances": [machine("i_gone", "gone", "STATUS_TERMINATED", ago(hours=3), "p_alpha"),
                    machine("i_bad", "bad", "STATUS_ERROR", ago(hours=3), "p_alpha")]},
     "Fetching all running instances...\n" + projects_line(("p_alpha", "alpha"))
     + "Fetching instances for project: p_alpha\nCreated 1 fetch tasks\n"
     "Successfully fetched instances from 1 projects\n", "No instances found"),
])
def test_no_candidates(fake_service_factory, fixture, head, message):
    fake = fake_service_factory(fixture={"instance_types": [], "instances": [], **fixture})
    out = qcli(fake, "--show")
    assert (out.stdout.decode(), out.exception_args) == (head, [message])


SINGLE = {"projects": [project("p_alpha", "alpha"), project("p_beta", "beta")],
          "instance_types": [],
          "instances": [machine("i_web", "web-1", "STATUS_RUNNING", ago(days=40), "p_beta",
                                "203.0.113.11"),
                        machine("i_gone", "gone", "STATUS_TERMINATED", ago(hours=3), "p_alpha")]}
SINGLE_HEAD = ("Fetching all running instances...\n"
               + projects_line(("p_alpha", "alpha"), ("p_beta", "beta"))
               + "Fetching instances for project: p_alpha\nFetching instances for project: p_beta\n"
               "Created 2 fetch tasks\nSuccessfully fetched instances from 2 projects\n"
               "Found 1 running instance: web-1\n")


def test_a_single_running_instance_is_taken_without_a_prompt(fake_service_factory):
    fake = fake_service_factory(fixture=SINGLE)
    out = qcli(fake, "--show")
    assert (out.status, out.exception, out.stderr) == (0, None, b"")
    assert out.stdout.decode() == SINGLE_HEAD + "ssh ubuntu@203.0.113.11\n"
    fake.assert_requests(*requests_for("p_alpha", "p_beta"))


def test_without_show_the_process_becomes_ssh(fake_service_factory, tmp_path):
    fake = fake_service_factory(fixture=SINGLE)
    log = tmp_path / "ssh.log"
    # --node and command words have no say on this path.
    out = qcli(fake, "--node", "3", PATH=f"{BIN}{os.pathsep}{os.environ['PATH']}",
               QCLI_FAKE_SSH_LOG=str(log))
    assert out.returncode == 0
    assert out.stdout.decode() == SINGLE_HEAD + "Connecting to ubuntu@203.0.113.11...\n"
    calls = [json.loads(line) for line in log.read_text().splitlines()]
    assert [(c["destination"], c["accepted"]) for c in calls] == [("ubuntu@203.0.113.11", True)]
    fake.assert_requests(*requests_for("p_alpha", "p_beta"))


def spawn_on_terminal(fake, *words, outcome="/dev/null", before_and_after_stty=False):
    env = clean_env(**fake.api_env(), QCLI_TEST_OUTCOME=str(outcome), TERM="xterm")
    argv = json.dumps(["qcli", "ssh", *words])
    if before_and_after_stty:
        # One terminal for the whole run: its settings before the command and after it.
        script = ('stty -a; echo "<<run>>"; "$0" -c "$1" "$2"; echo "<<after $?>>"; stty -a;'
                  ' echo "<<end>>"')
        return pexpect.spawn("sh", ["-c", script, sys.executable, HOST, argv], env=env,
                             encoding="utf-8", dimensions=(40, 200), timeout=15)
    return pexpect.spawn(sys.executable, ["-c", HOST, argv], env=env, encoding="utf-8",
                         dimensions=(40, 200), timeout=15)


def expect_picker(child, items, highlighted=0):
    child.expect_exact(f"{TITLE}:")
    for i, item in enumerate(items):
        child.expect_exact(("> " if i == highlighted else "  ") + item)


def choose(child, items, position):
    """Moves down to `position` with the arrow key, checking each step, then presses Enter."""
    for step in range(1, position + 1):
        child.send("\x1b[B")
        child.expect_exact(f"> {items[step]}")
    child.send("\r")
    child.expect_exact(f"{TITLE}: {items[position]}")


def test_toggle_refusal_and_choice_of_a_running_instance(fake_service_factory, tmp_path):
    fake = fake_service_factory(fixture=several_projects())
    child = spawn_on_terminal(fake, "--show", outcome=tmp_path / "outcome.json")
    child.expect_exact(HEAD.replace("\n", "\r\n") + "Found 5 instances (2 running)\r\n")

    shown = [TRAIN, WEB, FRESH, SHOW]
    expect_picker(child, shown)
    choose(child, shown, 3)
    everything = [TRAIN, WEB, FRESH, ANCIENT, OLD, HIDE]
    expect_picker(child, everything)
    choose(child, everything, 5)
    expect_picker(child, shown)
    choose(child, shown, 2)
    child.expect_exact("\u26a0 Cannot SSH into instance 'fresh-stopped' with status 'StatusStopped'."
                       " Please select a running instance.\r\n")
    # The same picker again, old ones still hidden; an old one shown and refused keeps them shown.
    expect_picker(child, shown)
    choose(child, shown, 3)
    expect_picker(child, everything)
    choose(child, everything, 4)
    child.expect_exact("\u26a0 Cannot SSH into instance 'old-stopped' with status 'StatusStopped'.")
    expect_picker(child, everything)
    choose(child, everything, 1)
    child.expect_exact("ssh ubuntu@203.0.113.11\r\n")
    child.expect(pexpect.EOF)
    child.close()
    assert child.exitstatus == 0
    assert json.loads((tmp_path / "outcome.json").read_text()) == {"status": 0}
    # Going back to the picker asks the service nothing again.
    fake.assert_requests(*THREE_PROJECTS)


def test_ctrl_c_fails_the_selection_and_leaves_the_terminal_as_it_was(fake_service_factory,
                                                                       tmp_path):
    fake = fake_service_factory(fixture=several_projects())
    child = spawn_on_terminal(fake, outcome=tmp_path / "outcome.json", before_and_after_stty=True)
    child.logfile_read = transcript = io.StringIO()
    expect_picker(child, [TRAIN, WEB, FRESH, SHOW])
    child.send("\x1b[B")
    child.expect_exact(f"> {WEB}")
    child.send("\x03")
    child.expect_exact("<<end>>")
    child.expect(pexpect.EOF)
    child.close()
    assert json.loads((tmp_path / "outcome.json").read_text()) == {
        "exception": "RuntimeError", "args": ["Failed to get user selection"]}
    text = transcript.getvalue()
    before = text.split("<<run>>", 1)[0].strip()
    after = text.split("<<after 0>>", 1)[1].split("<<end>>", 1)[0].strip()
    assert "icanon" in before and "-icanon" not in before
    assert after == before


def one_unavailable(created_at):
    return {"projects": [project("p_alpha", "alpha")],
            "instance_types": [instance_type("it_cpu", "c64", gpus=0)],
            "instances": [machine("i_s", "sleepy", "STATUS_STOPPED", created_at, "p_alpha",
                                  type_fid="it_cpu")]}


SLEEPY = "sleepy | it_cpu | us-east-1 | StatusStopped | tm_ann | {} [unavailable]"


def test_a_single_recent_stopped_instance_is_offered_but_cannot_be_chosen(fake_service_factory,
                                                                          tmp_path):
    fake = fake_service_factory(fixture=one_unavailable(ago(days=6, hours=23)))
    child = spawn_on_terminal(fake, "--show", outcome=tmp_path / "outcome.json")
    child.expect_exact("Found 1 instances (0 running)\r\n")
    only = [f"{RED}{SLEEPY.format('6d 23h ago')}{R}"]
    expect_picker(child, only)
    choose(child, only, 0)
    child.expect_exact("\u26a0 Cannot SSH into instance 'sleepy' with status 'StatusStopped'.")
    expect_picker(child, only)
    child.send("\x03")
    child.expect(pexpect.EOF)
    child.close()
    assert json.loads((tmp_path / "outcome.json").read_text())["args"] == [
        "Failed to get user selection"]


def test_a_single_old_stopped_instance_hides_behind_the_toggle(fake_service_factory, tmp_path):
    fake = fake_service_factory(fixture=one_unavailable(ago(days=7, minutes=1)))
    child = spawn_on_terminal(fake, "--show", outcome=tmp_path / "outcome.json")
    child.expect_exact("Found 1 instances (0 running)\r\n")
    hidden = [f"{GREY}--- Show 1 more old unavailable instances ---{R}"]
    expect_picker(child, hidden)
    choose(child, hidden, 0)
    shown = [f"{RED}{SLEEPY.format('7d 0h ago')}{R}",
             f"{GREY}--- Hide 1 old unavailable instances ---{R}"]
    expect_picker(child, shown)
    child.send("\x03")
    child.expect(pexpect.EOF)
    child.close()
    assert json.loads((tmp_path / "outcome.json").read_text())["args"] == [
        "Failed to get user selection"]


def test_sigterm_at_the_picker_ends_the_process_with_the_terminal_restored(fake_service_factory):
    fake = fake_service_factory(fixture=several_projects())
    child = spawn_on_terminal(fake, before_and_after_stty=True)
    child.logfile_read = transcript = io.StringIO()
    expect_picker(child, [TRAIN, WEB, FRESH, SHOW])
    # The shell's one child is the host interpreter running the command.
    host = Path(f"/proc/{child.pid}/task/{child.pid}/children").read_text().split()
    os.kill(int(host[0]), signal.SIGTERM)
    child.expect_exact("<<end>>")
    child.expect(pexpect.EOF)
    child.close()
    text = transcript.getvalue()
    before = text.split("<<run>>", 1)[0].strip()
    after = text.split("<<after 143>>", 1)[1].split("<<end>>", 1)[0].strip()
    assert after == before
    assert text.split("<<after 143>>", 1)[0].endswith("\x1b[?25h\x1b[0m")


def test_service_texts_are_shown_with_their_controls_made_visible(fake_service_factory):
    fake = fake_service_factory(fixture={
        "projects": [project("p\x1b[2J", "a\x07b")], "instance_types": [],
        "instances": [machine("i_web", "web\x1b]0;pwned\x07", "STATUS_RUNNING", ago(hours=2),
                              "p\x1b[2J", "203.0.113.11")]})
    out = qcli(fake, "--show")
    lines = out.stdout.decode().split("\n")
    assert lines[1] == (r'Found projects: [ProjectModel { fid: "p\u{1b}[2J", name: "a\u{7}b", '
                        r'created_at: "2023-01-10T09:00:00Z" }]')
    assert lines[2] == r"Fetching instances for project: p\x1b[2J"
    assert lines[5] == r"Found 1 running instance: web\x1b]0;pwned\x07"
    assert "\x1b" not in out.stdout.decode() and "\x07" not in out.stdout.decode()


def test_a_disguised_name_is_shown_escaped_in_the_picker_and_its_refusal(fake_service_factory,
                                                                           tmp_path):
    # "evil-\u202etxt.exe" would show as "evil-exe.txt" reversed in part, and the line after it too.
    fake = fake_service_factory(fixture={
        "projects": [project("p_alpha", "alpha")],
        "instance_types": [instance_type("it_cpu", "c64", gpus=0)],
        "instances": [
            machine("i_web", "web-1", "STATUS_RUNNING", ago(hours=2), "p_alpha", "203.0.113.11",
                    type_fid="it_cpu"),
            machine("i_evil", "evil-\u202etxt.exe", "STATUS_STOPPED", ago(hours=3), "p_alpha",
                    type_fid="it_cpu", region="us\u2067-east")]})
    child = spawn_on_terminal(fake, "--show", outcome=tmp_path / "outcome.json")
    child.logfile_read = transcript = io.StringIO()
    shown = ["web-1 | it_cpu | us-east-1 | StatusRunning | tm_ann | 2h 0m ago",
             f"{RED}evil-\\u202etxt.exe | it_cpu | us\\u2067-east | StatusStopped | tm_ann"
             f" | 3h 0m ago [unavailable]{R}"]
    expect_picker(child, shown)
    choose(child, shown, 1)
    child.expect_exact("\u26a0 Cannot SSH into instance 'evil-\\u202etxt.exe' with status"
                       " 'StatusStopped'. Please select a running instance.\r\n")
    expect_picker(child, shown)
    child.send("\x03")
    child.expect(pexpect.EOF)
    child.close()
    assert "\u202e" not in transcript.getvalue() and "\u2067" not in transcript.getvalue()


def running_nodes(count):
    """One project of `count` running instances node-00000, node-00001...; newest first in the
    picker, node-00000 is the newest."""
    return {
        "projects": [project("p_alpha", "alpha")],
        "instance_types": [instance_type("it_h100", "8xh100", gpus=8, gpu_type="H100")],
        "instances": [machine(f"i_{n}", f"node-{n:05}", "STATUS_RUNNING", ago(minutes=n),
                              "p_alpha", "203.0.113.11") for n in range(count)]}


def test_the_highlighted_line_stays_on_a_screen_of_three_rows_and_twenty_columns(
        fake_service_factory, tmp_path):
    count = 10_000
    fake = fake_service_factory(fixture=running_nodes(count))
    env = clean_env(**fake.api_env(), QCLI_TEST_OUTCOME=str(tmp_path / "outcome.json"),
                    TERM="xterm")
    child = pexpect.spawn(sys.executable, ["-c", HOST, json.dumps(["qcli", "ssh", "--show"])],
                          env=env, encoding="utf-8", dimensions=(3, 20), timeout=60)
    screen = pyte.Screen(20, 3)
    terminal = pyte.Stream(screen)
    child.logfile_read = _Feed(terminal)

    def highlighted_on_screen(n):
        # Each frame is written at once; by the time its highlighted line is read, all of it is.
        child.expect_exact(f"> node-{n:05}")
        rows = [row.rstrip() for row in screen.display]
        assert sum(row.startswith("> node-") for row in rows) == 1, rows
        assert f"> node-{n:05} | it_h1" in rows, rows

    highlighted_on_screen(0)
    moves = [("\x1b[B", 1), ("\x1b[B", 2), ("\x1b[B", 3), ("\x1b[F", count - 1),
             ("\x1b[A", count - 2), ("\x1b[H", 0), ("\x1b[A", count - 1), ("\x1b[B", 0),
             ("\x1b[B", 1)]
    for key, n in moves:
        child.send(key)
        highlighted_on_screen(n)
    child.send("\x03")
    child.expect(pexpect.EOF)
    child.close()
    assert json.loads((tmp_path / "outcome.json").read_text())["args"] == [
        "Failed to get user selection"]


# A host with a SIGWINCH handler of its own, which should see none of the resizes of the prompt and
# have its handler back afterwards.
RESIZE_HOST = """
import json, os, signal, sys
from corva import _qcli
signal.signal(signal.SIGWINCH, lambda *_: print("host saw SIGWINCH", flush=True))
try:
    _qcli.run(json.loads(sys.argv[1]))
except RuntimeError as e:
    print("run raised", e, flush=True)
os.kill(os.getpid(), signal.SIGWINCH)
print("host done", flush=True)
"""


def test_a_resized_terminal_gets_the_picker_again_at_once_with_the_highlight_on_it(
        fake_service_factory):
    fake = fake_service_factory(fixture=running_nodes(30))
    env = clean_env(**fake.api_env(), TERM="xterm")
    child = pexpect.spawn(sys.executable, ["-c", RESIZE_HOST, json.dumps(["qcli", "ssh", "--show"])],
                          env=env, encoding="utf-8", dimensions=(4, 60), timeout=15)
    screen = pyte.Screen(60, 4)
    child.logfile_read = _Feed(pyte.Stream(screen))
    child.expect_exact("> node-00000")
    for n in range(1, 6):
        child.send("\x1b[B")
        child.expect_exact(f"> node-{n:05}")

    # No key follows a resize: the frame for the new size comes by itself.
    for rows in (12, 3):
        screen.resize(rows, 60)
        child.setwinsize(rows, 60)
        child.expect_exact("> node-00005")
        shown = [row.rstrip() for row in screen.display]
        items = [row for row in shown if row.startswith(("> node-", "  node-"))]
        assert len(items) == rows - 1, shown
        assert [row[:12] for row in items if row.startswith(">")] == ["> node-00005"], shown
    child.send("\x03")
    child.expect(pexpect.EOF)
    child.close()
    assert child.before.replace("\r\n", "\n").endswith(
        "run raised Failed to get user selection\nhost saw SIGWINCH\nhost done\n")


class _Feed:
    """What the child writes, drawn on a terminal emulator of the same size."""

    def __init__(self, stream):
        self.stream = stream

    def write(self, text):
        self.stream.feed(text)

    def flush(self):
        pass
