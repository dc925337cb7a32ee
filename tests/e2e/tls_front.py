"""nginx in front of a plain HTTP service (the fake): TLS, with HTTP/2 unless told otherwise, on one
loopback port, and the same proxy without TLS on another. It runs as one foreground process with its
prefix, configuration, logs and temporary files in a scratch directory of its own, and logs each request
with the number of the client connection that carried it and the protocol it used.

    with NginxFront(fake.url, cert, key) as front:
        ... front.https_url / front.http_url ...
        front.requests()  # [Request(connection, protocol, method, target, status), ...]
"""

import os
import shutil
import socket
import subprocess
import tempfile
import time
from collections import namedtuple
from pathlib import Path
from urllib.parse import urlsplit

from fake_service.child import StartedForTest, end_child

START_SECONDS = 10
STOP_SECONDS = 5
PORT_ATTEMPTS = 5
Request = namedtuple("Request", "connection protocol method target status")

CONFIG = """daemon off;
master_process off;
pid {prefix}/nginx.pid;
error_log {prefix}/error.log warn;
events {{ worker_connections 4096; }}
http {{
    log_format front '$connection $server_protocol $request_method $request_uri $status';
    access_log {prefix}/access.log front;
    client_body_temp_path {prefix}/tmp/body;
    proxy_temp_path {prefix}/tmp/proxy;
    fastcgi_temp_path {prefix}/tmp/fastcgi;
    uwsgi_temp_path {prefix}/tmp/uwsgi;
    scgi_temp_path {prefix}/tmp/scgi;
    limit_conn_zone $server_port zone=in_flight:1m;
    upstream service {{
        server {upstream};
        keepalive 64;
    }}
    proxy_http_version 1.1;
    proxy_set_header Connection "";
    proxy_set_header Host $http_host;
    proxy_buffering off;
    proxy_read_timeout 120s;
    http2_max_concurrent_streams {streams};
    keepalive_requests 100000;
    server {{
        listen 127.0.0.1:{tls_port} ssl{http2};
        ssl_certificate {cert};
        ssl_certificate_key {key};
        {limit}
        location / {{ proxy_pass http://service; }}
    }}
    server {{
        listen 127.0.0.1:{plain_port};
        location / {{ proxy_pass http://service; }}
    }}
}}
"""


def nginx_binary():
    found = shutil.which("nginx") or "/usr/sbin/nginx"
    return found if os.access(found, os.X_OK) else None


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def accepting(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.2):
            return True
    except OSError:
        return False


class NginxFront(StartedForTest):
    """nginx proxying to `upstream_url`; a context manager that starts and stops it. `http2=False` serves
    HTTP/1.1 alone over TLS; `streams` is the HTTP/2 streams a connection may carry at once; `in_flight`, when
    set, the requests the TLS port serves at once (nginx answers those past it 503, HTTP/2 streams counted
    one by one)."""

    def __init__(self, upstream_url, cert, key, http2=True, streams=128, in_flight=None):
        self.upstream = urlsplit(upstream_url).netloc
        self.cert, self.key = Path(cert), Path(key)
        self.http2 = http2
        self.streams = streams
        self.in_flight = in_flight
        self.https_url = self.http_url = None
        self._process = None
        self._scratch = None

    @property
    def prefix(self):
        return Path(self._scratch.name)

    def start(self):
        binary = nginx_binary()
        if binary is None:
            raise RuntimeError("nginx is not installed (scripts/install-deps installs it)")
        self._scratch = tempfile.TemporaryDirectory(prefix="nginx-front-")
        (self.prefix / "tmp").mkdir()
        for _ in range(PORT_ATTEMPTS):
            tls_port, plain_port = free_port(), free_port()
            if tls_port != plain_port and self._start_on(binary, tls_port, plain_port):
                self.https_url = f"https://127.0.0.1:{tls_port}"
                self.http_url = f"http://127.0.0.1:{plain_port}"
                return
        errors = (self.prefix / "error.log").read_text(errors="replace")
        self.stop()
        raise RuntimeError(f"nginx did not start: {errors[-800:]}")

    def _start_on(self, binary, tls_port, plain_port):
        """True once nginx accepts on both ports; False when it ended (a port taken meanwhile)."""
        config = self.prefix / "nginx.conf"
        config.write_text(CONFIG.format(prefix=self.prefix, upstream=self.upstream, tls_port=tls_port,
                                        plain_port=plain_port, cert=self.cert, key=self.key,
                                        http2=" http2" if self.http2 else "", streams=self.streams,
                                        limit=f"limit_conn in_flight {self.in_flight};" if self.in_flight else ""))
        self._process = subprocess.Popen([binary, "-p", str(self.prefix), "-c", str(config),
                                          "-e", str(self.prefix / "error.log")],
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + START_SECONDS
        while time.monotonic() < deadline:
            if self._process.poll() is not None:
                self._process = None
                return False
            if accepting(tls_port) and accepting(plain_port):
                self.reset_log()
                return True
            time.sleep(0.01)
        self._end()
        return False

    def _end(self):
        if self._process is not None:
            end_child(self._process, STOP_SECONDS)
        self._process = None

    def stop(self):
        self._end()
        if self._scratch is not None:
            self._scratch.cleanup()
            self._scratch = None

    def reset_log(self):
        """Forgets the requests logged so far (nginx appends to the same open file)."""
        log = self.prefix / "access.log"
        if log.exists():
            os.truncate(log, 0)

    def requests(self):
        log = self.prefix / "access.log"
        lines = log.read_text().splitlines() if log.exists() else []
        return [Request(int(c), p, m, t, int(s)) for c, p, m, t, s in (line.split(" ") for line in lines)]

    def connections(self):
        """How many client connections carried the requests logged since the last reset."""
        return len({r.connection for r in self.requests()})

    def protocols(self):
        return {r.protocol for r in self.requests()}
