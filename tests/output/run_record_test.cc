// SPDX-License-Identifier: GPL-3.0-or-later
// The run record's constraint entries as the record itself writes them,
// with a multiplier that is not 1, so that the distance, the multiplier and
// the sampling distance they give are told apart.
#include "output/run_record.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tavio {
namespace {

TEST(RunRecordConstraints, SamplingDistanceIsTheDistanceTimesTheMultiplier) {
  RunRecord record;
  ConstraintRecord constraint;
  constraint.distance = 40;
  constraint.multiplier = 2.5;
  constraint.sample_type = OUTSIDE;
  constraint.iterations = 3;
  record.addConstraint(constraint);
  const nlohmann::json entry = nlohmann::json::parse(record.text(std::nullopt))["constraints"][0];
  EXPECT_EQ(entry["distance"], 40.0);
  EXPECT_EQ(entry["multiplier"], 2.5);
  EXPECT_EQ(entry["sampling_distance"], 100.0);
  EXPECT_EQ(entry["sample_type"], "OUTSIDE");
}

}  // namespace
}  // namespace tavio
