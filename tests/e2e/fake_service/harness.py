"""Runs the fake service as a child process for a test, and talks to its control API.

    with FakeService(fixture="sample", page_size=2) as fake:
        env = fake.api_env()            # QUARN_API_URL and QUARN_API_KEY for a client
        fake.inject("/v2/projects", status=502, body="bad gateway", content_type="text/plain")
        ...
        fake.assert_requests("GET /v2/projects", {"GET /v2/instances?project=p1", "GET /v2/ssh-keys"})
"""

import http.client
import json
import os
import select
import ssl
import subprocess
import sys
import tempfile
from pathlib import Path
from urllib.parse import urlsplit

from .child import StartedForTest, end_child
from .expected import requests_mismatch

E2E_DIR = Path(__file__).resolve().parent.parent
FIXTURES_DIR = E2E_DIR / "fixtures"
DEFAULT_API_KEY = "test-api-key"
STARTUP_SECONDS = 15
STOP_SECONDS = 5


def fixture_path(fixture, scratch):
    """A fixture given as None (the default), a name in fixtures/, a path, or a dict written to scratch."""
    if fixture is None:
        return FIXTURES_DIR / "default.json"
    if isinstance(fixture, dict):
        path = Path(scratch) / "fixture.json"
        path.write_text(json.dumps(fixture), encoding="utf-8")
        return path
    named = FIXTURES_DIR / f"{fixture}.json"
    return named if named.exists() else Path(fixture)


def make_self_signed_cert(directory):
    """A certificate for 127.0.0.1 and its key, made with the openssl command line; returns both paths."""
    cert, key = Path(directory) / "cert.pem", Path(directory) / "key.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1", "-days", "30", "-keyout", str(key),
                    "-out", str(cert)], check=True, capture_output=True)
    return cert, key


