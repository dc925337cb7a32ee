/*
 * Tests choosing an instance offer from auction availability: pairing a matched type with the
 * first auction in a region, listing regions that offer given types, resolving a type name to a
 * single offer, and printing prices with two decimals. Results take the first match in list order,
 * so kAvailability's order is part of each expectation.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands/instance/bid_offer.h"
#include "cli/output/bid_output.h"

namespace qcli::commands {
namespace {

namespace models = client::models;

models::InstanceTypeModel type(std::string fid, std::string name, int gpus = 8) {
  models::InstanceTypeModel t;
  t.fid = std::move(fid);
  t.name = std::move(name);
  t.num_gpus = gpus;
  return t;
}

models::AuctionModel auction(std::string fid, std::string type_fid, std::string region) {
  models::AuctionModel a;
  a.fid = std::move(fid);
  a.instance_type = std::move(type_fid);
  a.region = std::move(region);
  return a;
}

// Order matters: a3 and a4 share it_x and us-east, and a1 and a5 share it_x and eu-west-1, to test
// first match and once per region.
const std::vector<models::AuctionModel> kAvailability = {
    auction("a1", "it_x", "eu-west-1"), auction("a2", "it_y", "us-east"),
    auction("a3", "it_x", "us-east"),   auction("a4", "it_x", "us-east"),
    auction("a5", "it_x", "eu-west-1"),
};

TEST(PairTypeWithRegionAuction, FirstRecordOfThatTypeAndRegionComparedExactly) {
  const lookup::InstanceTypeMatch match{"it_x", type("it_x", "x")};
  EXPECT_EQ(pair_type_with_region_auction(match, kAvailability, "us-east")->auction.fid, "a3");
  // Regions are compared exactly: a different case or a prefix finds nothing.
  EXPECT_FALSE(pair_type_with_region_auction(match, kAvailability, "US-EAST"));
  EXPECT_FALSE(pair_type_with_region_auction(match, kAvailability, "us-eas"));
}

TEST(RegionsOfferingTypes, EachRegionOnceInListOrderForTheGivenTypesOnly) {
  EXPECT_EQ(regions_offering_types(kAvailability, {"it_x"}),
            (std::vector<std::string>{"eu-west-1", "us-east"}));
  EXPECT_EQ(regions_offering_types(kAvailability, {"it_y"}), (std::vector<std::string>{"us-east"}));
  EXPECT_TRUE(regions_offering_types(kAvailability, {"it_z"}).empty());
}

TEST(ChooseBidOffer, OneOfferWinsEvenWhenOtherMatchesAreOfferedElsewhere) {
  const fetched::InstanceTypeMap types{{"it_x", type("it_x", "x.8x")},
                                       {"it_y", type("it_y", "y.8x")}};
  // "8x" names both types; only it_x is offered in eu-west-1.
  auto offer = choose_bid_offer("8x", "eu-west-1", types, kAvailability);
  ASSERT_TRUE(offer) << offer.error().message();
  EXPECT_EQ(offer->type_fid, "it_x");
  EXPECT_EQ(offer->auction.fid, "a1");
  // In us-east both it_x (a3) and it_y (a2) are offered, so the name stays ambiguous and the error
  // lists both display names.
  EXPECT_EQ(choose_bid_offer("8x", "us-east", types, kAvailability).error().message(),
            "Ambiguous instance type '8x'. Did you mean: x.8x, y.8x?");
}

TEST(PriceTwoDecimals, RoundsToTwoDecimalsAndNamesTheValuesWithout) {
  // 0.125 is exact in binary and halfway, so "0.12" shows the tie going to the even digit; large
  // values print in full without an exponent, and infinity and NaN print as words with different
  // capitalisation.
  const std::vector<std::pair<double, std::string>> cases = {
      {1.5, "1.50"},
      {2, "2.00"},
      {0.125, "0.12"},
      {-3, "-3.00"},
      {1e20, "100000000000000000000.00"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const auto& [price, text] : cases) EXPECT_EQ(output::price_two_decimals(price), text);
}

}  // namespace
}  // namespace qcli::commands
