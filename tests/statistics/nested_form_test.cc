// SPDX-License-Identifier: GPL-3.0-or-later
// The nested form test and its critical values: agreement with R's qf to ten
// digits, the order it finds on straight lines and on parabolas with noise
// for sample sizes from 8 to 200, and the samples it gives no order or
// order 1 without a test.
#include "statistics/nested_form_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/unset.h"
#include "statistics/exact_critical_f.h"
#include "statistics/statistics.h"

namespace tavio {
namespace {

std::string reference_path() {
  // The optional test against a live R installation passes a freshly written
  // file.
  if (const char *fresh = std::getenv("TAVIO_QF_REFERENCE"))
    return fresh;
  return TAVIO_SOURCE_DIR "/tests/statistics/data/critical_f_qf.txt";
}

TEST(ExactCriticalF, EqualsRsQfToTenDigits) {
  std::ifstream in(reference_path());
  int df = 0;
  double expected = 0;
  int cases = 0;
  while (in >> df >> expected) {
    EXPECT_NEAR(exact_critical_f_one(df), expected, 1e-10 * expected)
        << "df " << df;
    ++cases;
  }
  EXPECT_GE(cases, 200);
}

TEST(ExactCriticalF, HasNoValueWithoutDegreesOfFreedom) {
  EXPECT_TRUE(isUnset(exact_critical_f_one(0)));
  EXPECT_TRUE(isUnset(exact_critical_f_one(-3)));
}

// Samples of n points with x uniform on [0, 10] and y = 1 + 2x + c x² plus
// standard normal noise.
class Samples {
public:
  Samples(int n, double curvature, unsigned seed)
      : n_(n), curvature_(curvature), random_(seed) {}

  void draw() {
    std::uniform_real_distribution<double> place(0.0, 10.0);
    std::normal_distribution<double> noise(0.0, 1.0);
    x_.resize(n_);
    y_.resize(n_);
    for (int i = 0; i < n_; ++i) {
      x_[i] = place(random_);
      y_[i] = 1.0 + 2.0 * x_[i] + curvature_ * x_[i] * x_[i] + noise(random_);
    }
  }
  const double *x() const { return x_.data(); }
  const double *y() const { return y_.data(); }

private:
  int n_;
  double curvature_;
  std::mt19937 random_;
  std::vector<double> x_, y_;
};

// The share of `draws` samples in which the test up to order 3 finds `order`.
double share_of_order(int n, double curvature, std::int16_t order,
                      unsigned seed) {
  constexpr int kDraws = 2000;
  const Statistics statistics;
  Samples samples(n, curvature, seed);
  int found = 0;
  for (int draw = 0; draw < kDraws; ++draw) {
    samples.draw();
    if (nested_form_test(statistics, samples.x(), samples.y(), n, 3) == order)
      ++found;
  }
  return static_cast<double>(found) / kDraws;
}

// Each partial test errs in 5% of the samples where the lower order is
// right, so the true order is found in about 95% of them.
TEST(NestedFormTest, FindsTheOrderOfLinesAndParabolasInAtLeast93Percent) {
  for (const int n : {8, 12, 20, 50, 100, 200}) {
    SCOPED_TRACE("n " + std::to_string(n));
    EXPECT_GE(share_of_order(n, 0.0, 1, 1000 + n), 0.93);
    EXPECT_GE(share_of_order(n, 1.0, 2, 2000 + n), 0.93);
  }
}

TEST(NestedFormTest, AStrongLineIsOrderOneWhereTheCountGivesEveryOrder) {
  const Statistics statistics;
  std::mt19937 random(35);
  std::normal_distribution<double> noise(0.0, 0.1);
  std::vector<double> x, y;
  for (int i = 0; i < 30; ++i) {
    x.push_back(i);
    y.push_back(2.0 * i + noise(random));
  }
  EXPECT_EQ(nested_form_test(statistics, x.data(), y.data(), 30, 3), 1);
  EXPECT_EQ(statistics.functional_stability_test(x.data(), y.data(), 30, 3), 3);
}

TEST(NestedFormTest, BoundsAndSamplesWithoutATest) {
  const Statistics statistics;
  const std::vector<double> x{0, 1, 2, 3, 4, 5};
  const std::vector<double> line{1, 3, 5, 7, 9, 11};
  const std::vector<double> parabola{0, 1, 4, 9, 16, 25};
  // The bounds of the counting test: no order above 5, more points than the
  // maximum order.
  EXPECT_EQ(nested_form_test(statistics, x.data(), line.data(), 6, 6), -1);
  EXPECT_EQ(nested_form_test(statistics, x.data(), line.data(), 3, 3), -1);
  // Nothing to test above order 1.
  EXPECT_EQ(nested_form_test(statistics, x.data(), parabola.data(), 6, 1), 1);
  // A line through every point stays order 1: its higher fits only differ by
  // rounding.
  EXPECT_EQ(nested_form_test(statistics, x.data(), line.data(), 6, 3), 1);
  // An exact parabola: order 3 explains nothing beyond it.
  EXPECT_EQ(nested_form_test(statistics, x.data(), parabola.data(), 6, 3), 2);
  // Four points leave one residual degree of freedom to test order 2, none
  // for order 3.
  EXPECT_EQ(nested_form_test(statistics, x.data(), parabola.data(), 4, 3), 2);
  // All predictor values equal: no fit, so order 1.
  const std::vector<double> same{2, 2, 2, 2, 2};
  EXPECT_EQ(nested_form_test(statistics, same.data(), parabola.data(), 5, 3),
            1);
}

} // namespace
} // namespace tavio
