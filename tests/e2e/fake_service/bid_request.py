"""Checking a bid-creation body the way the service's validation layer does, with its 422 answers."""

import json

from .errors import validation_error

STRING = ("Input should be a valid string", "string_type")
INTEGER = ("Input should be a valid integer", "int_type")
LIST = ("Input should be a valid list", "list_type")
OBJECT = ("Input should be a valid dictionary or object to extract fields from", "model_attributes_type")

REQUEST_FIELDS = (("project", "text"), ("region", "text"), ("instance_type", "text"),
                  ("limit_price", "text"), ("instance_quantity", "integer"), ("name", "text"),
                  ("launch_specification", "spec"))
SPEC_REQUIRED = (("volumes", "texts"), ("ssh_keys", "texts"))
SPEC_OPTIONAL = (("startup_script", "text"), ("kubernetes_cluster", "text"), ("image_version", "text"),
                 ("memory_gb", "integer"))


def is_integer(value):
    return isinstance(value, int) and not isinstance(value, bool)


def type_problem(value, kind, loc):
    """The (loc, msg, type) of a wrong value, or None when `value` has the right type."""
    if kind == "text" and not isinstance(value, str):
        return (loc, *STRING)
    if kind == "integer" and not is_integer(value):
        return (loc, *INTEGER)
    if kind == "texts":
        if not isinstance(value, list):
            return (loc, *LIST)
        for index, element in enumerate(value):
            if not isinstance(element, str):
                return ([*loc, index], *STRING)
    if kind == "spec" and not isinstance(value, dict):
        return (loc, *OBJECT)
    return None


def field_problems(record, required, optional, prefix):
    problems = []
    for name, kind in required:
        if name not in record:
            problems.append(([*prefix, name], "Field required", "missing"))
        elif (problem := type_problem(record[name], kind, [*prefix, name])) is not None:
            problems.append(problem)
    for name, kind in optional:
        if record.get(name) is not None:
            if (problem := type_problem(record[name], kind, [*prefix, name])) is not None:
                problems.append(problem)
    return problems


def read_create_bid_request(body):
    """The parsed body of POST /v2/spot/bids, or a 422 naming every problem found."""
    try:
        request = json.loads(body.decode("utf-8"))
    except ValueError:
        raise validation_error((["body"], "JSON decode error", "json_invalid")) from None
    if not isinstance(request, dict):
        raise validation_error((["body"], *OBJECT))
    problems = field_problems(request, REQUEST_FIELDS, (), ["body"])
    spec = request.get("launch_specification")
    if isinstance(spec, dict):
        problems += field_problems(spec, SPEC_REQUIRED, SPEC_OPTIONAL, ["body", "launch_specification"])
    if problems:
        raise validation_error(*problems)
    return request
