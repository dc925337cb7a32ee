"""Everything one running fake holds: the records, the injections, the request log and the counters."""

import threading

from .injection import Rules
from .schedule import Schedule


class ServiceState:
    def __init__(self, store, api_key, latency_ms):
        self.store = store
        self.rules = Rules()
        self.schedule = Schedule()
        self.api_key = api_key
        self.latency_ms = latency_ms
        self.stopping = threading.Event()
        self._lock = threading.Lock()
        self._log = []
        self._accepted = 0
        self._api_connections = 0
        self._aborted = []
        self._problems = []

    def record(self, entry):
        with self._lock:
            self._log.append(entry)

    def log(self):
        with self._lock:
            return list(self._log)

    def received(self, pattern):
        """Whether a request that the Rule `pattern` matches has come in."""
        return any(pattern.matches(entry["method"], entry["path"], entry["query"]) for entry in self.log())

    def reset_log(self):
        with self._lock:
            self._log.clear()

    def count_accepted(self):
        with self._lock:
            self._accepted += 1

    def count_api_connection(self):
        """Counted once per connection at its first API request, so control calls never show up."""
        with self._lock:
            self._api_connections += 1

    def count_aborted(self, method, path, raw_query):
        """A request whose client closed the connection before the answer was written."""
        with self._lock:
            self._aborted.append({"method": method, "path": path, "raw_query": raw_query})

    def connections(self):
        with self._lock:
            return {"count": self._api_connections, "accepted": self._accepted, "aborted": list(self._aborted)}

    def problem(self, text):
        """Something a test did not mean to happen: a request no route serves, or a fault of the fake."""
        with self._lock:
            self._problems.append(text)

    def problems(self):
        """What went wrong so far, injections that never matched included."""
        with self._lock:
            found = list(self._problems)
        return (found + [f"injection never matched: {rule.describe()}" for rule in self.rules.unmatched()]
                + [f"scheduled change never made: {change.describe()}" for change in self.schedule.never_applied()])

    def forget_problems(self):
        with self._lock:
            self._problems.clear()
        self.rules.forget_unmatched()
        self.schedule.forget_pending()

    def apply_due_changes(self, method, path):
        """Makes the scheduled changes that this request is the first to see, and starts the placed
        bids that are due."""
        self.store.start_due_bids()
        for change in self.schedule.due(method, path):
            self.store.upsert(change.collection, change.record)

    def authorised(self, header_value):
        return header_value == f"Bearer {self.api_key}"
