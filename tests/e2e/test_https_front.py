"""The client over HTTPS through nginx in front of the fake service: HTTP/2 when the front offers it, its
connections shared up to the front's stream limit, at most 256 requests in flight whatever the protocol,
HTTP/1.1 fan-outs still concurrent; a CA trusted through any path of OpenSSL's default store (the system's
hashed directory or bundle, SSL_CERT_FILE, SSL_CERT_DIR), and every refused certificate refused through
each of them."""

import pytest

from certificates import REFUSED, TRUST_PATHS, VARIABLES, Certificates, Trust, can_trust, trusting
from conftest import clean_env, run_qcli
from records import projects_with_clusters
from tls_front import NginxFront, nginx_binary

pytest_plugins = ["fake_service.pytest_plugin"]

pytestmark = pytest.mark.skipif(nginx_binary() is None or not can_trust(),
                                reason="needs nginx, and root for a private mount namespace to trust the test root")

# What OpenSSL says of each refused certificate, in libcurl's cause.
REFUSALS = {
    "self-signed": "self-signed certificate",
    "unknown-ca": "unable to get local issuer certificate",
    "expired": "certificate has expired",
    "not-yet-valid": "certificate is not yet valid",
    "wrong-name": "no alternative certificate subject name matches target host name",
}


@pytest.fixture(scope="module")
def certificates(tmp_path_factory):
    return Certificates(tmp_path_factory.mktemp("certificates"))


@pytest.fixture(scope="module")
def trust(certificates, tmp_path_factory):
    """How a child trusts a CA through one trust path (certificates.trusting), made once per CA and path."""
    scratch = tmp_path_factory.mktemp("trust")
    made = {}

    def trust_for(path, ca="root"):
        if (path, ca) not in made:
            made[path, ca] = trusting(scratch, certificates.directory / f"{ca}.pem", path)
        return made[path, ca]
    return trust_for


def env_for(url, fake, trust=Trust([], {})):
    env = clean_env(QUARN_API_URL=url, QUARN_API_KEY=fake.api_key)
    for name in VARIABLES:
        env.pop(name, None)
    return dict(env, **trust.env)


def run_trusting(argv, url, fake, trust, **options):
    return run_qcli(argv, env_for(url, fake, trust), prefix=trust.prefix, **options)


def succeeded(out):
    assert (out.exception, out.status) == (None, 0), out
    return out.stdout


TRUSTING_PATHS = [path for path in TRUST_PATHS if path != "none"]


@pytest.mark.parametrize("path", TRUSTING_PATHS)
def test_cold_instance_list_trusts_the_ca_and_rides_one_http2_connection(fake_service_factory, certificates, trust,
                                                                         path):
    fake = fake_service_factory(fixture="sample")
    with NginxFront(fake.url, *certificates.server("trusted")) as front:
        secure = run_trusting(["qcli", "instance", "list"], front.https_url, fake, trust(path))
        secure_requests = front.requests()
        front.reset_log()
        plain = run_qcli(["qcli", "instance", "list"], env_for(front.http_url, fake))
        plain_requests = front.requests()
    assert succeeded(secure) == succeeded(plain)
    assert len(secure_requests) == len(plain_requests) >= 3
    assert {r.protocol for r in secure_requests} == {"HTTP/2.0"}
    assert {r.protocol for r in plain_requests} == {"HTTP/1.1"}
    # The first requests go out together: over HTTP/2 they wait for the one connection being opened.
    assert len({r.connection for r in secure_requests}) == 1


# (streams the front allows on a connection, projects, most connections): within the front's limit and the
# client's 128 a fan-out rides one connection, also past libcurl's own default of 100 streams; past
# either, the fan-out opens a second connection, never one for each request. (Below 100, libcurl's
# assumption until the server's settings arrive, a new connection can carry more than the front allows,
# and libcurl retries the refused streams on yet another connection.)
STREAM_LIMITS = [(128, 50, 1), (250, 120, 1), (250, 200, 2), (100, 150, 2)]


@pytest.mark.parametrize("streams, projects, most", STREAM_LIMITS)
def test_fan_out_shares_connections_up_to_the_front_stream_limit(fake_service_factory, certificates, trust,
                                                                  streams, projects, most):
    fake = fake_service_factory(fixture=projects_with_clusters(projects), latency_ms=100)
    with NginxFront(fake.url, *certificates.server("trusted"), streams=streams) as front:
        out = run_trusting(["qcli", "k8s", "list"], front.https_url, fake, trust("directory"), timeout=120)
        requests = front.requests()
    assert f"Total: {projects} cluster(s)".encode() in succeeded(out)
    assert {r.protocol for r in requests} == {"HTTP/2.0"}
    assert {r.status for r in requests} == {200}
    assert len({r.connection for r in requests}) <= most


