// SPDX-License-Identifier: GPL-3.0-or-later
// The ANOVA observer: its column group, the six summaries of every quantity
// over the runs that delivered data, missing fields, its two states and the
// restart for the next constraint.
#include "observers/anova_observer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "observers/observers_support.h"
#include "statistics/anova_data.h"

namespace tavio {
namespace {

using observers_test::FakeController;
using observers_test::fields_of;
using observers_test::LogTail;
using observers_test::write_column_names;
using observers_test::write_column_values;

// Column positions in the value group: RUNS, then six per quantity.
enum Quantity { PLT, SST, SSR, SSE, MSE, F, RR, R };
enum Summary { MEAN, MIN, MAX, VAR, KON, SDE };
std::size_t column(Quantity q, Summary s) { return 1 + 6 * q + s; }

AnovaData record(double sst, double r_square, int plots = 10) {
  AnovaData data;
  data.setSST(sst);
  data.setSSR(sst * r_square);
  data.setSSE(sst * (1 - r_square));
  data.setMSE(sst * (1 - r_square) / (plots - 2));
  data.setF(r_square / (1 - r_square) * (plots - 2));
  data.setRSquare(r_square);
  data.setR(std::sqrt(r_square));
  data.setNumberOfPlots(plots);
  return data;
}

class AnovaObserverTest : public testing::Test {
 protected:
  // Observes one run per record; a null entry is a run without ANOVA data.
  void observe_runs(const std::vector<const AnovaData*>& runs) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      controller_.anova = runs[i];
      observer_.observe(static_cast<std::uint16_t>(i));
    }
    controller_.anova = nullptr;
  }
  std::vector<std::string> values() const {
    std::ostringstream out;
    out.precision(10);
    write_column_values(observer_, out);
    return fields_of(out.str());
  }

  FakeController controller_;
  AnovaObserver observer_{controller_, 4};
};

// The columns are those of the summary, which calc_stats makes.
TEST_F(AnovaObserverTest, HeaderGroupHas49Columns) {
  observer_.calc_stats();
  std::ostringstream out;
  write_column_names(observer_, out);
  EXPECT_EQ(out.str(),
            "RUNS,PLT-MEAN,PLT-MIN,PLT-MAX,PLT-VAR,PLT-KON,PLT-SDE,"
            "SST-MEAN,SST-MIN,SST-MAX,SST-VAR,SST-KON,SST-SDE,"
            "SSR-MEAN,SSR-MIN,SSR-MAX,SSR-VAR,SSR-KON,SSR-SDE,"
            "SSE-MEAN,SSE-MIN,SSE-MAX,SSE-VAR,SSE-KON,SSE-SDE,"
            "MSE-MEAN,MSE-MIN,MSE-MAX,MSE-VAR,MSE-KON,MSE-SDE,"
            "F-MEAN,F-MIN,F-MAX,F-VAR,F-KON,F-SDE,"
            "RR-MEAN,RR-MIN,RR-MAX,RR-VAR,RR-KON,RR-SDE,"
            "R-MEAN,R-MIN,R-MAX,R-VAR,R-KON,R-SDE,");
  EXPECT_EQ(observer_.getName(), "AnovaObserver");
}

TEST_F(AnovaObserverTest, NoRunWithDataGivesRunsZeroAndInvalidSummaries) {
  const LogTail log;
  observe_runs({nullptr, nullptr, nullptr, nullptr});
  EXPECT_EQ(log.count("AnovaObserver::observe(2) no Anova Data found, or run out of range!"), 1);
  observer_.calc_stats();
  std::string expected = "0,";
  for (int q = 0; q < 8; ++q) expected += "INVALID,INVALID,INVALID,INVALID,INVALID,INVALID,";
  std::ostringstream out;
  write_column_values(observer_, out);
  EXPECT_EQ(out.str(), expected);
}

TEST_F(AnovaObserverTest, OneRunGivesItsValuesAndNoSpread) {
  const AnovaData data = record(120.5, 0.25, 7);
  observe_runs({nullptr, &data});
  observer_.calc_stats();
  const std::vector<std::string> v = values();
  ASSERT_EQ(v.size(), 49u);
  EXPECT_EQ(v[0], "1");
  for (Quantity q : {PLT, SST, SSE, RR, R}) {
    SCOPED_TRACE(q);
    EXPECT_EQ(v[column(q, MEAN)], v[column(q, MIN)]);
    EXPECT_EQ(v[column(q, MAX)], v[column(q, MIN)]);
    for (Summary s : {VAR, KON, SDE}) EXPECT_EQ(v[column(q, s)], "0");
  }
  EXPECT_EQ(v[column(PLT, MEAN)], "7");
  EXPECT_EQ(v[column(SST, MIN)], "120.5");
  EXPECT_EQ(v[column(RR, MAX)], "0.25");
  EXPECT_EQ(v[column(R, MEAN)], "0.5");
}

