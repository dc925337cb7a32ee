"""The HTTP client against broken and hostile services: descriptor exhaustion in a large fan-out, an
endless body, a token echoed back, a redirect from https down to http, an empty content type."""

import itertools
import json
import os
import resource
import subprocess
import sys
import tempfile
from pathlib import Path

import pytest

from certificates import can_trust, trusting_prefix
from conftest import HOST, Outcome, clean_env
from hostile_server import HostileServer, chunked_response, raw_response
from records import cluster, instance, project

pytest_plugins = ["fake_service.pytest_plugin"]

TOKEN = "tok-3f9a7c1e"
BODY_LIMIT_ERROR = "response body larger than the limit of 256 MiB (268435456 bytes)"
# Address space for the child: 2 GiB, plus what each processor's worker thread reserves for its stack
# and malloc arena, so that the cap binds on the body alone on any machine.
MEMORY_CAP = (2 << 30) + (os.cpu_count() or 1) * (80 << 20)


def run_limited(argv, env, limits=(), prefix=()):
    """Calls run(argv) in a fresh interpreter under the given (resource, soft limit) pairs, started
    through `prefix` when given; returns what it returned or raised and its streams."""

    def apply_limits():
        for which, soft in limits:
            resource.setrlimit(which, (soft, resource.getrlimit(which)[1]))

    with tempfile.TemporaryDirectory() as tmp:
        outcome_path = Path(tmp) / "outcome.json"
        child_env = dict(env, QCLI_TEST_OUTCOME=str(outcome_path))
        proc = subprocess.run([*prefix, sys.executable, "-c", HOST, json.dumps(argv)], env=child_env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120,
                              preexec_fn=apply_limits)
        data = json.loads(outcome_path.read_text()) if outcome_path.exists() else {}
    return Outcome(data.get("status"), data.get("exception"), data.get("args", []), proc.stdout,
                   proc.stderr, proc.returncode)


def env_for(url, token=TOKEN):
    return clean_env(QUARN_API_URL=url, QUARN_API_KEY=token)


def many_projects(count, with_clusters):
    fids = [f"p{i:04d}" for i in range(count)]
    return {"projects": [project(fid) for fid in fids],
            "clusters": [cluster(f"c{fid}", f"k-{fid}", fid, instances=[f"i{fid}"])
                         for fid in fids[:with_clusters]],
            "instances": [instance(f"i{fid}", fid) for fid in fids[:with_clusters]]}


# --- descriptors -----------------------------------------------------------------------------------

def test_k8s_list_over_1100_projects_fits_in_1024_descriptors(fake_service_factory):
    fake = fake_service_factory(fixture=many_projects(1100, with_clusters=40))
    out = run_limited(["qcli", "k8s", "list"], clean_env(**fake.api_env()),
                      limits=[(resource.RLIMIT_NOFILE, 1024)])
    assert (out.exception, out.exception_args, out.stderr) == (None, [], b"")
    assert out.status == 0
    assert out.stdout.decode().endswith("\nTotal: 40 cluster(s)\n")
    clusters_asked = [e for e in fake.log() if e["path"] == "/v2/kubernetes/clusters"]
    assert len(clusters_asked) == 1100
    assert fake.connections() <= 256


def test_no_descriptor_left_says_too_many_open_files(fake_service_factory):
    fake = fake_service_factory(fixture=many_projects(300, with_clusters=0))
    out = run_limited(["qcli", "k8s", "list"], clean_env(**fake.api_env()),
                      limits=[(resource.RLIMIT_NOFILE, 96)])
    assert out.exception == "RuntimeError", out
    message = out.exception_args[0]
    assert message.startswith("Transport(HttpError { kind: Connect, url: \"" + fake.url +
                              "/v2/kubernetes/clusters?project=p"), message
    assert message.endswith(", cause: \"too many open files: the system refused a socket for a new "
                            "connection (Too many open files)\" })"), message


# --- an endless body --------------------------------------------------------------------------------

def endless_json(request):
    if request.target != "/v2/projects":
        return raw_response(404, b"{}", "application/json")
    white_space = itertools.repeat(b" " * (1 << 20))
    return chunked_response(200, itertools.chain([b"["], white_space))


