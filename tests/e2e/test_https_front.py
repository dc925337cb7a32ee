"""The client over HTTPS through nginx in front of the fake service: HTTP/2 when the front offers it, its
connections shared up to the front's stream limit, HTTP/1.1 fan-outs still concurrent, and every refused
certificate refused whichever of the system's two trust stores the client reads."""

import pytest

from certificates import REFUSED, TRUST_PATHS, Certificates, can_trust, trusting_prefix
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
def trusting(certificates, tmp_path_factory):
    """The command prefix that trusts the test root through one trust path, made once per path."""
    scratch = tmp_path_factory.mktemp("trust")
    prefixes = {path: trusting_prefix(scratch, certificates.root, path) for path in TRUST_PATHS}
    return prefixes.__getitem__


def env_for(url, fake):
    return clean_env(QUARN_API_URL=url, QUARN_API_KEY=fake.api_key)


def succeeded(out):
    assert (out.exception, out.status) == (None, 0), out
    return out.stdout


@pytest.mark.parametrize("path", ["directory", "bundle"])
def test_cold_instance_list_rides_one_http2_connection(fake_service_factory, certificates, trusting, path):
    fake = fake_service_factory(fixture="sample")
    with NginxFront(fake.url, *certificates.server("trusted")) as front:
        secure = run_qcli(["qcli", "instance", "list"], env_for(front.https_url, fake), prefix=trusting(path))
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


# (streams the front allows on a connection, projects, most connections): within the front's limit a
# fan-out rides one connection, also past libcurl's own default of 100 streams; past it, the fan-out
# opens a few more connections, never one for each request.
STREAM_LIMITS = [(128, 50, 1), (250, 200, 1), (10, 50, 8)]


@pytest.mark.parametrize("streams, projects, most", STREAM_LIMITS)
def test_fan_out_shares_connections_up_to_the_front_stream_limit(fake_service_factory, certificates, trusting,
                                                                  streams, projects, most):
    fake = fake_service_factory(fixture=projects_with_clusters(projects), latency_ms=100)
    with NginxFront(fake.url, *certificates.server("trusted"), streams=streams) as front:
        out = run_qcli(["qcli", "k8s", "list"], env_for(front.https_url, fake), prefix=trusting("directory"),
                       timeout=120)
        requests = front.requests()
    assert f"Total: {projects} cluster(s)".encode() in succeeded(out)
    assert {r.protocol for r in requests} == {"HTTP/2.0"}
    assert {r.status for r in requests} == {200}
    assert len({r.connection for r in requests}) <= most


def test_cold_instance_list_over_http1_tls_sends_its_first_requests_together(fake_service_factory, certificates,
                                                                             trusting):
    fake = fake_service_factory(fixture="sample", latency_ms=300)
    with NginxFront(fake.url, *certificates.server("trusted"), http2=False) as front:
        succeeded(run_qcli(["qcli", "instance", "list"], env_for(front.https_url, fake), prefix=trusting("directory")))
        requests = front.requests()
    assert {r.protocol for r in requests} == {"HTTP/1.1"}
    # Each held 300 ms by the fake: had any waited for another's connection, fewer connections.
    assert len(requests) == len({r.connection for r in requests}) >= 3


def test_fan_out_over_http1_tls_still_goes_out_together(fake_service_factory, certificates, trusting):
    projects = 12
    fake = fake_service_factory(fixture=projects_with_clusters(projects), latency_ms=100)
    with NginxFront(fake.url, *certificates.server("trusted"), http2=False) as front:
        out = run_qcli(["qcli", "k8s", "list"], env_for(front.https_url, fake), prefix=trusting("directory"))
        requests = front.requests()
    assert f"Total: {projects} cluster(s)".encode() in succeeded(out)
    assert {r.protocol for r in requests} == {"HTTP/1.1"}
    # One connection for each request of the per-project wave in flight at once: none waited for another
    # to end, as it would if requests queued for a connection to share.
    assert len({r.connection for r in requests}) >= projects


@pytest.mark.parametrize("path", ["directory", "bundle"])
@pytest.mark.parametrize("refused", REFUSED)
def test_refused_certificates_stay_refused_whichever_store_is_read(fake_service_factory, certificates, trusting,
                                                                   refused, path):
    fake = fake_service_factory()
    with NginxFront(fake.url, *certificates.server(refused)) as front:
        out = run_qcli(["qcli", "k8s", "list"], env_for(front.https_url, fake), prefix=trusting(path))
        requests = front.requests()
    assert out.exception == "RuntimeError", out
    [message] = out.exception_args
    assert message.startswith(f'Transport(HttpError {{ kind: Tls, url: "{front.https_url}/v2/projects"'), message
    assert REFUSALS[refused] in message
    assert requests == []
