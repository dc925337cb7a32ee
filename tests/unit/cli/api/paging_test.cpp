// Following next_cursor over scripted pages: every page is asked for once with the cursor before
// it, and a cursor the listing already sent ends it, however many pages back it was sent.

#include "cli/api/paging.h"

#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

namespace qcli::api {
namespace {

namespace asio = boost::asio;
using PageError = client::ApiError<client::PlainErrorEntity>;

struct ScriptedPage {
  std::vector<int> data;
  std::optional<std::string> next_cursor;
};

// Page i holds item i and the i-th scripted cursor; past the script a page without a cursor ends
// the listing, so a check that misses a repeat shows as success rather than as a listing without
// end.
struct PageSource {
  std::vector<std::optional<std::string>> cursors;
  std::optional<std::size_t> failing_page;
  std::vector<std::optional<std::string>> sent;

  asio::awaitable<std::expected<ScriptedPage, PageError>> fetch(std::optional<std::string> cursor) {
    const std::size_t index = sent.size();
    sent.push_back(std::move(cursor));
    if (index == failing_page) {
      co_return std::unexpected(PageError::response_error({503, "maintenance", std::nullopt}));
    }
    ScriptedPage page{{static_cast<int>(index)}, std::nullopt};
    if (index < cursors.size()) page.next_cursor = cursors[index];
    co_return page;
  }
};

CommandResult<std::vector<int>> collect(PageSource& source, Pages pages = Pages::All) {
  asio::io_context loop;
  std::optional<CommandResult<std::vector<int>>> result;
  auto fetch_page = [&](const std::optional<std::string>& cursor) { return source.fetch(cursor); };
  asio::co_spawn(loop,
                 collect_pages<int>(
                     fetch_page, [] { return std::string("GET /v2/spot/bids"); }, pages),
                 [&](std::exception_ptr failure, CommandResult<std::vector<int>> r) {
                   if (failure) std::rethrow_exception(failure);
                   result.emplace(std::move(r));
                 });
  loop.run();
  return std::move(*result);
}

using Cursors = std::vector<std::optional<std::string>>;

struct RepeatCase {
  std::string name;
  Cursors cursors;  // the next_cursor of each page
};

void PrintTo(const RepeatCase& c, std::ostream* os) {
  *os << c.name;
}

class RepeatedCursor : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatedCursor, EndsTheListingAtThePageThatRepeatsIt) {
  PageSource source{GetParam().cursors, std::nullopt, {}};
  auto result = collect(source);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message(),
            "GET /v2/spot/bids: the service sent a next_cursor it had already sent in this "
            "listing; the pages would repeat without end");
  // The page that brought the repeat is the last one asked for: its cursor is never sent.
  Cursors expected_sent{std::nullopt};
  expected_sent.insert(expected_sent.end(), source.cursors.begin(), source.cursors.end() - 1);
  EXPECT_EQ(source.sent, expected_sent);
}

INSTANTIATE_TEST_SUITE_P(Cycles, RepeatedCursor,
                         ::testing::Values(RepeatCase{"OnTheNextPage", {"a", "a"}},
                                           RepeatCase{"TwoPagesBack", {"a", "b", "a"}},
                                           RepeatCase{"ThreePagesBackAfterOthers",
                                                      {"x", "a", "b", "c", "a"}},
                                           RepeatCase{"AnEmptyCursorTwoPagesBack", {"", "b", ""}}),
                         [](const auto& test_case) { return test_case.param.name; });

TEST(Paging, CursorsThatNeverRepeatAreEachSentOnceAndTheItemsKeepTheirOrder) {
  PageSource source{{"a", "", "b"}, std::nullopt, {}};
  auto result = collect(source);
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(*result, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(source.sent, (Cursors{std::nullopt, "a", "", "b"}));
}

TEST(Paging, FirstOnlyNeverFollowsTheCursor) {
  PageSource source{{"a", "b"}, std::nullopt, {}};
  auto result = collect(source, Pages::FirstOnly);
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(*result, (std::vector<int>{0}));
  EXPECT_EQ(source.sent, (Cursors{std::nullopt}));
}

TEST(Paging, AFailingPageLosesThePagesBeforeIt) {
  PageSource source{{"a", "b"}, 1, {}};
  auto result = collect(source);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(
      result.error().message(),
      R"(ResponseError(ResponseContent { status: 503, content: "maintenance", entity: None }))");
  EXPECT_EQ(source.sent, (Cursors{std::nullopt, "a"}));
}

}  // namespace
}  // namespace qcli::api
