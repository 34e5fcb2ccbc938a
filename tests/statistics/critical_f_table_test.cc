// SPDX-License-Identifier: GPL-3.0-or-later
// The critical F table: the values users check it against, its rounding and
// its consistency with the F distribution, and the look-up that maps any
// degrees of freedom onto a row and a column.
#include "statistics/critical_f_table.h"

#include <gsl/gsl_cdf.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "base/unset.h"
#include "statistics/statistics.h"
#include "statistics/statistics_support.h"

namespace tavio {
namespace {

using statistics_test::LogCapture;

TEST(CriticalFTable, PublishedRowsAndTheNumeratorOneColumn) {
  const std::vector<std::vector<double>> rows = {
      {161.4, 199.5, 215.7, 224.6, 230.2, 234.0, 236.8, 238.9, 240.5, 241.9, 243.9, 245.9, 248.0,
       249.1, 250.1, 251.1, 252.2, 253.3, 254.3},
      {18.51, 19.00, 19.16, 19.25, 19.30, 19.33, 19.35, 19.37, 19.38, 19.40, 19.41, 19.43, 19.45,
       19.45, 19.46, 19.47, 19.48, 19.49, 19.50},
      {4.96, 4.10, 3.71, 3.48, 3.33, 3.22, 3.14, 3.07, 3.02, 2.98, 2.91, 2.85, 2.77, 2.74, 2.70,
       2.66, 2.62, 2.58, 2.54},
      {3.84, 3.00, 2.60, 2.37, 2.21, 2.10, 2.01, 1.94, 1.88, 1.83, 1.75, 1.67, 1.57, 1.52, 1.46,
       1.39, 1.32, 1.22, 1.00}};
  const std::size_t row_of[] = {0, 1, 9, kCriticalFRows - 1};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < kCriticalFColumns; ++c) {
      EXPECT_EQ(kCriticalFTable[row_of[r]][c], rows[r][c]) << "row " << row_of[r] << " col " << c;
    }
  }
  const std::vector<double> first_column = {
      161.4, 18.51, 10.13, 7.71, 6.61, 5.99, 5.59, 5.32, 5.12, 4.96, 4.84, 4.75,
      4.67,  4.60,  4.54,  4.49, 4.45, 4.41, 4.38, 4.35, 4.32, 4.30, 4.28, 4.26,
      4.24,  4.23,  4.21,  4.20, 4.18, 4.17, 4.08, 4.00, 3.92, 3.84};
  ASSERT_EQ(first_column.size(), kCriticalFRows);
  for (std::size_t r = 0; r < kCriticalFRows; ++r) {
    EXPECT_EQ(kCriticalFTable[r][0], first_column[r]) << "row " << r;
  }
}

// The upper 5% point of F(numerator_df, denominator_df), a df of 0 standing
// for infinity, from the limits of F where a df is infinite.
double upper_point(int numerator_df, int denominator_df) {
  if (numerator_df == 0 && denominator_df == 0) return 1.0;
  if (denominator_df == 0) return gsl_cdf_chisq_Qinv(0.05, numerator_df) / numerator_df;
  if (numerator_df == 0) return denominator_df / gsl_cdf_chisq_Pinv(0.05, denominator_df);
  return gsl_cdf_fdist_Qinv(0.05, numerator_df, denominator_df);
}

template <std::size_t N>
int df_or_infinity(const std::array<int, N>& tabulated, std::size_t index) {
  return index < N ? tabulated[index] : 0;
}

// Every cell is the upper point of F rounded to the table's precision.
TEST(CriticalFTable, CellsAreRoundedUpperPointsOfF) {
  for (std::size_t r = 0; r < kCriticalFRows; ++r) {
    for (std::size_t c = 0; c < kCriticalFColumns; ++c) {
      const double cell = kCriticalFTable[r][c];
      const double scale = cell >= 100.0 ? 10.0 : 100.0;
      EXPECT_DOUBLE_EQ(cell * scale, std::round(cell * scale)) << r << "," << c;
      const double exact = upper_point(df_or_infinity(kCriticalFNumeratorDf, c),
                                       df_or_infinity(kCriticalFDenominatorDf, r));
      EXPECT_NEAR(cell, exact, 0.5 / scale + 1e-9) << r << "," << c;
    }
  }
}

struct LookUp {
  int denominator_df;
  int numerator_df;
  double expected;
};

TEST(CriticalFTable, LookUpTakesTheNextHigherTabulatedDf) {
  const Statistics statistics;
  const LookUp cases[] = {
      {10, 1, 4.96},   {35, 1, 4.08},  {100, 1, 3.92},  {500, 1, 3.84},  {10, 11, 2.91},
      {1, 1, 161.4},   {30, 1, 4.17},  {31, 1, 4.08},   {40, 1, 4.08},   {41, 1, 4.00},
      {60, 1, 4.00},   {61, 1, 3.92},  {120, 1, 3.92},  {121, 1, 3.84},  {10, 10, 2.98},
      {10, 12, 2.91},  {10, 13, 2.85}, {10, 16, 2.77},  {10, 21, 2.74},  {10, 25, 2.70},
      {10, 31, 2.66},  {10, 41, 2.62}, {10, 61, 2.58},  {10, 120, 2.58}, {10, 121, 2.54},
      {2, 100000, 19.50}, {100000, 100000, 1.00},
  };
  for (const LookUp& c : cases) {
    EXPECT_EQ(statistics.get_critical_f_value(c.denominator_df, c.numerator_df), c.expected)
        << c.denominator_df << "," << c.numerator_df;
  }
  for (std::size_t r = 0; r < kCriticalFDenominatorDf.size(); ++r) {
    EXPECT_EQ(statistics.get_critical_f_value(kCriticalFDenominatorDf[r], 1),
              kCriticalFTable[r][0]);
  }
}

TEST(CriticalFTable, NoValueForDfBelowOne) {
  const Statistics statistics;
  {
    const LogCapture log;
    EXPECT_TRUE(isUnset(statistics.get_critical_f_value(0, 1)));
    EXPECT_TRUE(isUnset(statistics.get_critical_f_value(-3, 1)));
    EXPECT_TRUE(log.has("Statistics::get_critical_f_value(0,1) could not retrieve value!"));
    EXPECT_TRUE(log.has("Statistics::get_critical_f_value(-3,1) could not retrieve value!"));
  }
  const LogCapture log;
  EXPECT_TRUE(isUnset(statistics.get_critical_f_value(10, 0)));
  EXPECT_TRUE(isUnset(statistics.get_critical_f_value(10, -1)));
  EXPECT_TRUE(log.messages().empty());
}

}  // namespace
}  // namespace tavio
