// The bid body is compact and always carries every member the service requires; the optional
// launch members are left out when absent rather than sent as null.

#include "client/models/create_bid_request.h"

#include "client/json/json_writer.h"

namespace qcli::client::models {

using json::member;
using json::MemberWriter;

namespace {

using L = LaunchSpecificationModel;
constexpr MemberWriter<L> kLaunchMembers[] = {
    member<&L::volumes>("volumes"),
    member<&L::ssh_keys>("ssh_keys"),
    member<&L::startup_script>("startup_script"),
    member<&L::kubernetes_cluster>("kubernetes_cluster"),
    member<&L::image_version>("image_version"),
    member<&L::memory_gb>("memory_gb"),
};

}  // namespace

// Found by the bid table's writer for its launch_specification member.
static void append_json_value(std::string& out, const LaunchSpecificationModel& launch) {
  json::append_json_object<L>(out, launch, kLaunchMembers);
}

namespace {

using R = CreateBidRequest;
constexpr MemberWriter<R> kBidMembers[] = {
    member<&R::project>("project"),
    member<&R::region>("region"),
    member<&R::instance_type>("instance_type"),
    member<&R::limit_price>("limit_price"),
    member<&R::instance_quantity>("instance_quantity"),
    member<&R::name>("name"),
    member<&R::launch_specification>("launch_specification"),
};

}  // namespace

void append_create_bid_request(std::string& out, const CreateBidRequest& request) {
  json::append_json_object<R>(out, request, kBidMembers);
}

}  // namespace qcli::client::models
