// The three status enumerations: wire texts, the one-member object form, and the refusals.

#include <gtest/gtest.h>

#include "client/json/document.h"
#include "client/models/record_readers.h"

namespace qcli::client::models {
namespace {

constexpr std::string_view kAllInstanceStatuses =
    "`STATUS_NEW`, `STATUS_CONFIRMED`, `STATUS_SCHEDULED`, `STATUS_INITIALIZING`, "
    "`STATUS_STARTING`, `STATUS_RUNNING`, `STATUS_STOPPING`, `STATUS_STOPPED`, "
    "`STATUS_TERMINATED`, `STATUS_RELOCATING`, `STATUS_PREEMPTING`, `STATUS_PREEMPTED`, "
    "`STATUS_REPLACED`, `STATUS_PAUSED`, `STATUS_ERROR`";

// Wraps each wire text in quotes to make a JSON string and checks that the enumerator's underlying
// value equals its index, so kInstanceStatusWireTexts must list the texts in enumerator order.
TEST(InstanceStatusReading, EveryWireTextReadsAsItsPosition) {
  for (std::size_t i = 0; i < kInstanceStatusWireTexts.size(); ++i) {
    const std::string text = "\"" + std::string(kInstanceStatusWireTexts[i]) + "\"";
    const auto status = json::read_document<InstanceStatus>(text);
    ASSERT_TRUE(status.has_value()) << text;
    EXPECT_EQ(static_cast<std::size_t>(*status), i);
  }
  // The debug name is CamelCase and differs from the wire text: "STATUS_RUNNING" reads back and
  // prints as "StatusRunning".
  EXPECT_EQ(
      instance_status_debug(json::read_document<InstanceStatus>(R"("STATUS_RUNNING")").value()),
      "StatusRunning");
}

TEST(BidStatusReading, ReadsWordsAndObjectForm) {
  EXPECT_EQ(json::read_document<BidStatus>(R"("Open")").value(), BidStatus::Open);
  EXPECT_EQ(json::read_document<BidStatus>(R"("Paused")").value(), BidStatus::Paused);
  // The object form is one key naming the variant with a null value, and it yields the same
  // enumerator as the bare string; the next case shows that spaces around braces, key and colon
  // are allowed.
  EXPECT_EQ(json::read_document<BidStatus>(R"({"Open": null})").value(), BidStatus::Open);
  EXPECT_EQ(json::read_document<BidStatus>(R"( { "Terminated" : null } )").value(),
            BidStatus::Terminated);
  EXPECT_EQ(json::read_document<KubernetesClusterStatus>(R"("Terminated")").value(),
            KubernetesClusterStatus::Terminated);
}

// One refusal case: kind selects which enumeration reads text ("instance", "bid" or "cluster"),
// and message and column are the expected error; the line is always 1 because every text is a
// single line.
struct StatusFault {
  std::string_view kind;
  std::string_view text;
  std::string message;
  std::size_t column;
};

// Lets gtest label a failing parameter by kind and input text rather than by raw bytes.
void PrintTo(const StatusFault& c, std::ostream* os) {
  *os << c.kind << " <- " << c.text;
}

class StatusFaultTest : public testing::TestWithParam<StatusFault> {};

TEST_P(StatusFaultTest, Refuses) {
  const StatusFault& c = GetParam();
  // Turns a read result into an optional error, empty on success, so the assertion below fails
  // both when a text is accepted and when kind matches none of the three names.
  const auto error_of = [](const auto& result) -> std::optional<json::ReadError> {
    if (result) return std::nullopt;
    return result.error();
  };
  std::optional<json::ReadError> error;
  if (c.kind == "instance") error = error_of(json::read_document<InstanceStatus>(c.text));
  if (c.kind == "bid") error = error_of(json::read_document<BidStatus>(c.text));
  if (c.kind == "cluster") error = error_of(json::read_document<KubernetesClusterStatus>(c.text));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, (json::ReadError{c.message, 1, c.column}));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StatusFaultTest,
    testing::Values(
        StatusFault{"instance", R"("status_running")",
                    "unknown variant `status_running`, expected one of " +
                        std::string(kAllInstanceStatuses),
                    16},
        StatusFault{"bid", R"("Closed")",
                    "unknown variant `Closed`, expected one of `Open`, `Allocated`, "
                    "`Preempting`, `Terminated`, `Paused`",
                    8},
        StatusFault{"cluster", R"("available")",
                    "unknown variant `available`, expected one of `Pending`, `Available`, "
                    "`Terminated`",
                    11},
        StatusFault{"bid", R"("Op\u0065n2")",
                    "unknown variant `Open2`, expected one of `Open`, `Allocated`, "
                    "`Preempting`, `Terminated`, `Paused`",
                    12},
        StatusFault{"bid", "null", "expected value", 1},
        StatusFault{"bid", "  3", "expected value", 3},
        StatusFault{"bid", "[\"Open\"]", "expected value", 1},
        StatusFault{"bid", "", "EOF while parsing a value", 0},
        StatusFault{"bid", "{", "EOF while parsing a value", 1},
        StatusFault{"bid", R"({"Open":1})", "invalid type: integer `1`, expected unit", 9},
        StatusFault{"bid", R"({"Open":"x"})", "invalid type: string \"x\", expected unit", 11},
        StatusFault{"bid", R"({5:null})", "invalid type: integer `5`, expected variant identifier",
                    2},
        StatusFault{"bid", R"({"Open" null})", "expected `:`", 9},
        StatusFault{"bid", R"({"Open":null,"Paused":null})", "expected value", 13},
        StatusFault{"bid", R"({"Open":null)", "EOF while parsing an object", 12},
        StatusFault{"bid", R"({"Open":)", "EOF while parsing a value", 8},
        StatusFault{"bid", R"({"Shut":null})",
                    "unknown variant `Shut`, expected one of `Open`, `Allocated`, "
                    "`Preempting`, `Terminated`, `Paused`",
                    7}));

// A null status inside an otherwise complete bid record fails with the enumeration's own "expected
// value" message, so the record reader passes the field's refusal through.
TEST(StatusInRecord, NullStatusIsExpectedValue) {
  const auto bid = json::read_document<BidModel>(
      R"({"fid":"b","name":"n","project":"p","created_by":"c","created_at":"t",)"
      R"("limit_price":"1","instance_quantity":1,"instance_type":"it","instances":[],)"
      R"("launch_specification":{"volumes":[],"ssh_keys":[]},"status":null})");
  ASSERT_FALSE(bid.has_value());
  EXPECT_EQ(bid.error().message, "expected value");
}

TEST(ShownNames, InstanceStatusesInPositionOrder) {
  const std::vector<std::string_view> names = {
      "StatusNew",        "StatusConfirmed",  "StatusScheduled",  "StatusInitializing",
      "StatusStarting",   "StatusRunning",    "StatusStopping",   "StatusStopped",
      "StatusTerminated", "StatusRelocating", "StatusPreempting", "StatusPreempted",
      "StatusReplaced",   "StatusPaused",     "StatusError"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Casting each index to InstanceStatus checks the debug names in position order, matching the
    // order checked in EveryWireTextReadsAsItsPosition.
    EXPECT_EQ(instance_status_debug(static_cast<InstanceStatus>(i)), names[i]);
  }
  // For bid and cluster statuses the shown text is the same word as the wire text.
  EXPECT_EQ(bid_status_text(BidStatus::Preempting), "Preempting");
  EXPECT_EQ(cluster_status_text(KubernetesClusterStatus::Available), "Available");
}

}  // namespace
}  // namespace qcli::client::models
