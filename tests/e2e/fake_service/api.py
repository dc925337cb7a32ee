"""The twelve endpoints of the service: a route table, one small function per endpoint that filters,
pages or writes, and one maker for each kind of plain read (every record, a project's, one by FID)."""

import re
from urllib.parse import unquote

from .bid_request import read_create_bid_request
from .errors import HttpError, not_found


def every_record(collection):
    """The endpoint that lists every record of `collection`."""
    def endpoint(store, query, body, fid):
        return store.records(collection)
    return endpoint


def project_records(collection):
    """The endpoint that lists the records of `collection` in the project its query requires."""
    def endpoint(store, query, body, fid):
        project = query.required_text("project")
        return store.records(collection, lambda record: record.get("project") == project)
    return endpoint


def one_record(collection, kind):
    """The endpoint that answers the record of `collection` its path names; 404 naming `kind`."""
    def endpoint(store, query, body, fid):
        return store.find(collection, fid, kind)
    return endpoint


def matches_any(value, allowed):
    """An empty list of allowed values is no filter, as an absent list parameter."""
    return not allowed or value in allowed


def equals_if_given(value, wanted):
    return wanted is None or value == wanted


def list_instances(store, query, body, fid):
    cursor = query.json_text("next_cursor")
    project = query.required_text("project")
    instance_type, region = query.text("instance_type"), query.text("region")
    statuses, bids = query.all("status_in"), query.all("bid_fid_in")
    reservations = query.all("reservation_fid_in")
    limit = query.positive_integer("limit")

    def keep(instance):
        return (instance.get("project") == project
                and equals_if_given(instance.get("instance_type"), instance_type)
                and equals_if_given(instance.get("region"), region)
                and matches_any(instance.get("status"), statuses)
                and matches_any(instance.get("bid"), bids)
                and matches_any(instance.get("reservation"), reservations))

    return store.page("instances", keep, cursor, limit)


def list_bids(store, query, body, fid):
    cursor = query.json_text("next_cursor")
    project, name = query.text("project"), query.text("name")
    instance_type, region = query.text("instance_type"), query.text("region")
    status = query.json_text("status")
    limit = query.positive_integer("limit")

    def keep(bid):
        return (equals_if_given(bid.get("project"), project)
                and equals_if_given(bid.get("name"), name)
                and equals_if_given(bid.get("instance_type"), instance_type)
                and equals_if_given(bid.get("region"), region)
                and equals_if_given(bid.get("status"), status))

    return store.page("bids", keep, cursor, limit)


def create_bid(store, query, body, fid):
    return store.create_bid(read_create_bid_request(body))


def cancel_bid(store, query, body, fid):
    return store.cancel_bid(fid)


ROUTES = (
    ("/v2/projects", {"GET": every_record("projects")}),
    ("/v2/ssh-keys", {"GET": project_records("ssh_keys")}),
    ("/v2/instances", {"GET": list_instances}),
    ("/v2/kubernetes/clusters", {"GET": project_records("clusters")}),
    ("/v2/kubernetes/clusters/{fid}", {"GET": one_record("clusters", "Cluster")}),
    ("/v2/me/teammates", {"GET": every_record("teammates")}),
    ("/v2/instance-types", {"GET": every_record("instance_types")}),
    ("/v2/spot/bids", {"GET": list_bids, "POST": create_bid}),
    ("/v2/spot/availability", {"GET": every_record("availability")}),
    ("/v2/spot/bids/{fid}", {"GET": one_record("bids", "Bid"), "DELETE": cancel_bid}),
)

COMPILED_ROUTES = tuple((re.compile("^" + template.replace("{fid}", "([^/]+)") + "$"), methods)
                        for template, methods in ROUTES)


def route(method, path):
    """The endpoint function and its decoded path parameter; 404 or 405 when there is none."""
    for pattern, methods in COMPILED_ROUTES:
        match = pattern.match(path)
        if match is None:
            continue
        if method not in methods:
            raise HttpError(405, {"detail": "Method Not Allowed"})
        fid = unquote(match.group(1)) if match.groups() else None
        return methods[method], fid
    raise not_found()
