// SPDX-License-Identifier: GPL-3.0-or-later
// The functional-stability observer: its column group, the order counts of a
// constraint, results without a test or out of range, and the restart.
#include "observers/functional_stability_observer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "observers/observers_support.h"

namespace tavio {
namespace {

using observers_test::FakeController;
using observers_test::LogTail;
using observers_test::write_column_names;
using observers_test::write_column_values;

class FunctionalStabilityObserverTest : public testing::Test {
 protected:
  void observe_results(const std::vector<std::int16_t>& results) {
    for (std::size_t i = 0; i < results.size(); ++i) {
      controller_.functional_stability = results[i];
      observer_.observe(static_cast<std::uint16_t>(i));
    }
  }
  std::string values() const {
    std::ostringstream out;
    write_column_values(observer_, out);
    return out.str();
  }

  FakeController controller_;
  FunctionalStabilityObserver observer_{controller_, 3, 20};
};

TEST_F(FunctionalStabilityObserverTest, HeaderHasOneColumnPerOrder) {
  std::ostringstream out;
  write_column_names(observer_, out);
  EXPECT_EQ(out.str(), "FS_PERC,FS_OBS,ORDER_1,ORDER_2,ORDER_3,");
  EXPECT_EQ(observer_.getName(), "FunctionalStabilityObserver");
  EXPECT_EQ(values(), "20,0,0,0,0,");
}

TEST_F(FunctionalStabilityObserverTest, CountsTheChosenOrders) {
  const LogTail log;
  observe_results({-1, 1, -1, 3, -1, -1, 1, -1, -1, -1});
  EXPECT_EQ(values(), "20,3,2,0,1,");
  EXPECT_EQ(log.text(), "") << "runs without a test log nothing";
}

TEST_F(FunctionalStabilityObserverTest, OrdersOutOfRangeAreLoggedAndNotCounted) {
  const LogTail log;
  observe_results({2, 0, 4, 32767});
  EXPECT_EQ(values(), "20,1,0,1,0,");
  EXPECT_EQ(log.count("FunctionalStabilityObserver::observe(1) order out of range!"), 1);
  EXPECT_EQ(log.count("FunctionalStabilityObserver::observe(2) order out of range!"), 1);
  EXPECT_EQ(log.count("FunctionalStabilityObserver::observe(3) order out of range!"), 1);
}

TEST_F(FunctionalStabilityObserverTest, ResetAndInitStartTheNextConstraintAtZero) {
  observe_results({1, 2, 3});
  observer_.calc_stats();
  EXPECT_EQ(values(), "20,3,1,1,1,") << "calc_stats changes nothing";
  observer_.reset();
  observer_.init();
  EXPECT_EQ(values(), "20,0,0,0,0,");
  observe_results({3});
  EXPECT_EQ(values(), "20,1,0,0,1,");
}

}  // namespace
}  // namespace tavio
