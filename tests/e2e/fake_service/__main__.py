"""`python -m fake_service`: serves a fixture until SIGTERM or SIGINT; the first stdout line is its URL."""

import argparse
import errno
import json
import os
import signal
import sys
import threading
from pathlib import Path

from .server import FakeServer, tls_context
from .state import ServiceState
from .store import Store

DEFAULT_FIXTURE = Path(__file__).resolve().parent.parent / "fixtures" / "default.json"
DEFAULT_API_KEY = "test-api-key"
DEFAULT_PAGE_SIZE = 100


def parse_arguments(argv):
    parser = argparse.ArgumentParser(prog="fake_service", description=__doc__)
    parser.add_argument("--fixture", type=Path, default=DEFAULT_FIXTURE, help="JSON file of the records")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--page-size", type=int, default=DEFAULT_PAGE_SIZE, help="records per page, 0: one page")
    parser.add_argument("--api-key", default=DEFAULT_API_KEY, help="the bearer token requests must carry")
    parser.add_argument("--latency-ms", type=int, default=0, help="delay before every API answer")
    parser.add_argument("--start-bids-after", type=float, metavar="SECONDS",
                        help="a placed bid is allocated with its instances running this long after it was "
                             "placed (0: at the next request); without it a placed bid stays open")
    parser.add_argument("--tls-cert", type=Path, help="serve HTTPS with this certificate (PEM)")
    parser.add_argument("--tls-key", type=Path, help="the certificate's private key (PEM)")
    parser.add_argument("--stop-when-stdin-closes", action="store_true",
                        help="stop once standard input ends (the starter holds its other end)")
    arguments = parser.parse_args(argv)
    if (arguments.tls_cert is None) != (arguments.tls_key is None):
        parser.error("--tls-cert and --tls-key go together")
    return arguments


def build_server(arguments):
    fixture = json.loads(arguments.fixture.read_text(encoding="utf-8"))
    store = Store(fixture, arguments.page_size, arguments.start_bids_after)
    state = ServiceState(store, arguments.api_key, arguments.latency_ms)
    context = tls_context(arguments.tls_cert, arguments.tls_key) if arguments.tls_cert else None
    return FakeServer((arguments.host, arguments.port), state, context)


STOP_SIGNALS = {signal.SIGTERM, signal.SIGINT}
# Short, so that a stop (and with it every test's teardown) does not wait for the accept loop's poll.
POLL_SECONDS = 0.02


def stop_when_stdin_closes():
    """A starter that dies without stopping us (a crash, a kill at a time-out) closes our standard
    input; without this we would outlive it, holding its port and its output pipes. The descriptor
    is read raw: a thread blocked in the buffered reader would hold its lock through the interpreter's
    exit, which aborts on it."""
    while os.read(0, 4096):
        pass
    os.kill(os.getpid(), signal.SIGTERM)


def main(argv=None):
    arguments = parse_arguments(argv)
    try:
        server = build_server(arguments)
    except OSError as error:
        if error.errno != errno.EADDRINUSE:
            raise
        sys.exit(f"fake_service: port {arguments.port} is taken on {arguments.host}: {error.strerror}")
    # Blocked before any thread starts, so every thread inherits the mask and only sigwait sees them.
    signal.pthread_sigmask(signal.SIG_BLOCK, STOP_SIGNALS)
    serving = threading.Thread(target=server.serve_forever, args=(POLL_SECONDS,), name="fake-service-accept",
                               daemon=True)
    serving.start()
    if arguments.stop_when_stdin_closes:
        threading.Thread(target=stop_when_stdin_closes, name="fake-service-lifeline", daemon=True).start()
    print(server.base_url(), flush=True)
    signal.sigwait(STOP_SIGNALS)
    server.state.stopping.set()
    server.shutdown()
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
