"""A raw HTTP/1.1 server on 127.0.0.1 that misbehaves on purpose: it answers each request with bytes
chosen by the test, so the answer can be anything http.server would never send (an endless chunked
body, an empty header value, a redirect to another server, a body echoing the request's headers).

    def answer(request):
        return raw_response(200, b"[]", content_type="application/json")

    with HostileServer(answer) as server:
        ... server.url ...
        assert server.requests()[0].target == "/v2/projects"

An answer is bytes (written whole; the connection stays open unless it says "Connection: close"),
an iterable of bytes (written piece by piece until it ends or the client goes away, then the
connection closes) or None (the connection closes without an answer). TLS is served when an
ssl.SSLContext is given.
"""

import socket
import threading
from dataclasses import dataclass, field

HEAD_LIMIT = 1 << 20


@dataclass
class RawRequest:
    connection: int  # index of the TCP connection, in accept order
    method: str
    target: str
    headers: list = field(default_factory=list)  # (name, value) pairs in order
    body: bytes = b""

    def header(self, name):
        """The first value of header `name` (any case), or None."""
        return next((v for n, v in self.headers if n.lower() == name.lower()), None)


def raw_response(status, body=b"", content_type=None, headers=(), reason="Scripted"):
    """A whole response with Content-Length; no Content-Type header when content_type is None."""
    lines = [f"HTTP/1.1 {status} {reason}"]
    if content_type is not None:
        lines.append(f"Content-Type: {content_type}")
    lines += [f"{name}: {value}" for name, value in headers]
    lines.append(f"Content-Length: {len(body)}")
    return ("\r\n".join(lines) + "\r\n\r\n").encode("utf-8") + body


def chunked_response(status, chunks, content_type="application/json"):
    """A response whose body is sent chunk by chunk from the iterable `chunks` (endless if it is)."""
    yield (f"HTTP/1.1 {status} Scripted\r\nContent-Type: {content_type}\r\n"
           "Transfer-Encoding: chunked\r\n\r\n").encode()
    for chunk in chunks:
        if chunk:
            yield f"{len(chunk):x}\r\n".encode() + chunk + b"\r\n"
    yield b"0\r\n\r\n"


def says_close(response):
    head = bytes(response).split(b"\r\n\r\n", 1)[0]
    return any(line.strip().lower() == b"connection: close" for line in head.split(b"\r\n"))


class HostileServer:
    """Serves `answer(request)` on every request, one thread per connection; logs every request."""

    def __init__(self, answer, ssl_context=None):
        self._answer = answer
        self._ssl_context = ssl_context
        self._listener = socket.create_server(("127.0.0.1", 0), backlog=512)
        self._lock = threading.Lock()
        self._requests = []
        self._connections = []
        self._failures = []
        self._closing = False
        self._acceptor = threading.Thread(target=self._accept_loop, daemon=True)
        scheme = "https" if ssl_context is not None else "http"
        self.url = f"{scheme}://127.0.0.1:{self._listener.getsockname()[1]}"

    def __enter__(self):
        self._acceptor.start()
        return self

    def __exit__(self, *exc_info):
        self.close()

    def close(self):
        with self._lock:
            self._closing = True
            open_connections = list(self._connections)
        try:
            self._listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self._listener.close()
        for connection in open_connections:
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        self._acceptor.join(10)
        if self._failures:
            raise AssertionError(f"the hostile server failed: {self._failures[0]!r}")

    def requests(self):
        with self._lock:
            return list(self._requests)

    def _accept_loop(self):
        index = 0
        while True:
            try:
                connection, _ = self._listener.accept()
            except OSError:
                return
            with self._lock:
                if self._closing:
                    connection.close()
                    return
                self._connections.append(connection)
            threading.Thread(target=self._serve, args=(connection, index), daemon=True).start()
            index += 1

    def _serve(self, connection, index):
        stream = connection
        try:
            if self._ssl_context is not None:
                stream = self._ssl_context.wrap_socket(connection, server_side=True)
            self._serve_requests(stream, index)
        except (OSError, ConnectionError):
            pass  # the client went away or failed its handshake: both are the client's affair
        except Exception as error:  # a fault of the test's own answer must fail the test
            with self._lock:
                self._failures.append(error)
        finally:
            stream.close()
            connection.close()
            with self._lock:
                if connection in self._connections:
                    self._connections.remove(connection)

    def _serve_requests(self, stream, index):
        buffered = b""
        while True:
            request, buffered = self._read_request(stream, buffered, index)
            if request is None:
                return
            with self._lock:
                self._requests.append(request)
            answer = self._answer(request)
            if answer is None:
                return
            if isinstance(answer, (bytes, bytearray)):
                stream.sendall(answer)
                if says_close(answer):
                    return
                continue
            for piece in answer:
                stream.sendall(piece)
            return

    @staticmethod
    def _read_request(stream, buffered, index):
        while b"\r\n\r\n" not in buffered:
            if len(buffered) > HEAD_LIMIT:
                return None, b""
            data = stream.recv(65536)
            if not data:
                return None, b""
            buffered += data
        head, buffered = buffered.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        method, target, _ = (lines[0].split(" ") + ["", ""])[:3]
        headers = [(name, value.strip()) for name, _, value in (line.partition(":") for line in lines[1:])]
        request = RawRequest(index, method, target, headers)
        length = int(request.header("Content-Length") or 0)
        while len(buffered) < length:
            data = stream.recv(65536)
            if not data:
                return None, b""
            buffered += data
        request.body, buffered = buffered[:length], buffered[length:]
        return request, buffered
