// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/run_record.h"

#include <gtest/gtest.h>

#include <string>

#include "chart/chart_error.h"

namespace tavio::chart {
namespace {

TEST(RunRecordTest, TheRecordSitsBesideTheAggregatedFileUnderTheSameStamp) {
  const struct {
    std::string aggregated;
    std::optional<std::filesystem::path> record;
    std::string base_name;
  } cases[] = {
      {"results_aggr.csv", "results_run.json", "results"},
      {"out/soil_aggr_12_21_2026_03_04_05.csv", "out/soil_run_12_21_2026_03_04_05.json",
       "soil_12_21_2026_03_04_05"},
      {"my_aggr_data_aggr.csv", "my_aggr_data_run.json", "my_aggr_data"},  // the last "_aggr"
      {"results.csv", std::nullopt, "results"},
  };
  for (const auto& [aggregated, record, base_name] : cases) {
    EXPECT_EQ(run_record_path(aggregated), record) << aggregated;
    EXPECT_EQ(result_base_name(aggregated), base_name) << aggregated;
  }
}

TEST(RunRecordTest, ReadsTheConstraintsAndIgnoresTheRest) {
  const RunRecord record = parse_run_record(
      R"({"version": "2.3.1", "seed": 7, "distance_unit": "metres",
          "constraints": [
            {"distance": 150.5, "sample_type": "OUTSIDE", "buffer_index": 1,
             "buffer_radius": 250, "runs": 20},
            {"distance": 80, "sample_type": "INSIDE"},
            {"distance": 90, "sample_type": "INSIDE", "buffer_radius": null}]})",
      "r.json");
  EXPECT_EQ(record.distance_unit, "metres");
  const std::vector<RecordedConstraint>& constraints = record.constraints;
  ASSERT_EQ(constraints.size(), 3u);
  EXPECT_EQ(constraints[0].distance, 150.5);
  EXPECT_EQ(constraints[0].sample_type, SampleType::kOutside);
  EXPECT_EQ(constraints[0].buffer_radius, 250.0);
  EXPECT_EQ(constraints[1].sample_type, SampleType::kInside);
  EXPECT_FALSE(constraints[1].buffer_radius);  // Plot-Plot data has no buffers
  EXPECT_FALSE(constraints[2].buffer_radius);
  EXPECT_EQ(parse_run_record(R"({"constraints": []})", "r.json").distance_unit, "");
}

TEST(RunRecordTest, WhatIsNoRecordIsRefusedWithTheReason) {
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"{\"constraints\": [", "it is not valid JSON"},
      {"[]", "it is not a JSON object"},
      {"{\"constraint\": []}", "it has no array \"constraints\""},
      {"{\"constraints\": [7]}", "constraint 1 is not an object"},
      {"{\"constraints\": [{\"sample_type\": \"INSIDE\"}]}",
       "constraint 1 has no number \"distance\""},
      {"{\"constraints\": [{\"distance\": 1, \"sample_type\": \"INSIDE\"},"
       " {\"distance\": \"2\", \"sample_type\": \"INSIDE\"}]}",
       "constraint 2 has no number \"distance\""},
      {"{\"constraints\": [{\"distance\": 1, \"sample_type\": \"inside\"}]}",
       "constraint 1 has no \"sample_type\" OUTSIDE or INSIDE"},
  };
  for (const auto& [text, reason] : cases) {
    try {
      parse_run_record(text, "r.json");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ChartError& error) {
      EXPECT_EQ(std::string(error.what()),
                "r.json is not a run record the chart can read: " + reason);
    }
  }
}

}  // namespace
}  // namespace tavio::chart
