"""Everything one running fake holds: the records, the injections, the request log and the counters."""

import threading

from .injection import Rules


class ServiceState:
    def __init__(self, store, api_key, latency_ms):
        self.store = store
        self.rules = Rules()
        self.api_key = api_key
        self.latency_ms = latency_ms
        self.stopping = threading.Event()
        self._lock = threading.Lock()
        self._log = []
        self._accepted = 0
        self._api_connections = 0

    def record(self, entry):
        with self._lock:
            self._log.append(entry)

    def log(self):
        with self._lock:
            return list(self._log)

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

    def connections(self):
        with self._lock:
            return {"count": self._api_connections, "accepted": self._accepted}

    def authorised(self, header_value):
        return header_value == f"Bearer {self.api_key}"
