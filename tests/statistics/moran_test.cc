// SPDX-License-Identifier: GPL-3.0-or-later
// Moran's I of regression residuals: agreement with R's spdep on samples of
// the bundled examples and of a soil survey, a four-plot case worked out
// with explicit matrices, and the samples that have no statistic.
#include "statistics/moran.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tavio {
namespace {

// One sample of the reference file written by data/moran_fixtures.R.
struct ReferenceCase {
  std::string name;
  SpatialWeights weights = SpatialWeights::kInverseDistance;
  std::vector<double> x, y, distances;
  std::array<double, 5> expected{};  // I, E(I), Var(I), z, p
};

std::string reference_path() {
  // The optional test against a live R installation passes a freshly
  // written file.
  if (const char* fresh = std::getenv("TAVIO_MORAN_REFERENCE")) return fresh;
  return TAVIO_SOURCE_DIR "/tests/statistics/data/moran_spdep.txt";
}

std::vector<ReferenceCase> read_reference_cases(const std::string& path) {
  std::ifstream in(path);
  std::vector<ReferenceCase> cases;
  std::string word;
  while (in >> word) {
    if (word != "case") {
      ADD_FAILURE() << "unexpected '" << word << "' in " << path;
      break;
    }
    ReferenceCase c;
    std::string weights;
    std::string moments;
    std::size_t n = 0;
    in >> c.name >> weights >> n >> moments;
    c.weights = weights == "inverse-distance-squared" ? SpatialWeights::kInverseDistanceSquared
                                                      : SpatialWeights::kInverseDistance;
    for (double& value : c.expected) in >> value;
    c.x.resize(n);
    c.y.resize(n);
    c.distances.resize(n * n);
    for (std::size_t i = 0; i < n; ++i) {
      in >> c.x[i] >> c.y[i];
      for (std::size_t j = 0; j < n; ++j) in >> c.distances[i * n + j];
    }
    if (!in) ADD_FAILURE() << "case " << c.name << " of " << path << " is cut short";
    cases.push_back(std::move(c));
  }
  return cases;
}

std::array<double, 5> values_of(const MoranResult& result) {
  return {result.i, result.expectation, result.variance, result.z, result.p};
}

TEST(MoranTest, AgreesWithSpdepLmMorantest) {
  const std::vector<ReferenceCase> cases = read_reference_cases(reference_path());
  ASSERT_GE(cases.size(), 8U);
  constexpr std::array<const char*, 5> kNames{"I", "E(I)", "Var(I)", "z", "p"};
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MoranResult result = moran_test(c.x, c.y, c.distances, c.weights);
    ASSERT_TRUE(result.valid());
    const std::array<double, 5> actual = values_of(result);
    for (std::size_t k = 0; k < actual.size(); ++k) {
      EXPECT_NEAR(actual[k], c.expected[k], 1e-8 * std::fabs(c.expected[k])) << kNames[k];
    }
  }
}

using Matrix4 = std::array<std::array<double, 4>, 4>;

