// Projects and clusters named by the user's words, against the fake service, with a scripted
// chooser in place of the terminal prompt.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/lookup/cluster_lookup.h"
#include "cli/lookup/project_lookup.h"
#include "service_harness.h"

namespace qcli::lookup {
namespace {

using namespace qcli::lookup::testing;
using client::models::KubernetesClusterModel;
using client::models::ProjectModel;

// A service project record holding only its FID and name.
json project(const std::string& fid, const std::string& name) {
  return record("projects", {{"fid", fid}, {"name", name}});
}

// "proj_a" is one project's FID and the other's name.
json two_projects() {
  // Both projects share the text "proj_a": one as its FID and the other as its name.
  return {{"projects", {project("proj_a", "alpha"), project("proj_b", "proj_a")}}};
}

// Resolves a project with an optional query; with no query, the chooser answers the prompt.
Outcome<ProjectModel> find_project(FakeService& fake, std::optional<std::string> query,
                                   ScriptedChooser& chooser) {
  return run_lookup<ProjectModel>(fake, [&](auto settings) {
    return resolve_project(std::move(settings), query, chooser.chooser());
  });
}

// The same fake serves every case. Matching is exact and case-sensitive, so "Alpha" finds nothing.
// "proj_a" matches one FID and the other's name, which is an error rather than a prompt. An empty
// query is an ordinary query that matches nothing.
TEST(ResolveProject, AQueryMatchesNameOrFidExactlyWithoutPrompt) {
  FakeService fake(two_projects());
  const struct {
    const char* query;
    const char* fid;    // the project found, or
    const char* error;  // the message
  } cases[] = {
      {"alpha", "proj_a", nullptr},
      {"proj_b", "proj_b", nullptr},
      {"proj_a", nullptr, "Multiple projects match 'proj_a', use FID to disambiguate"},
      {"Alpha", nullptr, "Project 'Alpha' not found"},
      {"", nullptr, "Project '' not found"},
  };
  for (const auto& c : cases) {
    ScriptedChooser chooser;
    auto outcome = find_project(fake, c.query, chooser);
    if (c.fid) {
      ASSERT_TRUE(outcome.result) << c.query << ": " << outcome.result.error().message();
      EXPECT_EQ(outcome.result->fid, c.fid) << c.query;
    } else {
      ASSERT_FALSE(outcome.result) << c.query;
      EXPECT_EQ(outcome.result.error().message(), c.error);
    }
    EXPECT_TRUE(chooser.shown.empty()) << c.query;
    EXPECT_EQ(outcome.printed, "");
  }
}

// Each label is "name (fid)", and answer 1 selects the second project.
TEST(ResolveProject, WithoutAQueryTheUserChoosesAmongSeveral) {
  FakeService fake(two_projects());
  ScriptedChooser chooser{.answer = 1};
  auto outcome = find_project(fake, std::nullopt, chooser);
  ASSERT_TRUE(outcome.result) << outcome.result.error().message();
  EXPECT_EQ(outcome.result->fid, "proj_b");
  EXPECT_EQ(chooser.shown, (std::vector<ScriptedChooser::Shown>{
                               {"Select project", {"alpha (proj_a)", "proj_a (proj_b)"}}}));
}

// A single project is taken without a prompt.
TEST(ResolveProject, TheOnlyProjectNeedsNoPromptAndNoProjectIsAnError) {
  FakeService one(json{{"projects", {project("proj_only", "solo")}}});
  ScriptedChooser chooser;
  auto outcome = find_project(one, std::nullopt, chooser);
  ASSERT_TRUE(outcome.result) << outcome.result.error().message();
  EXPECT_EQ(outcome.result->fid, "proj_only");
  EXPECT_TRUE(chooser.shown.empty());

  // With no projects, both the missing query and the query "solo" get the same message.
  FakeService none(json{{"projects", json::array()}});
  for (const auto& query : {std::optional<std::string>(), std::optional<std::string>("solo")}) {
    auto empty = find_project(none, query, chooser);
    ASSERT_FALSE(empty.result);
    EXPECT_EQ(empty.result.error().message(), "No projects found for this account");
  }
}

// An answer of 2 is out of range for two projects and fails with the same message as a chooser
// error.
TEST(ResolveProject, AFailedOrImpossibleChoiceIsFailedToGetUserSelection) {
  FakeService fake(two_projects());
  for (const auto& answer :
       {CommandResult<std::size_t>(command_error("Interrupted")), CommandResult<std::size_t>(2)}) {
    ScriptedChooser chooser{.answer = answer};
    auto outcome = find_project(fake, std::nullopt, chooser);
    ASSERT_FALSE(outcome.result);
    EXPECT_EQ(outcome.result.error().message(), "Failed to get user selection");
  }
  // The chooser's own error is kept beneath the lookup's message in the error chain.
  ScriptedChooser interrupted{.answer = command_error("Interrupted")};
  auto outcome = find_project(fake, std::nullopt, interrupted);
  EXPECT_EQ(outcome.result.error().chain(),
            (std::vector<std::string>{"Failed to get user selection", "Interrupted"}));
}

// fail_requests returns the rendering that the lookup must report unchanged.
TEST(ResolveProject, AServiceFailureEndsTheLookupWithItsRendering) {
  FakeService fake(two_projects());
  const std::string failure = fail_requests(fake, "/v2/projects", 500, "down");
  ScriptedChooser chooser;
  auto outcome = find_project(fake, "alpha", chooser);
  ASSERT_FALSE(outcome.result);
  EXPECT_EQ(outcome.result.error().message(), failure);
}

// A service cluster record. The region defaults to r1.
json cluster(const std::string& fid, const std::string& project, const std::string& name,
             const std::string& region = "r1") {
  return record("clusters",
                {{"fid", fid}, {"project", project}, {"name", name}, {"region", region}});
}

// clust_1 is named "clust" and clust_2 is named "my-clust_1", so names that look like FIDs can be
// tested. Two clusters in proj_a share the name "gpu", and clust_other belongs to proj_b.
json clusters() {
  return {{"clusters",
           {cluster("clust_1", "proj_a", "clust"), cluster("clust_2", "proj_a", "my-clust_1"),
            cluster("clust_3", "proj_a", "gpu", "r1"), cluster("clust_4", "proj_a", "gpu", "r2"),
            cluster("clust_other", "proj_b", "elsewhere")}}};
}

// Resolves a cluster within project proj_a.
Outcome<KubernetesClusterModel> find_cluster(FakeService& fake, const std::string& query,
                                             ScriptedChooser& chooser) {
  return run_lookup<KubernetesClusterModel>(fake, [&](auto settings) {
    return resolve_cluster(std::move(settings), "proj_a", query, chooser.chooser());
  });
}

// A query starting with "clust_" is fetched directly by FID, even when the cluster belongs to
// another project. "clust" lacks the underscore and "my-clust_1" does not start with the prefix,
// so both are looked up by name in the project's list. Each case uses a fresh fake so that
// requests holds only its own request.
TEST(ResolveCluster, ClustPrefixIsAFidAnythingElseAName) {
  const struct {
    const char* query;
    const char* fid;
    const char* request;
  } cases[] = {
      {"clust_other", "clust_other", "/v2/kubernetes/clusters/clust_other"},  // another project's
      {"clust", "clust_1", "/v2/kubernetes/clusters?project=proj_a"},
      {"my-clust_1", "clust_2", "/v2/kubernetes/clusters?project=proj_a"},
  };
  for (const auto& c : cases) {
    FakeService fake(clusters());
    ScriptedChooser chooser;
    auto outcome = find_cluster(fake, c.query, chooser);
    ASSERT_TRUE(outcome.result) << c.query << ": " << outcome.result.error().message();
    EXPECT_EQ(outcome.result->fid, c.fid);
    EXPECT_EQ(requests(fake), std::vector<std::string>{c.request}) << c.query;
    EXPECT_TRUE(chooser.shown.empty());
    EXPECT_EQ(outcome.printed, "");
  }
}

// A name lookup searches only proj_a, so "elsewhere" is not found.
TEST(ResolveCluster, NotFoundByNameOrByFid) {
  FakeService fake(clusters());
  ScriptedChooser chooser;
  auto by_name = find_cluster(fake, "elsewhere", chooser);  // a name in another project
  ASSERT_FALSE(by_name.result);
  EXPECT_EQ(by_name.result.error().message(), "Cluster 'elsewhere' not found");

  auto by_fid = find_cluster(fake, "clust_missing", chooser);
  ASSERT_FALSE(by_fid.result);
  // A FID that does not exist surfaces the service's 404 response rendering rather than a
  // not-found message.
  EXPECT_TRUE(
      by_fid.result.error().message().starts_with("ResponseError(ResponseContent { status: 404"))
      << by_fid.result.error().message();
}

// Each label is "name (region, fid)". The count line is printed before the prompt.
TEST(ResolveCluster, SeveralOfOneNameArePrintedAndChosen) {
  FakeService fake(clusters());
  ScriptedChooser chooser{.answer = 1};
  auto outcome = find_cluster(fake, "gpu", chooser);
  ASSERT_TRUE(outcome.result) << outcome.result.error().message();
  EXPECT_EQ(outcome.result->fid, "clust_4");
  EXPECT_EQ(outcome.printed, "Found 2 clusters with name 'gpu':\n");
  EXPECT_EQ(chooser.shown, (std::vector<ScriptedChooser::Shown>{
                               {"Select cluster", {"gpu (r1, clust_3)", "gpu (r2, clust_4)"}}}));

  // The same chooser now fails. The count line is still printed before the failure.
  chooser.answer = command_error("not a terminal");
  auto failed = find_cluster(fake, "gpu", chooser);
  ASSERT_FALSE(failed.result);
  EXPECT_EQ(failed.result.error().message(), "Failed to get user selection");
  EXPECT_EQ(failed.printed, "Found 2 clusters with name 'gpu':\n");
}

}  // namespace
}  // namespace qcli::lookup
