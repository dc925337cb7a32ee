"""The HTTP(S) server: keep-alive connections, one thread each, TLS handshakes in that thread."""

import json
import select
import ssl
import time
import sys
import traceback
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl

from . import api
from .control import handle_control
from .errors import HttpError
from .query import Query

UNAUTHORISED = {"detail": "Not authenticated"}
BODILESS_STATUSES = (204, 304)
# How often a delayed answer looks whether the service is stopping; the client's close wakes it at once.
STOP_POLL_SECONDS = 0.05
# How long an answer waits for the request it comes after; one that never comes is the test's fault.
AFTER_REQUEST_SECONDS = 30
CLIENT_GONE = select.POLLRDHUP | select.POLLHUP | select.POLLERR


def compact_json(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode("utf-8")


def reason_phrase(status):
    try:
        return HTTPStatus(status).phrase
    except ValueError:
        return "Unknown"


class FakeHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Without it every request on a reused connection waits ~40 ms for the client's delayed ACK.
    disable_nagle_algorithm = True
    server_version = "fake-quarn"

    def setup(self):
        super().setup()
        self.counted = False
        if isinstance(self.connection, ssl.SSLSocket):
            self.connection.do_handshake()

    def log_message(self, format, *args):
        """Quiet: the request log under /_fake/log is the record of what came in."""

    def do_GET(self):
        self.dispatch()

    do_POST = do_DELETE = do_PUT = do_PATCH = do_GET

    def raw_target(self):
        """The request target as sent: self.path has leading slashes merged, which would hide a '//'."""
        words = self.requestline.split()
        return words[1] if len(words) >= 2 else self.path

    def dispatch(self):
        path, _, raw_query = self.raw_target().partition("?")
        body = self.read_body()
        try:
            if path.startswith("/_fake/"):
                self.send_json(200, handle_control(self.server.state, self.command, path, body))
            else:
                self.serve_api(path, raw_query, body)
        except HttpError as error:
            self.send_json(error.status, error.body)
        except Exception:
            traceback.print_exc(file=sys.stderr)
            self.server.state.problem(f"the fake raised on {self.command} {path}: {traceback.format_exc()}")
            self.send_json(500, {"detail": "Internal Server Error"})

    def serve_api(self, path, raw_query, body):
        state = self.server.state
        if not self.counted:
            self.counted = True
            state.count_api_connection()
        pairs = [[name, value] for name, value in parse_qsl(raw_query, keep_blank_values=True)]
        state.record(self.log_entry(path, raw_query, pairs, body))
        state.apply_due_changes(self.command, path)
        rule = state.rules.take(self.command, path, pairs)
        delay_ms = state.latency_ms + (rule.latency_ms if rule else 0)
        if delay_ms and not self.hold(delay_ms / 1000, path, raw_query):
            return self.give_up()
        if rule is not None and rule.after_request is not None and not self.await_request(
                rule.after_request, path, raw_query):
            return self.give_up()
        if rule is not None and (rule.drop or rule.hang):
            if rule.hang:
                self.hold(None, path, raw_query)
            return self.give_up()
        if rule is not None and rule.status is not None:
            return self.send(rule.status, rule.body, rule.content_type, rule.headers.items())
        endpoint, fid = self.route(path)
        if not state.authorised(self.headers.get("Authorization")):
            return self.send_json(401, UNAUTHORISED, [("WWW-Authenticate", "Bearer")])
        self.send_json(200, endpoint(state.store, Query(pairs), body, fid))

    def route(self, path):
        try:
            return api.route(self.command, path)
        except HttpError as error:
            self.server.state.problem(f"no route serves {self.command} {path} ({error.status})")
            raise

    def await_request(self, pattern, path, raw_query):
        """Holds the answer back until a request `pattern` matches has come in, as hold() does; one that has
        not come in after AFTER_REQUEST_SECONDS is a problem, and the answer goes out then."""
        state = self.server.state
        if not self.hold(AFTER_REQUEST_SECONDS, path, raw_query, until=lambda: state.received(pattern)):
            return False
        if not state.received(pattern):
            state.problem(f"{pattern.describe()} never came in, awaited by {self.command} {path}")
        return True

    def hold(self, seconds, path, raw_query, until=None):
        """Holds the answer back for `seconds` (None: until the stop), or until `until()` holds; False when
        the service stops or the client closes its connection first, which is counted as an aborted request."""
        state = self.server.state
        deadline = None if seconds is None else time.monotonic() + seconds
        watch = select.poll()
        watch.register(self.connection.fileno(), CLIENT_GONE)
        while not state.stopping.is_set():
            if until is not None and until():
                return True
            left = STOP_POLL_SECONDS if deadline is None else min(STOP_POLL_SECONDS, deadline - time.monotonic())
            if left <= 0:
                return True
            if watch.poll(left * 1000):
                state.count_aborted(self.command, path, raw_query)
                return False
        return False

    def log_entry(self, path, raw_query, pairs, body):
        headers = {}
        for name, value in self.headers.items():
            key = name.lower()
            headers[key] = f"{headers[key]}, {value}" if key in headers else value
        return {"method": self.command, "path": path, "raw_query": raw_query, "query": pairs,
                "headers": headers, "body": body.decode("utf-8", errors="replace")}

    def give_up(self):
        """Ends the connection without an answer (a hang released at shutdown, or a drop)."""
        self.close_connection = True

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            return self.read_chunked_body()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def read_chunked_body(self):
        chunks = []
        while (size := int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)) > 0:
            chunks.append(self.rfile.read(size))
            self.rfile.readline()
        while self.rfile.readline() not in (b"\r\n", b"\n", b""):
            pass
        return b"".join(chunks)

    def send_json(self, status, value, headers=()):
        self.send(status, compact_json(value), "application/json", headers)

    def send(self, status, body, content_type, headers=()):
        """Writes the whole answer at once; Content-Length is always set so the connection stays usable."""
        if status in BODILESS_STATUSES or status < 200:
            body = b""
        lines = [f"HTTP/1.1 {status} {reason_phrase(status)}"]
        if content_type is not None:
            lines.append(f"Content-Type: {content_type}")
        lines.append(f"Content-Length: {len(body)}")
        lines += [f"{name}: {value}" for name, value in headers]
        if self.close_connection:
            lines.append("Connection: close")
        head = ("\r\n".join(lines) + "\r\n\r\n").encode("utf-8")
        self.wfile.write(head + body)


class FakeServer(ThreadingHTTPServer):
    daemon_threads = True
    # A fan-out through the tests' nginx front opens a connection to the fake for each request in flight
    # (hundreds at once); a short backlog would drop SYNs, which are retried a second later, and the
    # tests would measure that instead of the client. The kernel caps it at net.core.somaxconn.
    request_queue_size = 4096

    def __init__(self, address, state, ssl_context=None):
        self.state = state
        self.ssl_context = ssl_context
        super().__init__(address, FakeHandler)

    def get_request(self):
        """Accepts only; the TLS handshake waits for the connection's own thread (FakeHandler.setup)."""
        sock, address = super().get_request()
        self.state.count_accepted()
        if self.ssl_context is not None:
            sock = self.ssl_context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, address

    def handle_error(self, request, client_address):
        if isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError, TimeoutError)):
            return
        self.state.problem(f"the fake raised serving {client_address}: {traceback.format_exc()}")
        super().handle_error(request, client_address)

    def base_url(self):
        host, port = self.server_address[:2]
        scheme = "https" if self.ssl_context is not None else "http"
        return f"{scheme}://{host}:{port}"


def tls_context(cert_file, key_file):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert_file, key_file)
    return context