def test_cold_instance_list_over_http1_tls_sends_its_first_requests_together(fake_service_factory, certificates,
                                                                             trust):
    fake = fake_service_factory(fixture="sample", latency_ms=300)
    with NginxFront(fake.url, *certificates.server("trusted"), http2=False) as front:
        succeeded(run_trusting(["qcli", "instance", "list"], front.https_url, fake, trust("directory")))
        requests = front.requests()
    assert {r.protocol for r in requests} == {"HTTP/1.1"}
    # Each held 300 ms by the fake: had any waited for another's connection, fewer connections.
    assert len(requests) == len({r.connection for r in requests}) >= 3


def test_fan_out_over_http1_tls_still_goes_out_together(fake_service_factory, certificates, trust):
    projects = 12
    fake = fake_service_factory(fixture=projects_with_clusters(projects), latency_ms=100)
    with NginxFront(fake.url, *certificates.server("trusted"), http2=False) as front:
        out = run_trusting(["qcli", "k8s", "list"], front.https_url, fake, trust("directory"))
        requests = front.requests()
    assert f"Total: {projects} cluster(s)".encode() in succeeded(out)
    assert {r.protocol for r in requests} == {"HTTP/1.1"}
    # One connection for each request of the per-project wave in flight at once: none waited for another
    # to end, as it would if requests queued for a connection to share.
    assert len({r.connection for r in requests}) >= projects


@pytest.mark.parametrize("http2", [True, False], ids=["HTTP/2", "HTTP/1.1"])
def test_fan_out_keeps_at_most_256_requests_in_flight_whatever_the_protocol(fake_service_factory, certificates,
                                                                            trust, http2):
    projects = 300
    fake = fake_service_factory(fixture=projects_with_clusters(projects), latency_ms=200)
    # nginx answers 503 to a request past the 256 it serves at once, which fails the command.
    with NginxFront(fake.url, *certificates.server("trusted"), http2=http2, streams=250, in_flight=256) as front:
        out = run_trusting(["qcli", "k8s", "list"], front.https_url, fake, trust("directory"), timeout=120)
        requests = front.requests()
    assert f"Total: {projects} cluster(s)".encode() in succeeded(out)
    assert {r.status for r in requests} == {200}
    assert {r.protocol for r in requests} == {"HTTP/2.0" if http2 else "HTTP/1.1"}
    if http2:
        assert len({r.connection for r in requests}) <= 2


# (server certificate, how the client is to trust the test root, the CA whose trust it is given): every
# refusal through every trust path; the test root trusted through none; and SSL_CERT_FILE and SSL_CERT_DIR
# each in place of its system counterpart, which then holds the root in vain.
REFUSAL_CASES = [
    *[(refused, path, "root") for refused in REFUSED for path in TRUSTING_PATHS],
    ("trusted", "none", "root"),
    ("trusted", "appended", "stranger SSL_CERT_FILE"),
    ("trusted", "directory", "stranger SSL_CERT_DIR"),
]


def refusing_trust(trust, path, ca):
    """`path` trusting the root; with ca "stranger VARIABLE", VARIABLE set to a store of the stranger alone."""
    if ca == "root":
        return trust(path)
    variable = ca.split(" ")[1]
    return Trust(trust(path).prefix, trust(variable, ca="stranger").env)


@pytest.mark.parametrize("server, path, ca", REFUSAL_CASES)
def test_refused_certificates_stay_refused_through_every_trust_path(fake_service_factory, certificates, trust,
                                                                     server, path, ca):
    fake = fake_service_factory()
    with NginxFront(fake.url, *certificates.server(server)) as front:
        out = run_trusting(["qcli", "k8s", "list"], front.https_url, fake, refusing_trust(trust, path, ca))
        requests = front.requests()
    assert out.exception == "RuntimeError", out
    [message] = out.exception_args
    assert message.startswith(f'Transport(HttpError {{ kind: Tls, url: "{front.https_url}/v2/projects"'), message
    assert REFUSALS["unknown-ca" if server == "trusted" else server] in message
    assert requests == []
