// SPDX-License-Identifier: GPL-3.0-or-later
// Coordinates read for their kind: longitude/latitude plots get geodesic
// distances in metres, and planar plots that look like degrees are warned of.
#include "input/plot_coordinates.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "input/plot_plot_reader.h"
#include "input/plot_reading_support.h"
#include "model/distance.h"
#include "support/distance_list_extras.h"
#include "model/plot_set.h"
#include "support/test_log.h"

namespace tavio::test {
namespace {

std::size_t warnings(const testing_support::LogCapture& log) {
  const auto lines = log.lines();
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const auto& line) {
    return line.starts_with("WARNING ");
  }));
}

TEST(PlotCoordinates, WarnsOncePerFileWhenEveryPlanarPlotLooksLikeDegrees) {
  const struct {
    const char* text;
    CoordinateKind kind;
    std::size_t warnings;
  } cases[] = {
      {"ID;X;Y;V\nA;-180;90;1\nB;180;-90;2\nC;13.4;52.5;3\n", CoordinateKind::kPlanar, 1},
      {"A;-180;90;1\nB;180;-90;2\nC;13.4;52.5;3\n", CoordinateKind::kLonLat, 0},
      {"A;13.4;52.5;1\nB;180.5;0;2\n", CoordinateKind::kPlanar, 0},
      {"A;13.4;52.5;1\nB;0;-90.5;2\n", CoordinateKind::kPlanar, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReadingFiles files;
    PlotPlotReader reader(files.data(), c.kind);
    const testing_support::LogCapture log;
    reader.readPlotVariables(files.write("a.txt", c.text), PlotRole::kPredictor);
    EXPECT_EQ(warnings(log), c.warnings);
  }
}

TEST(PlotCoordinates, LonLatPlotsGetGeodesicDistancesInMetres) {
  ReadingFiles files;
  PlotPlotReader reader(files.data(), CoordinateKind::kLonLat);
  // The same meridian written as 180 and -180, and the two poles.
  reader.readPlotVariables(files.write("a.txt", "A;-180;0;1\nB;180;0;2\nN;0;90;3\nS;77;-90;4\n"),
                           PlotRole::kPredictor);
  const PlotSet& set = files.set("Plot_Plot_Predictor");
  const AllPairs distances(*set.getPlots(), *set.getDistances());
  // From Python's geographiclib: a quarter meridian and pole to pole.
  const double quarter = 10001965.729312724;
  const double expected[] = {0, quarter, quarter, quarter, quarter, 20003931.458625447};
  ASSERT_EQ(distances.size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_NEAR(distances.at(k).getDistance(), expected[k], 1e-8) << k;
  }
}

}  // namespace
}  // namespace tavio::test
