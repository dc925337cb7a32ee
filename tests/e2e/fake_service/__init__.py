"""A stateful stand-in for the Quarn REST API, for end-to-end tests, the demo and the benchmarks.

Run it as `python -m fake_service --fixture F --port 0` from tests/e2e (or with tests/e2e on
PYTHONPATH); it prints its base URL as the first line of standard output and stops on SIGTERM or
SIGINT. Tests usually start it through `fake_service.harness.FakeService` or the fixtures of
`fake_service.pytest_plugin`.

A fixture is one JSON object whose keys hold the service's records as the API returns them:
"projects", "ssh_keys", "teammates", "instance_types", "availability", "bids", "instances",
"clusters" (each a list, all optional), and "current_user" (the teammate FID that new bids are
created by; the first teammate when absent). List order is the order the API answers in.

Control API (no bearer needed, never logged, never counted as API connections):
  GET  /_fake/log               requests so far: method, path and raw_query as sent, query pairs
                                decoded in order, headers (lower-case names), body text
  GET  /_fake/connections       {"count": connections that carried API requests, "accepted": all,
                                "aborted": [{method, path, raw_query} of each request whose client
                                closed its connection while the answer was delayed or held back]}
  GET  /_fake/state             every record now held, by collection
  POST /_fake/reset-log
  POST /_fake/inject            {"path": glob, "method", "query": {name: value}, "status", "body" |
                                "body_json" | "body_b64", "content_type" (null: no header), "headers",
                                "times", "latency_ms", "hang", "drop", "after_request": {"path", "method",
                                "query"} of a request the answer waits for (30 s at most, then a
                                problem)}; the first matching rule applies
  POST /_fake/clear-injections
  POST /_fake/latency           {"ms": N}, added before every API answer
  POST /_fake/upsert            {"collection": name, "record": {...}}, merged by "fid" or appended
  POST /_fake/schedule          {"path": glob, "method", "after": N, "collection", "record"}: the record is
                                merged (as by upsert) just before the API request that follows N matching
                                ones is served, so the state changes while a client polls; a change never
                                made is a problem
  GET  /_fake/problems          what a test did not mean to happen: requests no route serves, faults of
                                the fake itself, injections that never matched
  POST /_fake/forget-problems   for a test that caused them on purpose
"""
