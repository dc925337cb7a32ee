"""What a failed request's message shows: a body that is not one JSON document because of a NUL,
and the message under a token too short to be told apart from ordinary text."""

import base64

import pytest

from conftest import clean_env, run_qcli

pytest_plugins = ["fake_service.pytest_plugin"]


# A NUL ends no document: the body stays text, whatever comes before or after it.
@pytest.mark.parametrize("body, content", [
    (b"1\x00x", r"1\0x"),
    (b"[1]\x00", r"[1]\0"),
    (b"{}\x00garbage", r"{}\0garbage"),
    (b"\x00{}", r"\0{}"),
    (b'{"detail":\x00"Not Found"}', r'{\"detail\":\0\"Not Found\"}'),
])
def test_error_body_with_a_nul_has_no_entity(fake_service_factory, body, content):
    fake = fake_service_factory()
    fake.inject("/v2/projects", status=404, body_b64=base64.b64encode(body).decode())
    out = run_qcli(["qcli", "k8s", "list"], env=clean_env(**fake.api_env()))
    assert out.exception_args == [
        f'ResponseError(ResponseContent {{ status: 404, content: "{content}", entity: None }})']
    fake.assert_requests("GET /v2/projects")


def test_error_body_with_an_escaped_nul_is_a_document(fake_service_factory):
    fake = fake_service_factory()
    fake.inject("/v2/projects", status=404, body=r'{"detail":"a\u0000b"}')
    out = run_qcli(["qcli", "k8s", "list"], env=clean_env(**fake.api_env()))
    assert out.exception_args == [
        r'ResponseError(ResponseContent { status: 404, content: "{\"detail\":\"a\\u0000b\"}", '
        r'entity: Some(UnknownValue(Object {"detail": String("a\0b")})) })']
    fake.assert_requests("GET /v2/projects")


# A placeholder token is refused by the service; the refusal is shown whole, not with the token's
# letter cut out of its words. A token of eight characters is masked wherever the service echoes it.
@pytest.mark.parametrize("token, detail", [
    ("k", "Not authenticated, key k unknown"),
    ("kkkkkkk", "Not authenticated, key kkkkkkk unknown"),
    ("kkkkkkkk", "Not authenticated, key [redacted] unknown"),
])
def test_message_under_a_short_token_is_whole(fake_service_factory, token, detail):
    fake = fake_service_factory()
    echoed = f'{{"detail":"Not authenticated, key {token} unknown"}}'
    fake.inject("/v2/projects", status=401, body=echoed)
    out = run_qcli(["qcli", "k8s", "list"],
                   env=clean_env(**dict(fake.api_env(), QUARN_API_KEY=token)))
    assert out.exception_args == [
        f'ResponseError(ResponseContent {{ status: 401, content: "{{\\"detail\\":\\"{detail}\\"}}", '
        f'entity: Some(UnknownValue(Object {{"detail": String("{detail}")}})) }})']
    fake.assert_requests("GET /v2/projects")
    assert fake.log()[0]["headers"]["authorization"] == f"Bearer {token}"
