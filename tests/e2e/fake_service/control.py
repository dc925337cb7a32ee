"""The control API under /_fake/: what tests read from the fake and how they steer it."""

import json

from .errors import HttpError, not_found
from .injection import read_rule
from .schedule import read_change


def json_body(body):
    """The request's JSON object; an empty body counts as an empty object."""
    try:
        value = json.loads(body.decode("utf-8")) if body else {}
    except ValueError:
        raise HttpError(400, {"detail": "the body is not JSON"}) from None
    if not isinstance(value, dict):
        raise HttpError(400, {"detail": "the body is not a JSON object"})
    return value


def get_log(state, body):
    return state.log()


def get_connections(state, body):
    return state.connections()


def get_problems(state, body):
    return state.problems()


def forget_problems(state, body):
    state.forget_problems()
    return {"ok": True}


def get_state(state, body):
    return state.store.snapshot()


def reset_log(state, body):
    state.reset_log()
    return {"ok": True}


def inject(state, body):
    state.rules.add(read_rule(json_body(body)))
    return {"ok": True}


def clear_injections(state, body):
    state.rules.clear()
    return {"ok": True}


def set_latency(state, body):
    milliseconds = json_body(body).get("ms")
    if not isinstance(milliseconds, int) or milliseconds < 0:
        raise HttpError(400, {"detail": "ms: a count of milliseconds"})
    state.latency_ms = milliseconds
    return {"ok": True}


def upsert(state, body):
    request = json_body(body)
    return state.store.upsert(request.get("collection"), request.get("record"))


def schedule(state, body):
    state.schedule.add(read_change(json_body(body)))
    return {"ok": True}


CONTROL_ROUTES = {
    ("GET", "/_fake/log"): get_log,
    ("GET", "/_fake/connections"): get_connections,
    ("GET", "/_fake/state"): get_state,
    ("GET", "/_fake/problems"): get_problems,
    ("POST", "/_fake/forget-problems"): forget_problems,
    ("POST", "/_fake/reset-log"): reset_log,
    ("POST", "/_fake/inject"): inject,
    ("POST", "/_fake/clear-injections"): clear_injections,
    ("POST", "/_fake/latency"): set_latency,
    ("POST", "/_fake/upsert"): upsert,
    ("POST", "/_fake/schedule"): schedule,
}


def handle_control(state, method, path, body):
    """The JSON answer to one control request; HttpError for an unknown one or a bad body."""
    handler = CONTROL_ROUTES.get((method, path))
    if handler is None:
        raise not_found()
    return handler(state, body)
