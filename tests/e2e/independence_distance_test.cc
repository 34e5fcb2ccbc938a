// SPDX-License-Identifier: GPL-3.0-or-later
// The independence distance of whole analyses: on plots whose residuals are
// correlated up to a known range and independent beyond it (a spherical
// covariance), it is the first or second distance of the grid at or above
// the range; with independent residuals it is the smallest distance.
#include <gsl/gsl_linalg.h>
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "tavio/tavio.h"

namespace tavio {
namespace {

constexpr double kExtent = 10000;
constexpr std::size_t kPlots = 1000;
// The grid steps by half the range: the correlation of plots half the range
// apart (0.31) shows in the residuals, that of plots farther apart fades
// quickly, and none is left at the range.
constexpr double kRange = 1000;
const std::vector<double> kGrid = {0, 500, 1000, 1500, 2000};

// Co-located predictor and response plots: y = 1 + 2 x + e, x independent
// standard normal, e standard normal with the spherical covariance of
// `range` (independent when `range` is 0).
struct Data {
  std::vector<std::string> ids;
  std::vector<double> px, py, x, y;
};

Data make_data(double range, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> place(0, kExtent);
  std::normal_distribution<double> normal(0, 1);
  Data data;
  for (std::size_t i = 0; i < kPlots; ++i) {
    data.ids.push_back(std::to_string(i + 1));
    data.px.push_back(place(engine));
    data.py.push_back(place(engine));
    data.x.push_back(normal(engine));
  }
  gsl_matrix *covariance = gsl_matrix_alloc(kPlots, kPlots);
  for (std::size_t i = 0; i < kPlots; ++i) {
    for (std::size_t j = 0; j < kPlots; ++j) {
      const double h =
          std::hypot(data.px[i] - data.px[j], data.py[i] - data.py[j]) /
          (range > 0 ? range : 1);
      const double c =
          i == j ? 1.0
                 : (range > 0 && h < 1 ? 1 - 1.5 * h + 0.5 * h * h * h : 0.0);
      gsl_matrix_set(covariance, i, j, c);
    }
  }
  EXPECT_EQ(gsl_linalg_cholesky_decomp1(covariance), 0);
  std::vector<double> white(kPlots);
  for (double &value : white)
    value = normal(engine);
  for (std::size_t i = 0; i < kPlots; ++i) {
    double e = 0;
    for (std::size_t j = 0; j <= i; ++j)
      e += gsl_matrix_get(covariance, i, j) * white[j];
    data.y.push_back(1 + 2 * data.x[i] + e);
  }
  gsl_matrix_free(covariance);
  return data;
}

class RecordSink final : public ResultSink {
public:
  void runRecord(std::string_view json) override {
    record = nlohmann::json::parse(json);
  }
  nlohmann::json record;
};

nlohmann::json independence_distance_of(const Data &data) {
  RunSettings settings;
  settings.iterations = 200;
  settings.seed = 18;
  settings.plot_set_type = PlotSetType::kPlotPlot;
  settings.pairing = PlotPairing::kId;
  settings.sampler.maximum_plots = 100;
  settings.statistics.moran = true;
  settings.constraints.distances = kGrid;
  RecordSink sink;
  analyse(AnalysisData{PlotPlotData{{data.ids, data.px, data.py, data.x},
                                    {data.ids, data.px, data.py, data.y}}},
          settings, sink);
  EXPECT_EQ(sink.record.at("independence_shares").size(), kGrid.size());
  return sink.record.at("independence_distance");
}

TEST(IndependenceDistance, IsTheFirstOrSecondDistanceAtOrBeyondTheRange) {
  const nlohmann::json found = independence_distance_of(make_data(kRange, 2));
  ASSERT_TRUE(found.is_number()) << found;
  EXPECT_GE(found.get<double>(), kRange);
  EXPECT_LE(found.get<double>(), kRange + kRange / 2);
}

TEST(IndependenceDistance, IndependentResidualsGiveTheSmallestDistance) {
  EXPECT_EQ(independence_distance_of(make_data(0, 2)), 0.0);
}

} // namespace
} // namespace tavio
