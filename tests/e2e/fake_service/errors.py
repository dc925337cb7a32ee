"""Error answers of the fake API, shaped like the real service's (FastAPI-style bodies)."""


class HttpError(Exception):
    """Ends a request with `status` and the JSON `body`; raised by the endpoint handlers."""

    def __init__(self, status, body):
        super().__init__(status)
        self.status = status
        self.body = body


def not_found(detail="Not Found"):
    return HttpError(404, {"detail": detail})


def validation_error(*problems):
    """A 422 listing (loc, msg, type) triples, as the service's validation layer answers."""
    return HttpError(422, {"detail": [{"loc": list(loc), "msg": msg, "type": kind}
                                      for loc, msg, kind in problems]})


def missing(where, name):
    return validation_error(([where, name], "Field required", "missing"))
