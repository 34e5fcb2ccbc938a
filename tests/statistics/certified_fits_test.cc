// SPDX-License-Identifier: GPL-3.0-or-later
// The regression and the ANOVA against the certified values of the NIST
// Statistical Reference Datasets for linear least squares: Norris (a line),
// Pontius (a quadratic) and the five Wampler data sets (polynomials of order
// five whose design grows to x^5 = 3.2e6 and whose response spans ten
// orders of magnitude). Each coefficient and the regression and residual
// sums of squares must agree with the certified value to the number of
// significant digits given per data set: fewer where the order and the
// conditioning of the design leave fewer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "statistics/statistics.h"

namespace tavio {
namespace {

struct CertifiedFit {
  const char* name;
  std::uint16_t order;
  std::vector<double> x;
  std::vector<double> y;
  std::vector<double> coefficients;  // B0, B1, ..., certified
  double regression_sum;             // certified regression sum of squares
  double residual_sum;               // certified residual sum of squares
  // Significant digits that must agree: for the coefficients, and for the
  // two sums (the residual sum relative to the total sum of squares when its
  // certified value is 0). The fits reach 12 digits or more on Norris,
  // Pontius and Wampler2, and 6 to 9 on the coefficients of the other
  // Wampler sets, whose noise grows from Wampler3 to Wampler5; the limits
  // leave about half a digit for other compilers and library versions.
  double coefficient_digits;
  double sum_digits;
};

// 0, 1, ..., 20: the predictor of every Wampler data set.
std::vector<double> wampler_x() {
  std::vector<double> x;
  for (int i = 0; i <= 20; ++i) x.push_back(i);
  return x;
}

const std::vector<double> kOnes(6, 1.0);

std::vector<CertifiedFit> certified_fits() {
  return {
      {"Norris",
       1,
       {0.2,   337.4, 118.2, 884.6, 10.1,  226.5, 666.3, 996.3, 448.6, 777.0, 558.2, 0.4,
        0.6,   775.5, 666.9, 338.0, 447.5, 11.6,  556.0, 228.1, 995.8, 887.6, 120.2, 0.3,
        0.3,   556.8, 339.1, 887.2, 999.0, 779.0, 11.1,  118.3, 229.2, 669.1, 448.9, 0.5},
       {0.1,   338.8, 118.1, 888.0, 9.2,   228.1, 668.5, 998.5, 449.1, 778.9, 559.2, 0.3,
        0.1,   778.1, 668.8, 339.3, 448.9, 10.8,  557.7, 228.3, 998.0, 888.8, 119.6, 0.3,
        0.6,   557.6, 339.3, 888.0, 998.5, 778.9, 10.2,  117.6, 228.9, 668.4, 449.2, 0.2},
       {-0.262323073774029, 1.00211681802045},
       4255954.13232369,
       26.6173985294224,
       11,
       12},
      {"Pontius",
       2,
       {150000,  300000,  450000,  600000,  750000,  900000,  1050000, 1200000,
        1350000, 1500000, 1650000, 1800000, 1950000, 2100000, 2250000, 2400000,
        2550000, 2700000, 2850000, 3000000, 150000,  300000,  450000,  600000,
        750000,  900000,  1050000, 1200000, 1350000, 1500000, 1650000, 1800000,
        1950000, 2100000, 2250000, 2400000, 2550000, 2700000, 2850000, 3000000},
       {.11019,  .21956,  .32949,  .43899,  .54803,  .65694,  .76562,  .87487,
        .98292,  1.09146, 1.20001, 1.30822, 1.41599, 1.52399, 1.63194, 1.73947,
        1.84646, 1.95392, 2.06128, 2.16844, .11052,  .22018,  .32939,  .43886,
        .54798,  .65739,  .76596,  .87474,  .98300,  1.09150, 1.20004, 1.30818,
        1.41613, 1.52408, 1.63159, 1.73965, 1.84696, 1.95445, 2.06177, 2.16829},
       {0.673565789473684E-03, 0.732059160401003E-06, -0.316081871345029E-14},
       15.6040343244198,
       0.155761768796992E-05,
       11,
       11},
      {"Wampler1",
       5,
       wampler_x(),
       {1,      6,      63,      364,     1365,    3906,    9331,
        19608,  37449,  66430,   111111,  177156,  271453,  402234,
        579195, 813616, 1118481, 1508598, 2000719, 2613660, 3368421},
       kOnes,
       18814317208116.7,
       0.0,
       8,
       13},
      {"Wampler2",
       5,
       wampler_x(),
       {1.00000,  1.11111,  1.24992,  1.42753,  1.65984,  1.96875,  2.38336,
        2.94117,  3.68928,  4.68559,  6.00000,  7.71561,  9.92992,  12.75603,
        16.32384, 20.78125, 26.29536, 33.05367, 41.26528, 51.16209, 63.00000},
       {1.0, 0.1, 0.01, 0.001, 0.0001, 0.00001},
       6602.91858365167,
       0.0,
       11,
       13},
      {"Wampler3",
       5,
       wampler_x(),
       {760,    -2042,  2111,    -1684,   3888,    1858,    11379,
        17560,  39287,  64382,   113159,  175108,  273291,  400186,
        581243, 811568, 1121004, 1506550, 2002767, 2611612, 3369180},
       kOnes,
       18814317208116.7,
       83554268.0000000,
       8,
       13},
      {"Wampler4",
       5,
       wampler_x(),
       {75901,   -204794, 204863,  -204436, 253665,  -200894, 214131,
        -185192, 221249,  -138370, 315911,  -27644,  455253,  197434,
        783995,  608816,  1370781, 1303798, 2205519, 2408860, 3444321},
       kOnes,
       18814317208116.7,
       835542680000.000,
       7,
       13},
      {"Wampler5",
       5,
       wampler_x(),
       {7590001,   -20479994, 20480063,  -20479636, 25231365,  -20476094, 20489331,
        -20460392, 18417449,  -20413570, 20591111,  -20302844, 18651453,  -20077766,
        21059195,  -19666384, 26348481,  -18971402, 22480719,  -17866340, 10958421},
       kOnes,
       18814317208116.7,
       0.835542680000000E+16,
       5,
       13},
  };
}

// Significant digits in which `value` agrees with `certified`, at most 15;
// with a certified 0, the digits of the absolute difference against `scale`.
double agreeing_digits(double value, double certified, double scale) {
  const double reference = certified != 0.0 ? std::fabs(certified) : scale;
  const double error = std::fabs(value - certified) / reference;
  return error == 0.0 ? 15.0 : std::min(15.0, -std::log10(error));
}

// The coefficient of x^k; B0 is the intercept.
double coefficient(const RegressionData& fit, std::uint16_t k) {
  return k == 0 ? fit.getB() : fit.get_m(k);
}

TEST(CertifiedFits, CoefficientsAndSumsOfSquaresAgreeWithTheCertifiedValues) {
  const Statistics statistics;
  for (const CertifiedFit& data : certified_fits()) {
    SCOPED_TRACE(data.name);
    const int n = static_cast<int>(data.x.size());
    ASSERT_EQ(data.y.size(), data.x.size());
    const auto fit = statistics.regression(data.x.data(), data.y.data(), n, data.order);
    ASSERT_EQ(data.coefficients.size(), data.order + 1U);
    for (std::uint16_t k = 0; k <= data.order; ++k) {
      const double value = coefficient(*fit, k);
      EXPECT_GE(agreeing_digits(value, data.coefficients[k], 0.0), data.coefficient_digits)
          << "B" << k << " = " << value;
    }
    const auto analysis = statistics.anova(data.y.data(), fit->getFitted(), n,
                                           static_cast<float>(coefficient(*fit, 1)));
    EXPECT_GE(agreeing_digits(analysis->getSSR(), data.regression_sum, 0.0), data.sum_digits)
        << "SSR = " << analysis->getSSR();
    EXPECT_GE(agreeing_digits(analysis->getSSE(), data.residual_sum, analysis->getSST()),
              data.sum_digits)
        << "SSE = " << analysis->getSSE();
  }
}

}  // namespace
}  // namespace tavio
