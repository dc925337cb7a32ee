"""Injected behaviour for chosen requests: a fixed answer, extra latency, a hang or a dropped connection, and an
answer held back until another request has come in."""

import base64
import json
import threading
from dataclasses import dataclass, field
from fnmatch import fnmatchcase

from .errors import HttpError

KNOWN_KEYS = {"path", "method", "query", "status", "body", "body_json", "body_b64", "content_type",
              "headers", "times", "latency_ms", "hang", "drop", "after_request"}


@dataclass
class Rule:
    path: str
    method: str | None = None
    query: dict = field(default_factory=dict)
    status: int | None = None
    body: bytes = b""
    content_type: str | None = "application/json"
    headers: dict = field(default_factory=dict)
    times: int | None = None
    latency_ms: int = 0
    hang: bool = False
    drop: bool = False
    # The answer waits until a request this matches has come in: a test so orders what the client sees.
    after_request: "Rule | None" = None
    matched: int = 0

    def describe(self):
        query = "".join(f" {name}={value}" for name, value in self.query.items())
        return f"{self.method or '*'} {self.path}{query}"

    def matches(self, method, path, pairs):
        if self.method is not None and self.method != method:
            return False
        if not fnmatchcase(path, self.path):
            return False
        return all([name, value] in pairs for name, value in self.query.items())


def rule_body(spec):
    if "body_b64" in spec:
        return base64.b64decode(spec["body_b64"])
    if "body_json" in spec:
        return json.dumps(spec["body_json"], separators=(",", ":")).encode()
    return str(spec.get("body", "")).encode()


def check(condition, message):
    if not condition:
        raise HttpError(400, {"detail": message})


def read_pattern(spec):
    """The Rule that matches the requests `spec` describes ({"path", "method", "query"}), for after_request."""
    check(isinstance(spec, dict) and isinstance(spec.get("path"), str), "after_request: an object with a path")
    check(not set(spec) - {"path", "method", "query"}, "after_request: path, method and query only")
    query = spec.get("query") or {}
    check(isinstance(query, dict), "after_request: query is an object of parameter values")
    return Rule(path=spec["path"], method=spec.get("method"), query={str(k): str(v) for k, v in query.items()})


def read_rule(spec):
    """A Rule from the JSON of POST /_fake/inject; a 400 names what is wrong with it."""
    check(isinstance(spec, dict), "an injection is a JSON object")
    check(isinstance(spec.get("path"), str), "an injection needs a path")
    check(not set(spec) - KNOWN_KEYS, f"unknown keys: {sorted(set(spec) - KNOWN_KEYS)}")
    status = spec.get("status")
    check(status is None or (isinstance(status, int) and 100 <= status <= 999), "status: 100..999")
    hang, drop = bool(spec.get("hang", False)), bool(spec.get("drop", False))
    latency = spec.get("latency_ms", 0)
    check(isinstance(latency, int) and latency >= 0, "latency_ms: a count of milliseconds")
    after = None if spec.get("after_request") is None else read_pattern(spec["after_request"])
    check(status is not None or hang or drop or latency > 0 or after is not None,
          "an injection needs a status, a latency, hang, drop or after_request")
    times = spec.get("times")
    check(times is None or (isinstance(times, int) and times >= 1), "times: 1 or more")
    query = spec.get("query") or {}
    check(isinstance(query, dict), "query: an object of parameter values")
    return Rule(path=spec["path"], method=spec.get("method"), query={str(k): str(v) for k, v in query.items()},
                status=status, body=rule_body(spec), content_type=spec.get("content_type", "application/json"),
                headers=dict(spec.get("headers") or {}), times=times, latency_ms=latency, hang=hang,
                drop=drop, after_request=after)


class Rules:
    """The injections in force; the first one that matches a request applies and uses up one of its times."""

    def __init__(self):
        self._lock = threading.Lock()
        self._rules = []
        self._added = []  # every rule ever added, cleared ones too, to find those never used

    def add(self, rule):
        with self._lock:
            self._rules.append(rule)
            self._added.append(rule)

    def unmatched(self):
        with self._lock:
            return [rule for rule in self._added if rule.matched == 0]

    def forget_unmatched(self):
        with self._lock:
            self._added = [rule for rule in self._added if rule.matched > 0]

    def clear(self):
        with self._lock:
            self._rules.clear()

    def take(self, method, path, pairs):
        with self._lock:
            for rule in self._rules:
                if rule.matches(method, path, pairs):
                    rule.matched += 1
                    if rule.times is not None:
                        rule.times -= 1
                        if rule.times == 0:
                            self._rules.remove(rule)
                    return rule
        return None
