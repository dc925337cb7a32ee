"""The service's state: the records of a fixture, paging over them, and bid creation and cancellation."""

import copy
import itertools
import threading
import time
from datetime import UTC, datetime

from .errors import HttpError, not_found, validation_error

COLLECTIONS = ("projects", "ssh_keys", "teammates", "instance_types", "availability", "bids",
               "instances", "clusters")

CURSOR_PREFIX = "cursor-"
DEFAULT_CREATOR = "tm_fake_user"


def now_text():
    return datetime.now(UTC).strftime("%Y-%m-%dT%H:%M:%S.%fZ")


def cursor_offset(cursor):
    """The list position a cursor stands for; an empty cursor starts from the beginning."""
    if cursor is None or cursor == "":
        return 0
    digits = cursor.removeprefix(CURSOR_PREFIX)
    if cursor.startswith(CURSOR_PREFIX) and digits.isdigit():
        return int(digits)
    raise validation_error((["query", "next_cursor"], "Invalid cursor", "value_error"))


def page_of(records, cursor, limit, page_size):
    """One page of `records` from `cursor`: at most page_size (0: no paging), capped by limit."""
    start = cursor_offset(cursor)
    size = page_size if page_size > 0 else len(records)
    if limit is not None:
        size = min(size, limit)
    end = start + size
    next_cursor = f"{CURSOR_PREFIX}{end}" if end < len(records) else None
    return {"data": records[start:end], "next_cursor": next_cursor}


def started_instance(bid, index, number):
    """The running instance `index` of a bid the fake has started; `number` tells it from all others."""
    return {
        "fid": f"inst_fake{number:04d}",
        "name": f"{bid['name']}-{index}",
        "project": bid["project"],
        "created_at": now_text(),
        "created_by": bid["created_by"],
        "instance_type": bid["instance_type"],
        "region": bid["region"],
        "bid": bid["fid"],
        "reservation": None,
        "ssh_destination": f"198.51.100.{number % 250 + 1}",
        "private_ip": f"10.0.1.{number % 250 + 1}",
        "status": "STATUS_RUNNING",
    }


class Store:
    """All records, guarded by one lock; every answer is a deep copy, never a live record.

    With `start_bids_after` (seconds), a placed bid that is still open that long after it was placed
    is allocated with its instances running, as the market would; without it a placed bid stays
    open until a test moves it along."""

    def __init__(self, fixture, page_size, start_bids_after=None):
        self.page_size = page_size
        self._lock = threading.Lock()
        self._data = {name: copy.deepcopy(list(fixture.get(name, []))) for name in COLLECTIONS}
        self._creator = fixture.get("current_user") or self._first_teammate() or DEFAULT_CREATOR
        self._bid_numbers = itertools.count(1)
        self._instance_numbers = itertools.count(1)
        self._start_bids_after = start_bids_after
        self._starts = []  # (monotonic time, bid) of the placed bids still to start

    def _first_teammate(self):
        teammates = self._data["teammates"]
        return teammates[0].get("fid") if teammates else None

    def records(self, collection, keep=lambda record: True):
        with self._lock:
            return copy.deepcopy([r for r in self._data[collection] if keep(r)])

    def find(self, collection, fid, what):
        with self._lock:
            for record in self._data[collection]:
                if record.get("fid") == fid:
                    return copy.deepcopy(record)
        raise not_found(f"{what} not found")

    def page(self, collection, keep, cursor, limit):
        # Only the page leaves the lock as a copy: copying every match per page made long lists
        # cost the fake milliseconds a page.
        with self._lock:
            matches = [r for r in self._data[collection] if keep(r)]
            page = page_of(matches, cursor, limit, self.page_size)
            page["data"] = copy.deepcopy(page["data"])
        return page

    def create_bid(self, request):
        bid = {
            "fid": f"bid_fake{next(self._bid_numbers):04d}",
            "name": request["name"],
            "project": request["project"],
            "created_by": self._creator,
            "created_at": now_text(),
            "deactivated_at": None,
            "limit_price": request["limit_price"],
            "instance_quantity": request["instance_quantity"],
            "instance_type": request["instance_type"],
            "region": request["region"],
            "instances": [],
            "launch_specification": request["launch_specification"],
            "status": "Open",
        }
        with self._lock:
            self._data["bids"].append(bid)
            if self._start_bids_after is not None:
                self._starts.append((time.monotonic() + self._start_bids_after, bid))
            return copy.deepcopy(bid)

    def start_due_bids(self):
        """Allocates every placed bid whose start is due and that is still open, its instances running."""
        now = time.monotonic()
        with self._lock:
            due = [bid for when, bid in self._starts if when <= now]
            self._starts = [(when, bid) for when, bid in self._starts if when > now]
            for bid in due:
                if bid["status"] != "Open":
                    continue
                instances = [started_instance(bid, index, next(self._instance_numbers))
                             for index in range(bid["instance_quantity"])]
                self._data["instances"] += instances
                bid["instances"] = [instance["fid"] for instance in instances]
                bid["status"] = "Allocated"

    def cancel_bid(self, fid):
        with self._lock:
            for bid in self._data["bids"]:
                if bid.get("fid") == fid:
                    bid["status"] = "Terminated"
                    bid["deactivated_at"] = bid.get("deactivated_at") or now_text()
                    return copy.deepcopy(bid)
        raise not_found("Bid not found")

    def upsert(self, collection, record):
        """Merges `record` into the record with its fid, or appends it: tests move state along this way."""
        if collection not in COLLECTIONS or not isinstance(record, dict) or "fid" not in record:
            raise HttpError(400, {"detail": "upsert needs a known collection and a record with a fid"})
        with self._lock:
            for existing in self._data[collection]:
                if existing.get("fid") == record["fid"]:
                    existing.update(copy.deepcopy(record))
                    return copy.deepcopy(existing)
            self._data[collection].append(copy.deepcopy(record))
            return copy.deepcopy(record)

    def snapshot(self):
        with self._lock:
            return copy.deepcopy(self._data)
