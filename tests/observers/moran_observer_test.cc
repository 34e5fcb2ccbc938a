// SPDX-License-Identifier: GPL-3.0-or-later
// The Moran observer: its column group, the summaries of I over the runs
// that have a statistic, the share of significant runs, and the restart for
// the next constraint.
#include "observers/moran_observer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "observers/observers_support.h"
#include "statistics/moran.h"

namespace tavio {
namespace {

using observers_test::FakeController;
using observers_test::fields_of;
using observers_test::write_column_names;
using observers_test::write_column_values;

MoranResult tested(double i, double p) {
  MoranResult result;
  result.outcome = MoranOutcome::kValid;
  result.i = i;
  result.expectation = -0.05;
  result.variance = 0.01;
  result.z = (i + 0.05) / 0.1;
  result.p = p;
  return result;
}

class MoranObserverTest : public testing::Test {
 protected:
  // Observes one run per entry; a null entry is a run without a statistic.
  void observe_runs(const std::vector<const MoranResult*>& runs) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      controller_.moran = runs[i];
      observer_.observe(static_cast<std::uint16_t>(i));
    }
  }
  std::string values() const {
    std::ostringstream out;
    out.precision(10);
    write_column_values(observer_, out);
    return out.str();
  }

  FakeController controller_;
  MoranObserver observer_{controller_, 5};
};

TEST_F(MoranObserverTest, SummarisesTheRunsWithAStatistic) {
  // Four runs with a statistic, one of them significant (p = 0.05 is not);
  // one run without.
  const MoranResult a = tested(0.5, 0.001), b = tested(-0.25, 0.05), c = tested(0.25, 0.3),
                    d = tested(0.0, 0.7);
  const MoranResult none{MoranOutcome::kZeroResidualVariance};
  observe_runs({&a, &none, &b, &c, &d});
  observer_.calc_stats();
  std::ostringstream names;
  write_column_names(observer_, names);
  EXPECT_EQ(names.str(), "MI-MEAN,MI-MIN,MI-MAX,MI-VAR,MI-KON,MI-SDE,MI-P05,");
  // Mean 0.125; squared deviations 0.140625, 0.140625, 0.015625, 0.015625,
  // sum 0.3125 over 4: VAR 0.078125, SDE 0.1397542486, KON 1.96 SDE.
  const std::vector<std::string> fields = fields_of(values());
  ASSERT_EQ(fields.size(), 7u);
  EXPECT_EQ(fields[0], "0.125");
  EXPECT_EQ(fields[1], "-0.25");
  EXPECT_EQ(fields[2], "0.5");
  EXPECT_EQ(fields[3], "0.078125");
  EXPECT_NEAR(std::stod(fields[4]), 1.96 * 0.1397542486, 1e-7);
  EXPECT_NEAR(std::stod(fields[5]), 0.1397542486, 1e-8);
  EXPECT_EQ(fields[6], "0.25");
}

TEST_F(MoranObserverTest, AConstraintWithoutStatisticsAndTheNextConstraint) {
  const MoranResult none{MoranOutcome::kTooFewPlots};
  observe_runs({nullptr, &none});
  observer_.calc_stats();
  EXPECT_EQ(values(), "INVALID,INVALID,INVALID,INVALID,INVALID,INVALID,INVALID,");

  // Summarised: a further run is not stored; the next constraint starts
  // empty.
  const MoranResult a = tested(0.375, 0.01);
  observe_runs({&a});
  observer_.calc_stats();
  EXPECT_EQ(values(), "INVALID,INVALID,INVALID,INVALID,INVALID,INVALID,INVALID,");
  observer_.reset();
  observer_.init();
  observe_runs({&a});
  observer_.calc_stats();
  EXPECT_EQ(values(), "0.375,0.375,0.375,0,0,0,1,");
}

}  // namespace
}  // namespace tavio