def test_endless_chunked_body_ends_at_the_limit_under_a_memory_cap():
    with HostileServer(endless_json) as server:
        out = run_limited(["qcli", "k8s", "list"], env_for(server.url),
                          limits=[(resource.RLIMIT_AS, MEMORY_CAP)])
    assert out.returncode == 0, out.stderr
    assert out.exception == "RuntimeError", out
    assert out.exception_args == [
        f'Transport(HttpError {{ kind: Body, url: "{server.url}/v2/projects", '
        f'cause: "{BODY_LIMIT_ERROR}" }})']


# --- the token ----------------------------------------------------------------------------------------

def echo_token(request):
    authorization = request.header("Authorization") or ""
    body = json.dumps({"detail": f"{authorization} is not a valid token"}).encode()
    return raw_response(401, body, "application/json", headers=[("X-Echo", authorization)])


def test_token_echoed_in_an_error_body_is_masked_in_the_message():
    with HostileServer(echo_token) as server:
        out = run_limited(["qcli", "k8s", "list"], env_for(server.url))
        assert server.requests()[0].header("Authorization") == f"Bearer {TOKEN}"
    assert out.exception == "RuntimeError", out
    assert out.exception_args == [
        'ResponseError(ResponseContent { status: 401, content: "{\\"detail\\": \\"Bearer [redacted] is '
        'not a valid token\\"}", entity: Some(UnknownValue(Object {"detail": String("Bearer [redacted] '
        'is not a valid token")})) })']
    assert TOKEN.encode() not in out.stdout + out.stderr


# --- redirects from https ---------------------------------------------------------------------------

def trusted_prefix(scratch, cert):
    """A private mount namespace in which the system's trust store also trusts `cert`, the one way to
    make the client trust a test certificate (it takes no TLS setting)."""
    if not can_trust():
        pytest.skip("trusting a test certificate needs root for a private mount namespace")
    return trusting_prefix(scratch, cert, "system")


def tls_context(cert, key):
    import ssl
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def projects_answer(request):
    return raw_response(200, b"[]", "application/json")


def test_https_service_redirecting_to_plain_http_is_not_followed(fake_tls_cert, tmp_path):
    cert, key = fake_tls_cert
    prefix = trusted_prefix(tmp_path, cert)
    with HostileServer(projects_answer) as plain:
        def redirect(request):
            return raw_response(302, headers=[("Location", plain.url + request.target)])

        with HostileServer(redirect, ssl_context=tls_context(cert, key)) as secure:
            out = run_limited(["qcli", "k8s", "list"], env_for(secure.url), prefix=prefix)
            assert [r.target for r in secure.requests()] == ["/v2/projects"]
        assert plain.requests() == []
    assert out.exception == "RuntimeError", out
    assert out.exception_args == [
        f'Transport(HttpError {{ kind: Redirect, url: "{secure.url}/v2/projects", '
        f'cause: "refused a redirect from https to {plain.url}/v2/projects" }})']


def test_https_service_redirecting_to_https_elsewhere_drops_the_token(fake_tls_cert, tmp_path):
    cert, key = fake_tls_cert
    prefix = trusted_prefix(tmp_path, cert)
    context = tls_context(cert, key)
    with HostileServer(projects_answer, ssl_context=context) as elsewhere:
        def redirect(request):
            return raw_response(307, headers=[("Location", elsewhere.url + request.target)])

        with HostileServer(redirect, ssl_context=context) as secure:
            out = run_limited(["qcli", "k8s", "list", "--all"], env_for(secure.url), prefix=prefix)
            assert secure.requests()[0].header("Authorization") == f"Bearer {TOKEN}"
        followed = elsewhere.requests()
    assert (out.exception, out.status) == (None, 0), out
    assert out.stdout == b"Fetching clusters...\nNo clusters found.\n"
    assert [r.target for r in followed] == ["/v2/projects"]
    assert followed[0].header("Authorization") is None


# --- content type ---------------------------------------------------------------------------------

def test_success_with_an_empty_content_type_is_refused_naming_it():
    def answer(request):
        return b"HTTP/1.1 200 OK\r\nContent-Type: \r\nContent-Length: 2\r\n\r\n[]"

    with HostileServer(answer) as server:
        out = run_limited(["qcli", "k8s", "list"], env_for(server.url))
    assert out.exception_args == [
        'Decode(Error("Received `` content type response that cannot be converted to '
        '`Vec<ProjectModel>`", line: 0, column: 0))']
