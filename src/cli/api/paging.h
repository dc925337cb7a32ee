#pragma once
// Follows next_cursor across the pages of one list: each page is timed on its own, a failure on
// any page loses the pages before it, and a present cursor (even an empty one) is always sent back.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/api/errors.h"
#include "cli/api/join.h"
#include "cli/api/timing.h"

namespace qcli::api {

enum class Pages { All, FirstOnly };

// `fetch_page(cursor)` starts the request of one page; `make_label()` names it for the record.
template <class Item, class FetchPage, class MakeLabel>
Task<std::vector<Item>> collect_pages(FetchPage fetch_page, MakeLabel make_label,
                                      Pages pages = Pages::All) {
  std::vector<Item> items;
  std::optional<std::string> cursor;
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
    cursor = std::move(page->next_cursor);
  }
}

}  // namespace qcli::api
