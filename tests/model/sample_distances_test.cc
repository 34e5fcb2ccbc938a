// SPDX-License-Identifier: GPL-3.0-or-later
// The distances within a sample, from each form of distance list: the
// matrix follows the sample's order (the plot list's current order), not the
// plots' stable numbers, whatever the list computes or looks up.
#include "model/sample_distances.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/coordinate_kind.h"
#include "spatial/coordinate_list.h"
#include "model/distance.h"
#include "support/distance_list.h"
#include "support/distance_list_extras.h"
#include "model/geodesic_distance.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"

namespace tavio {
namespace {

constexpr double kCoordinates[][2] = {{10.0, 50.0}, {10.2, 50.1}, {9.7, 49.8},
                                      {10.5, 50.4}, {9.9, 50.3},  {10.1, 49.6}};

double expected_distance(const Plot& a, const Plot& b, CoordinateKind kind) {
  return kind == CoordinateKind::kLonLat
             ? geodesicDistance(a.getX(), a.getY(), b.getX(), b.getY())
             : planarDistance(a.getX(), a.getY(), b.getX(), b.getY());
}

// Six plots, reordered and four of them selected, so that the sample's
// order differs from the stable numbers.
std::unique_ptr<PlotList> shuffled_plots() {
  auto plots = std::make_unique<PlotList>();
  for (const auto& [x, y] : kCoordinates) {
    plots->add(std::make_unique<Plot>(std::to_string(plots->size()), x, y));
  }
  plots->swapPositions(0, 4);
  plots->swapPositions(1, 5);
  for (const std::size_t position : {0, 1, 3, 5}) plots->select(plots->indexAt(position));
  return plots;
}

struct ListForm {
  const char* name;
  bool pairs;
  CoordinateKind kind;
};

TEST(SampleDistancesTest, TheMatrixFollowsTheSampleOrder) {
  for (const ListForm form : {ListForm{"pair list", true, CoordinateKind::kPlanar},
                              ListForm{"planar coordinates", false, CoordinateKind::kPlanar},
                              ListForm{"longitude and latitude", false, CoordinateKind::kLonLat}}) {
    SCOPED_TRACE(form.name);
    std::unique_ptr<PlotList> plots = shuffled_plots();
    std::unique_ptr<ExclusionSource> distances;
    if (form.pairs) {
      auto pairs = std::make_unique<DistanceList>();
      for (std::size_t i = 0; i < plots->size(); ++i) {
        for (std::size_t j = i + 1; j < plots->size(); ++j) {
          Plot& a = plots->byIndex(i);
          Plot& b = plots->byIndex(j);
          pairs->add(Distance(expected_distance(a, b, form.kind), &a, &b));
        }
      }
      sortAscending(*pairs);  // the table must not depend on the list's order
      distances = std::move(pairs);
    } else {
      distances = std::make_unique<CoordinateList>(*plots, form.kind);
    }
    PlotSet set(std::move(plots), std::move(distances), PlotSetType::kPlotPlot,
                kPlotPlotResponseSetName);
    const std::vector<const Plot*>& sample = set.getPlots()->selectedPlots();
    ASSERT_EQ(sample.size(), 4u);

    std::vector<double> matrix;
    collect_sample_distances(set, 3, matrix);
    ASSERT_EQ(matrix.size(), 9u);
    for (std::size_t a = 0; a < 3; ++a) {
      for (std::size_t b = a + 1; b < 3; ++b) {
        EXPECT_DOUBLE_EQ(matrix[a * 3 + b], expected_distance(*sample[a], *sample[b], form.kind))
            << a << "," << b;
      }
    }
  }
}

}  // namespace
}  // namespace tavio
