#pragma once
// Follows next_cursor across the pages of one list: each page is timed on its own, a failure on
// any page loses the pages before it, and a present cursor (even an empty one) is sent back once.
// A cursor the service already sent in this listing would only lead through the same pages again,
// endlessly, so it ends the listing with an error naming the request.

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cli/api/errors.h"
#include "cli/api/join.h"
#include "cli/api/timing.h"
#include "cli/util/visible_controls.h"

namespace qcli::api {

enum class Pages { All, FirstOnly };

// The label holds the service's identifiers, which reach the terminal with the message: their
// controls are made visible.
inline CommandError repeated_cursor_error(std::string_view label) {
  std::string message;
  util::append_escaped(message, label);
  message +=
      ": the service sent a next_cursor it had already sent in this listing; the pages would "
      "repeat without end";
  return CommandError(std::move(message));
}

// `fetch_page(cursor)` starts the request of one page; `make_label()` names it for the record.
template <class Item, class FetchPage, class MakeLabel>
Task<std::vector<Item>> collect_pages(FetchPage fetch_page, MakeLabel make_label,
                                      Pages pages = Pages::All) {
  std::vector<Item> items;
  std::optional<std::string> cursor;
  std::unordered_set<std::string> seen;
  for (;;) {
    RequestTimer timer;
    auto page = co_await fetch_page(cursor);
    if (!page) co_return std::unexpected(map_api_error(std::move(page.error())));
    timer.finish(make_label);
    if (items.empty()) {
      items = std::move(page->data);
    } else {
      items.insert(items.end(), std::make_move_iterator(page->data.begin()),
                   std::make_move_iterator(page->data.end()));
    }
    if (!page->next_cursor || pages == Pages::FirstOnly) co_return items;
    if (!seen.insert(*page->next_cursor).second)
      co_return std::unexpected(repeated_cursor_error(make_label()));
    cursor = std::move(page->next_cursor);
  }
}

}  // namespace qcli::api
