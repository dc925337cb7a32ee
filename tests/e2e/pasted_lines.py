"""A printed line pasted into bash, dash and zsh as a person would paste it: each shell interactive,
reading the line, with `ssh`, `kubectl` and `qcli` defined as functions that only record the words they were
given. The line runs in an empty directory, so that a word the shell ran as code (a `touch x` in it)
leaves a file there."""

import subprocess

from conftest import clean_env

# zsh also with MAGIC_EQUAL_SUBST, which expands an "=" after the first "=" of a word.
SHELLS = {
    "bash": ["bash", "--norc", "--noprofile", "-i"],
    "dash": ["dash", "-i"],
    "zsh": ["zsh", "-f", "-i"],
    "zsh magic_equal_subst": ["zsh", "-f", "-i", "-o", "magic_equal_subst"],
}

RECORDERS = """ssh() { printf '%s\\0' ssh "$@" > "$PASTED_WORDS"; }
kubectl() { printf '%s\\0' kubectl "$@" > "$PASTED_WORDS"; }
qcli() { printf '%s\\0' qcli "$@" > "$PASTED_WORDS"; }
"""


def pasted(shell, line, root):
    """The words `ssh`, `kubectl` or `qcli` received when `line` was pasted into `shell` (None when
    none ran), and the files the line left in its working directory."""
    root.mkdir(parents=True)
    cwd, home, record = root / "cwd", root / "home", root / "words"
    cwd.mkdir()
    home.mkdir()
    subprocess.run(SHELLS[shell], input=(RECORDERS + line + "\n").encode(), cwd=cwd,
                   env=clean_env(HOME=str(home), ENV="", PASTED_WORDS=str(record)),
                   capture_output=True, timeout=30)
    words = record.read_bytes().decode().split("\0")[:-1] if record.exists() else None
    return words, sorted(p.name for p in cwd.iterdir())


def pasted_everywhere(line, root):
    """`pasted` in every shell: shell name to (words, files left)."""
    return {shell: pasted(shell, line, root / shell.replace(" ", "-")) for shell in SHELLS}
