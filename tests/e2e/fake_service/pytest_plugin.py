"""pytest fixtures for the fake service. Load with `pytest_plugins = ["fake_service.pytest_plugin"]`.

- `fake_service`: a fake over the default fixture, stopped after the test.
- `fake_service_factory`: `fake_service_factory(fixture=..., page_size=..., tls=..., ...)` starts more;
  all are stopped after the test.
- `fake_tls_cert`: one self-signed certificate and key for 127.0.0.1 per session.

A main-path test states every request its command makes, in one line:
    fake.assert_requests("GET /v2/projects", {"GET /v2/instances?project=p1", "GET /v2/ssh-keys"})
a string per request in the order sent, the query as sent; a set for requests sent together. A request
extra, missing or out of order fails the test.

A test that used a fake fails at teardown when the fake saw a request no route serves, raised itself, or
held an injection that never matched; a test that means to cause one takes it with `take_problems()`.
"""

import pytest

from .harness import FakeService, make_self_signed_cert


@pytest.fixture(scope="session")
def fake_tls_cert(tmp_path_factory):
    return make_self_signed_cert(tmp_path_factory.mktemp("fake-tls"))


@pytest.fixture
def fake_service_factory(request):
    started = []

    def start(**options):
        if options.get("tls") and options.get("cert") is None:
            options["cert"] = request.getfixturevalue("fake_tls_cert")
        service = FakeService(**options)
        service.start()
        started.append(service)
        return service

    yield start
    problems = []
    for service in reversed(started):
        service.stop()
        problems += service.problems_at_stop
    if problems:
        pytest.fail("the fake service saw what the test did not mean:\n" + "\n".join(problems), pytrace=False)


@pytest.fixture
def fake_service(fake_service_factory):
    return fake_service_factory()