TEST_F(AnovaObserverTest, TwoRunsDivideTheVarianceByTheirNumber) {
  const AnovaData low = record(100, 0.2);
  const AnovaData high = record(100, 0.4);
  observe_runs({&low, nullptr, &high});
  observer_.calc_stats();
  const std::vector<std::string> v = values();
  EXPECT_EQ(v[0], "2");
  // Double precision throughout: the values carry no single-precision
  // rounding in their ten digits.
  EXPECT_EQ(v[column(RR, MEAN)], "0.3");
  EXPECT_EQ(v[column(RR, MIN)], "0.2");
  EXPECT_EQ(v[column(RR, MAX)], "0.4");
  EXPECT_EQ(v[column(RR, VAR)], "0.01");
  EXPECT_EQ(v[column(RR, SDE)], "0.07071067812");
  EXPECT_EQ(v[column(RR, KON)], "0.1385929291");
  EXPECT_EQ(v[column(SST, VAR)], "0");
}

TEST_F(AnovaObserverTest, ExtremesBeyondSixtyFiveThousandAreReported) {
  const AnovaData big = record(70000, 0.5);
  const AnovaData bigger = record(90000, 0.5);
  observe_runs({&big, &big, &bigger, &big});
  observer_.calc_stats();
  const std::vector<std::string> v = values();
  EXPECT_EQ(v[column(SST, MIN)], "70000");
  EXPECT_EQ(v[column(SST, MAX)], "90000");
}

TEST_F(AnovaObserverTest, UnsetAndNonFiniteFieldsAreMissing) {
  AnovaData degenerate = record(50, 0.5, 2);
  degenerate.setMSE(kUnsetDouble);
  degenerate.setF(std::numeric_limits<double>::infinity());
  degenerate.setR(std::numeric_limits<double>::quiet_NaN());
  degenerate.setSSR(1e300);
  const AnovaData regular = record(50, 0.5, 10);
  observe_runs({&degenerate, &regular});
  observer_.calc_stats();
  const std::vector<std::string> v = values();
  EXPECT_EQ(v[0], "2") << "both runs delivered data";
  EXPECT_EQ(v[column(PLT, MEAN)], "6");
  EXPECT_EQ(v[column(MSE, MEAN)], "3.125") << "the regular run's MSE alone";
  EXPECT_EQ(v[column(MSE, MIN)], "3.125");
  EXPECT_EQ(v[column(F, MEAN)], "8");
  EXPECT_EQ(v[column(R, MEAN)], v[column(R, MAX)]);
  EXPECT_EQ(v[column(SSR, MEAN)], "5e+299") << "a value beyond single precision is kept";
  EXPECT_EQ(v[column(SSR, MAX)], "1e+300");
  for (Summary s : {VAR, KON, SDE}) {
    EXPECT_EQ(v[column(SSR, s)], "INVALID") << "a summary beyond double precision";
  }
  EXPECT_EQ(v[column(SST, MEAN)], "50");
  EXPECT_EQ(v[column(SST, VAR)], "0");
}

TEST_F(AnovaObserverTest, SummarisedStateIgnoresFurtherCallsUntilResetAndInit) {
  const AnovaData first = record(10, 0.5);
  observe_runs({&first});
  observer_.calc_stats();
  const std::vector<std::string> summary = values();

  const LogTail log;
  const AnovaData other = record(99, 0.9);
  controller_.anova = &other;
  observer_.observe(1);
  observer_.calc_stats();
  EXPECT_EQ(log.count("AnovaObserver::observe(1) no Anova Data found, or run out of range!"), 1);
  EXPECT_EQ(log.count("AnovaObserver::calc_stats() statistics were already calculated!"), 1);
  EXPECT_EQ(values(), summary);

  observer_.reset();
  observer_.init();
  observer_.observe(3);
  observer_.observe(4);
  EXPECT_EQ(log.count("AnovaObserver::observe(4) no Anova Data found, or run out of range!"), 1)
      << "4 is beyond the configured runs again";
  observer_.calc_stats();
  const std::vector<std::string> next = values();
  EXPECT_EQ(next[0], "1");
  EXPECT_EQ(next[column(SST, MIN)], "99") << "the previous constraint's runs are gone";
}

TEST(AnovaObserverWithoutIterations, RowHasRunsZeroAndInvalidSummaries) {
  FakeController controller;
  AnovaObserver observer(controller, 0);
  const AnovaData data = record(10, 0.5);
  controller.anova = &data;
  const LogTail log;
  observer.observe(0);
  EXPECT_EQ(log.count("AnovaObserver::observe(0) no Anova Data found"), 1);
  observer.calc_stats();
  std::ostringstream out;
  write_column_values(observer, out);
  std::string expected = "0,";
  for (int i = 0; i < 48; ++i) expected += "INVALID,";
  EXPECT_EQ(out.str(), expected);
}

}  // namespace
}  // namespace tavio