Matrix4 product(const Matrix4& a, const Matrix4& b) {
  Matrix4 c{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

Matrix4 transpose(const Matrix4& a) {
  Matrix4 t{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) t[i][j] = a[j][i];
  return t;
}

double trace(const Matrix4& a) { return a[0][0] + a[1][1] + a[2][2] + a[3][3]; }

// Four plots at the corners of a 3 by 4 rectangle, so that the distances are
// 3, 4 and 5; the moments are computed from the textbook formulas with M and
// W as full matrices.
TEST(MoranTest, FourPlotsMatchTheFormulasWithFullMatrices) {
  const std::array<double, 4> px{0, 3, 3, 0};
  const std::array<double, 4> py{0, 0, 4, 4};
  const std::vector<double> x{1, 2, 3, 5};
  const std::vector<double> y{2, 1, 4, 3};
  std::vector<double> distances(16);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) distances[i * 4 + j] = std::hypot(px[i] - px[j], py[i] - py[j]);

  for (const SpatialWeights weights :
       {SpatialWeights::kInverseDistance, SpatialWeights::kInverseDistanceSquared}) {
    const double power = weights == SpatialWeights::kInverseDistance ? 1.0 : 2.0;
    // Each plot's neighbours are at 3, 4 and 5; row-standardised weights.
    Matrix4 w{};
    for (int i = 0; i < 4; ++i) {
      double row = 0;
      for (int j = 0; j < 4; ++j) {
        if (i != j) row += w[i][j] = std::pow(distances[i * 4 + j], -power);
      }
      for (int j = 0; j < 4; ++j) w[i][j] /= row;
    }
    // M = I - X (XᵀX)⁻¹ Xᵀ with X = [1, x]; (XᵀX)⁻¹ of the 2×2 by hand.
    const double sx = 11, sxx = 39, det = 4 * sxx - sx * sx;
    Matrix4 m{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        m[i][j] = (i == j) - (sxx - sx * (x[i] + x[j]) + 4 * x[i] * x[j]) / det;
    std::array<double, 4> e{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) e[i] += m[i][j] * y[j];
    double ewe = 0, ee = 0;
    for (int i = 0; i < 4; ++i) {
      ee += e[i] * e[i];
      for (int j = 0; j < 4; ++j) ewe += e[i] * w[i][j] * e[j];
    }
    const Matrix4 mw = product(m, w);
    const double tr_mw = trace(mw);
    const double expectation = tr_mw / 2;
    const double variance =
        (trace(product(mw, product(m, transpose(w)))) + trace(product(mw, mw)) + tr_mw * tr_mw) /
            (2 * 4) -
        expectation * expectation;
    const double z = (ewe / ee - expectation) / std::sqrt(variance);

    const MoranResult result = moran_test(x, y, distances, weights);
    ASSERT_TRUE(result.valid());
    EXPECT_NEAR(result.i, ewe / ee, 1e-12);
    EXPECT_NEAR(result.expectation, expectation, 1e-12);
    EXPECT_NEAR(result.variance, variance, 1e-12);
    EXPECT_NEAR(result.z, z, 1e-10);
    EXPECT_NEAR(result.p, 0.5 * std::erfc(z / std::sqrt(2.0)), 1e-12);
  }
}

// Samples without a statistic: every value is unset, and the outcome names
// the reason.
TEST(MoranTest, SamplesWithoutAStatistic) {
  // Five plots on a line, 10 apart.
  std::vector<double> line(25);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) line[i * 5 + j] = 10.0 * std::abs(i - j);
  std::vector<double> with_zero = line;
  with_zero[1 * 5 + 3] = with_zero[3 * 5 + 1] = 0.0;  // plots 1 and 3 at the same place
  const std::vector<double> x{1, 2, 3, 4, 5};
  const std::vector<double> y{2, 1, 4, 3, 5};

  struct Case {
    const char* name;
    std::vector<double> x, y, distances;
    MoranOutcome outcome;
  };
  const std::vector<Case> cases{
      {"two plots", {1, 2}, {3, 1}, {0, 10, 10, 0}, MoranOutcome::kTooFewPlots},
      {"three plots", {1, 2, 4}, {3, 1, 2}, {0, 10, 20, 10, 0, 10, 20, 10, 0},
       MoranOutcome::kTooFewPlots},
      {"a pair at distance 0", x, y, with_zero, MoranOutcome::kZeroDistance},
      {"constant residuals", x, {7, 7, 7, 7, 7}, line, MoranOutcome::kZeroResidualVariance},
      {"a response on the line", x, {0.3, 0.5, 0.7, 0.9, 1.1}, line,
       MoranOutcome::kZeroResidualVariance},
      // Residuals at rounding level are judged against the responses'
      // magnitude, whatever their sign.
      {"negative responses on the line", x, {-100.3, -100.5, -100.7, -100.9, -101.1}, line,
       MoranOutcome::kZeroResidualVariance},
      {"a constant predictor", {2, 2, 2, 2, 2}, y, line, MoranOutcome::kConstantPredictor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MoranResult result = moran_test(c.x, c.y, c.distances, SpatialWeights::kInverseDistance);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_FALSE(result.valid());
    for (const double value : values_of(result)) EXPECT_TRUE(isUnset(value));
  }
  // The same five plots with distinct places have a statistic.
  EXPECT_TRUE(moran_test(x, y, line, SpatialWeights::kInverseDistance).valid());
}

}  // namespace
}  // namespace tavio
