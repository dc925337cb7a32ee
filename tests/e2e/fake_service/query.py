"""Reading the query parameters the client sends: plain texts, JSON-encoded texts, integers."""

import json

from .errors import missing, validation_error


class Query:
    """The decoded query pairs of one request, in the order they were sent."""

    def __init__(self, pairs):
        self.pairs = list(pairs)

    def all(self, name):
        return [value for key, value in self.pairs if key == name]

    def text(self, name):
        """The last value sent for `name`, or None; repeated scalars keep the last, as the service does."""
        values = self.all(name)
        return values[-1] if values else None

    def required_text(self, name):
        value = self.text(name)
        if value is None:
            raise missing("query", name)
        return value

    def json_text(self, name):
        """A parameter that travels as a JSON string literal (the cursor, the bid status)."""
        raw = self.text(name)
        if raw is None:
            return None
        try:
            value = json.loads(raw)
        except ValueError:
            raise validation_error((["query", name], "Invalid JSON", "json_invalid")) from None
        if not isinstance(value, str):
            raise validation_error((["query", name], "Input should be a valid string", "string_type"))
        return value

    def positive_integer(self, name):
        raw = self.text(name)
        if raw is None:
            return None
        try:
            value = int(raw, 10)
        except ValueError:
            raise validation_error(
                (["query", name], "Input should be a valid integer, unable to parse string as an integer",
                 "int_parsing")) from None
        if value < 1:
            raise validation_error(
                (["query", name], "Input should be greater than or equal to 1", "greater_than_equal"))
        return value
