"""What the installed libraries offer the rest of the process: each exports its entry alone. A
Boost or C++ runtime symbol in a dynamic symbol table may stand in for another extension's own copy,
and a STB_GNU_UNIQUE one keeps a library from ever being unloaded."""

import importlib.machinery
import subprocess
from pathlib import Path

import pytest

from corva import _qcli

PACKAGE = Path(_qcli.__file__).parent
# Every shared library of ours that ships in the package, by the start of its file name.
ENTRIES = {"_qcli.": {"PyInit__qcli"}, "libqcli-commands.": {"qcli_run_command"}}


def defined_dynamic_symbols(path):
    """(name, binding) of every symbol the file defines in its dynamic symbol table."""
    table = subprocess.run(["readelf", "--wide", "--dyn-syms", str(path)], check=True,
                           capture_output=True, text=True).stdout
    symbols = []
    for line in table.splitlines():
        fields = line.split()
        # Num: Value Size Type Bind Vis Ndx Name
        if len(fields) < 8 or not fields[0].endswith(":") or not fields[0][:-1].isdigit():
            continue
        if fields[6] == "UND":
            continue
        symbols.append((fields[7].split("@")[0], fields[4]))
    return symbols


def shipped_libraries():
    return sorted(PACKAGE.glob("*.so"))


def kind_of(path):
    return next((prefix for prefix in ENTRIES if path.name.startswith(prefix)), path.name)


def test_the_package_ships_the_module_and_the_command_library_alone():
    assert sorted(kind_of(path) for path in shipped_libraries()) == sorted(ENTRIES)


def test_only_the_module_is_named_like_one():
    """A host that imports by file name finds the module alone; the command library is a library."""
    def importable(name):
        return any(name.endswith(suffix) and name[:-len(suffix)].isidentifier()
                   for suffix in importlib.machinery.EXTENSION_SUFFIXES)
    assert [path.name for path in shipped_libraries() if importable(path.name)] == [
        Path(_qcli.__file__).name]


@pytest.mark.parametrize("path", shipped_libraries(), ids=lambda path: path.name)
def test_each_library_exports_its_entry_alone(path):
    expected = ENTRIES[kind_of(path)]
    symbols = defined_dynamic_symbols(path)
    assert {name for name, _ in symbols} == expected, symbols
    assert [binding for _, binding in symbols] == ["GLOBAL"] * len(expected), symbols
