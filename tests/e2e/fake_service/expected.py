"""Checking the request log against the exact requests a test expects, like a registry of stubs that must
all be used and nothing more: an extra, a missing or a misordered request is a failure.

A request is written "METHOD /path?query", the query exactly as sent ("GET /v2/spot/bids?limit=5"); a
set of them is a group the command sends together, matched in any order at that place in the log.
"""

from collections import Counter


def request_line(entry):
    """One logged request as the tests write it."""
    query = entry["raw_query"]
    return f"{entry['method']} {entry['path']}" + (f"?{query}" if query else "")


def group_sizes(expected):
    return [len(item) if isinstance(item, (set, frozenset)) else 1 for item in expected]


def requests_mismatch(log, expected):
    """None when the log holds exactly the expected requests, else a text showing both lists."""
    for item in expected:
        if not isinstance(item, (str, set, frozenset)):
            raise TypeError(f"an expected request is a string or a set of them, not {item!r}")
    sent = [request_line(entry) for entry in log]
    matches = len(sent) == sum(group_sizes(expected))
    start = 0
    for item, size in zip(expected, group_sizes(expected)):
        if not matches:
            break
        taken = sent[start:start + size]
        if isinstance(item, (set, frozenset)):
            matches = Counter(taken) == Counter(item)
        else:
            matches = taken == [item]
        start += size
    if matches:
        return None
    shown = [" | ".join(sorted(item)) + "  (any order)" if isinstance(item, (set, frozenset)) else item
             for item in expected]
    return ("the requests made are not the ones expected\nexpected:\n  " + "\n  ".join(shown or ["(none)"])
            + "\nsent:\n  " + "\n  ".join(sent or ["(none)"]))
