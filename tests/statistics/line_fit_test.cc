// SPDX-License-Identifier: GPL-3.0-or-later
// The closed-form straight line against the library's: the same intercept,
// slope, fitted values and sums of squares to the last bit, over samples of
// many sizes, scales and offsets; the cases it leaves to the general path;
// and the ANOVA made from its sums against the one made from the values.
#include <gsl/gsl_fit.h>
#include <gsl/gsl_statistics_double.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "statistics/line_fit.h"
#include "statistics/statistics.h"

namespace tavio {
namespace {

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// The line and its sums the way the general path makes them: the library's
// fit and mean, then one pass per sum.
struct LibraryLine {
  double intercept;
  double slope;
  std::vector<double> fitted;
  double total;
  double regression;
  double error;
};

LibraryLine libraryLine(const std::vector<double>& x, const std::vector<double>& y) {
  LibraryLine line{};
  double cov00 = 0, cov01 = 0, cov11 = 0, chi_square = 0;
  gsl_fit_linear(x.data(), 1, y.data(), 1, x.size(), &line.intercept, &line.slope, &cov00, &cov01,
                 &cov11, &chi_square);
  const double mean = gsl_stats_mean(y.data(), 1, y.size());
  for (const double xi : x) line.fitted.push_back(line.intercept + line.slope * xi);
  for (std::size_t i = 0; i < x.size(); ++i) {
    line.total += (y[i] - mean) * (y[i] - mean);
  }
  for (const double f : line.fitted) line.regression += (f - mean) * (f - mean);
  for (std::size_t i = 0; i < x.size(); ++i) {
    line.error += (y[i] - line.fitted[i]) * (y[i] - line.fitted[i]);
  }
  return line;
}

RegressionData closedForm(const std::vector<double>& x, const std::vector<double>& y,
                          bool* fitted) {
  RegressionData record(1);
  record.setN(static_cast<int>(x.size()));
  record.setX(x.data());
  record.setY(y.data());
  *fitted = fitLineInClosedForm(x, y, record);
  return record;
}

TEST(LineFitTest, MatchesTheLibraryBitForBit) {
  std::mt19937_64 random(20240607);
  struct Scale {
    double offset;
    double spread;
  };
  const Scale scales[] = {{0, 1}, {100, 0.001}, {-5e6, 3e3}, {1e-7, 1e-9}, {0.5, 250}};
  int samples = 0;
  for (const Scale& scale : scales) {
    std::normal_distribution<double> noise(0.0, scale.spread);
    for (std::size_t n : {3, 4, 7, 30, 31, 64, 200}) {
      for (int repeat = 0; repeat < 40; ++repeat) {
        std::vector<double> x, y;
        for (std::size_t i = 0; i < n; ++i) {
          x.push_back(scale.offset + noise(random));
          // Now and then rounded to three decimals, as measured values are.
          const double value = 2.5 * x.back() + noise(random);
          const bool rounded = repeat % 2 == 1 && scale.spread >= 1;
          y.push_back(rounded ? std::round(value * 1000) / 1000 : value);
        }
        bool fitted = false;
        const RegressionData record = closedForm(x, y, &fitted);
        ASSERT_TRUE(fitted);
        const LibraryLine line = libraryLine(x, y);
        ASSERT_EQ(bits(record.getB()), bits(line.intercept)) << n;
        ASSERT_EQ(bits(record.get_m(1)), bits(line.slope)) << n;
        for (std::size_t i = 0; i < n; ++i) {
          ASSERT_EQ(bits(record.getFitted()[i]), bits(line.fitted[i])) << n << " " << i;
        }
        const auto& sums = record.getSumsOfSquares();
        ASSERT_TRUE(sums.has_value());
        EXPECT_TRUE(sums->fitted_valid);
        ASSERT_EQ(bits(sums->total), bits(line.total));
        ASSERT_EQ(bits(sums->regression), bits(line.regression));
        ASSERT_EQ(bits(sums->error), bits(line.error));
        ++samples;
      }
    }
  }
  EXPECT_EQ(samples, 5 * 7 * 40);
}

TEST(LineFitTest, LeavesTheUnusualCasesToTheGeneralPath) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    std::vector<double> x;
    std::vector<double> y;
  } cases[] = {
      {"two points", {1, 2}, {3, 5}},
      {"all x equal", {4, 4, 4}, {1, 2, 3}},
      {"all y equal", {1, 2, 3}, {7, 7, 7}},
      {"an infinite x", {1, inf, 3}, {1, 2, 4}},
      {"a NaN y", {1, 2, 3}, {1, nan, 4}},
  };
  for (const auto& c : cases) {
    bool fitted = true;
    const RegressionData record = closedForm(c.x, c.y, &fitted);
    EXPECT_FALSE(fitted) << c.what;
    EXPECT_TRUE(isUnset(record.getB())) << c.what;
    EXPECT_EQ(record.getFitted(), nullptr) << c.what;
    EXPECT_FALSE(record.getSumsOfSquares().has_value()) << c.what;
  }
}

// The ANOVA of a fit, from the sums the line made, equals the ANOVA of the
// same y and fitted values computed afresh, field by field.
TEST(LineFitTest, AnovaFromTheSumsEqualsTheAnovaFromTheValues) {
  const Statistics statistics;
  const std::vector<std::vector<double>> ys = {
      {1.2, 2.9, 3.1, 4.8, 5.2}, {5, 4, 3.5, 2, 1}, {0.1, 0.1, 0.3, 0.1, 0.1}};
  const std::vector<double> x = {1, 2, 3, 4, 5};
  for (const std::vector<double>& y : ys) {
    const auto fit = statistics.regression(x.data(), y.data(), 5, 1);
    ASSERT_TRUE(fit->getSumsOfSquares().has_value());
    AnovaData from_sums;
    statistics.anova(*fit, from_sums);
    AnovaData from_values;
    statistics.anova(y.data(), fit->getFitted(), 5, static_cast<float>(fit->get_m(1)),
                     from_values);
    for (const auto field : {&AnovaData::getSST, &AnovaData::getSSR, &AnovaData::getSSE,
                             &AnovaData::getMSE, &AnovaData::getF, &AnovaData::getRSquare,
                             &AnovaData::getR}) {
      EXPECT_EQ(bits((from_sums.*field)()), bits((from_values.*field)()));
    }
    EXPECT_EQ(from_sums.getNumberOfPlots(), 5);
  }
}

}  // namespace
}  // namespace tavio
