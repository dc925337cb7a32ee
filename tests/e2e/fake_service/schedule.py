"""Changes of state that come with the service's own requests: a record merged once a given number of
matching requests have been answered, as a bid that becomes allocated while a client polls it."""

import threading
from dataclasses import dataclass
from fnmatch import fnmatchcase

from .errors import HttpError
from .store import COLLECTIONS


@dataclass
class Change:
    path: str
    method: str | None
    after: int
    collection: str
    record: dict
    seen: int = 0
    applied: bool = False

    def describe(self):
        return f"{self.collection} {self.record.get('fid')} after {self.after} x {self.method or '*'} {self.path}"


def read_change(spec):
    """A Change from the JSON of POST /_fake/schedule; a 400 names what is wrong with it."""
    def check(condition, message):
        if not condition:
            raise HttpError(400, {"detail": message})

    check(isinstance(spec.get("path"), str), "a change needs the path of the requests it follows")
    after = spec.get("after")
    check(isinstance(after, int) and after >= 0, "after: how many matching requests come first")
    check(spec.get("collection") in COLLECTIONS, f"unknown collection: {spec.get('collection')!r}")
    check(isinstance(spec.get("record"), dict) and "fid" in spec["record"], "a change needs a record with a fid")
    return Change(path=spec["path"], method=spec.get("method"), after=after,
                  collection=spec.get("collection"), record=spec["record"])


class Schedule:
    """The changes still to come; each is made once, just before the request after its `after` matching ones
    is served, so that request and every later one see it."""

    def __init__(self):
        self._lock = threading.Lock()
        self._changes = []

    def add(self, change):
        with self._lock:
            self._changes.append(change)

    def due(self, method, path):
        """Counts this request against every pending change it matches; returns the changes now due."""
        due = []
        with self._lock:
            for change in self._changes:
                if change.applied or (change.method is not None and change.method != method):
                    continue
                if not fnmatchcase(path, change.path):
                    continue
                if change.seen == change.after:
                    change.applied = True
                    due.append(change)
                change.seen += 1
        return due

    def never_applied(self):
        with self._lock:
            return [change for change in self._changes if not change.applied]

    def forget_pending(self):
        with self._lock:
            self._changes = [change for change in self._changes if change.applied]