class FakeService(StartedForTest):
    """The fake service in a child process; a context manager that starts and stops it."""

    def __init__(self, fixture=None, page_size=None, tls=False, api_key=DEFAULT_API_KEY, latency_ms=0,
                 cert=None, start_bids_after=None):
        self.fixture = fixture
        self.start_bids_after = start_bids_after
        self.page_size = page_size
        self.tls = tls
        self.api_key = api_key
        self.latency_ms = latency_ms
        self.cert = cert
        self.url = None
        self.ca_file = None
        self.exit_status = None
        self.problems_at_stop = []
        self._process = None
        self._scratch = None

    def command(self):
        scratch = self._scratch.name
        command = [sys.executable, "-m", "fake_service", "--fixture", str(fixture_path(self.fixture, scratch)),
                   "--port", "0", "--api-key", self.api_key, "--latency-ms", str(self.latency_ms),
                   "--stop-when-stdin-closes"]
        if self.page_size is not None:
            command += ["--page-size", str(self.page_size)]
        if self.start_bids_after is not None:
            command += ["--start-bids-after", str(self.start_bids_after)]
        if self.tls:
            cert, key = self.cert or make_self_signed_cert(scratch)
            self.ca_file = str(cert)
            command += ["--tls-cert", str(cert), "--tls-key", str(key)]
        return command

    def start(self):
        self._scratch = tempfile.TemporaryDirectory(prefix="fake-service-")
        env = dict(os.environ, PYTHONPATH=os.pathsep.join(filter(None, [str(E2E_DIR),
                                                                          os.environ.get("PYTHONPATH")])))
        # Its stdin is a pipe only this process holds: should the tests die without stopping it, the
        # fake sees the pipe close and stops.
        self._process = subprocess.Popen(self.command(), cwd=E2E_DIR, env=env, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, text=True)
        ready, _, _ = select.select([self._process.stdout], [], [], STARTUP_SECONDS)
        line = self._process.stdout.readline().strip() if ready else ""
        if not line.startswith(("http://", "https://")):
            self.stop()
            raise RuntimeError(f"the fake service did not start (first line: {line!r})")
        self.url = line

    def stop(self):
        if self._process is not None:
            if self._process.poll() is None:
                self.problems_at_stop = self.problems()
            end_child(self._process, STOP_SECONDS)
            self.exit_status = self._process.returncode
            self._process.stdin.close()
            self._process.stdout.close()
            self._process = None
        if self._scratch is not None:
            self._scratch.cleanup()
            self._scratch = None

    def api_env(self):
        """The environment a client needs to reach this fake."""
        return {"QUARN_API_URL": self.url, "QUARN_API_KEY": self.api_key}

    def ssl_context(self):
        return ssl.create_default_context(cafile=self.ca_file) if self.tls else None

    def connection(self):
        """A new http.client connection to the fake (HTTPS when it serves TLS); the caller closes it."""
        parts = urlsplit(self.url)
        if self.tls:
            return http.client.HTTPSConnection(parts.hostname, parts.port, context=self.ssl_context())
        return http.client.HTTPConnection(parts.hostname, parts.port)

    def request(self, method, path, body=None, headers=None, authorised=True):
        """One request on its own connection: (status, headers as a dict, body bytes)."""
        all_headers = {"Authorization": f"Bearer {self.api_key}"} if authorised else {}
        all_headers.update(headers or {})
        if body is not None and not isinstance(body, bytes):
            body = json.dumps(body).encode()
            all_headers.setdefault("Content-Type", "application/json")
        connection = self.connection()
        try:
            connection.request(method, path, body=body, headers=all_headers)
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def control(self, method, path, payload=None):
        status, _, body = self.request(method, f"/_fake/{path}", payload, authorised=False)
        if status != 200:
            raise RuntimeError(f"control request {path} failed with {status}: {body!r}")
        return json.loads(body)

    def log(self):
        """The API requests so far: method, path, raw_query, query pairs, headers (lower-case), body."""
        return self.control("GET", "log")

    def assert_requests(self, *expected):
        """Fails unless the API requests so far are exactly `expected`, in order: each "METHOD /path?query"
        (the query as sent), or a set of them that the command sends together, in any order there."""
        __tracebackhide__ = True
        mismatch = requests_mismatch(self.log(), expected)
        if mismatch is not None:
            raise AssertionError(mismatch)

    def reset_log(self):
        self.control("POST", "reset-log")

    def connections(self):
        """TCP connections that carried at least one API request (control calls are not counted)."""
        return self.control("GET", "connections")["count"]

    def aborted(self):
        """The requests (method, path, raw_query) whose client closed the connection while the answer was held
        back by a latency or a hang."""
        return self.control("GET", "connections")["aborted"]

    def problems(self):
        """Requests no route serves, faults of the fake, injections that never matched: each fails the test."""
        try:
            return self.control("GET", "problems")
        except (OSError, RuntimeError, ValueError) as error:
            return [f"the fake did not report its problems: {error!r}"]

    def take_problems(self):
        """The problems so far, forgotten then: for a test that causes them on purpose."""
        found = self.problems()
        self.control("POST", "forget-problems")
        return found

    def inject(self, path, **rule):
        """Adds an injection: status, body / body_json / body_b64, content_type (None: no header),
        headers, method, query (parameter values that must match), times, latency_ms, hang, drop,
        after_request ({"path", "method", "query"} of a request the answer waits for)."""
        self.control("POST", "inject", {"path": path, **rule})

    def clear_injections(self):
        self.control("POST", "clear-injections")

    def set_latency(self, milliseconds):
        self.control("POST", "latency", {"ms": milliseconds})

    def state(self):
        """Every record the fake holds now, by collection."""
        return self.control("GET", "state")

    def upsert(self, collection, record):
        """Merges a record into a collection by its fid (or adds it), e.g. to allocate a bid mid-test."""
        return self.control("POST", "upsert", {"collection": collection, "record": record})

    def schedule(self, path, after, collection, record, method="GET"):
        """Merges `record` into `collection` just before the request that follows `after` requests matching
        method and path (a glob), e.g. a bid allocated on its third poll."""
        self.control("POST", "schedule", {"path": path, "method": method, "after": after,
                                          "collection": collection, "record": record})
