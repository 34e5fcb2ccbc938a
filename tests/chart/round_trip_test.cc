// SPDX-License-Identifier: GPL-3.0-or-later
// The chart reads what tavio writes: the bundled Plot-Buffer example's
// aggregated file and run record, produced by the real program, parse with
// the chart's readers and draw.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <fstream>

#include "chart/aggregated_table.h"
#include "chart/chart_model.h"
#include "chart/chart_test_support.h"
#include "chart/run_record.h"

namespace tavio::chart {
namespace {

using testing::ScratchDirectory;

class RoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path example =
        std::filesystem::path(TAVIO_SOURCE_DIR) / "examples" / "plot_buffer";
    for (const auto& entry : std::filesystem::directory_iterator(example)) {
      std::filesystem::copy(entry.path(), scratch_.path() / entry.path().filename());
    }
    const testing::ProcessResult run =
        testing::run_chart_binary({"tavio.xml"}, scratch_.path(), {}, TAVIO_BINARY);
    ASSERT_EQ(run.status, 0) << run.out;
  }

  AggregatedTable table() const {
    std::ifstream in(scratch_.path() / "results_aggr.csv");
    return AggregatedTable::parse(in, "results_aggr.csv");
  }

  // The constraint distances of the example's configuration, in file order.
  std::vector<double> distances() const {
    tinyxml2::XMLDocument configuration;
    EXPECT_EQ(configuration.LoadFile((scratch_.path() / "tavio.xml").c_str()),
              tinyxml2::XML_SUCCESS);
    std::vector<double> result;
    for (const tinyxml2::XMLElement* value = configuration.RootElement()
                                                 ->FirstChildElement("PlotSet")
                                                 ->FirstChildElement("Constraints")
                                                 ->FirstChildElement("Distance")
                                                 ->FirstChildElement("Value");
         value != nullptr; value = value->NextSiblingElement("Value")) {
      result.push_back(std::stod(value->GetText()));
    }
    return result;
  }

  ScratchDirectory scratch_;
};

TEST_F(RoundTripTest, TheAggregatedFileReadsBackRowForRow) {
  const AggregatedTable aggregated = table();
  const std::vector<double> expected = distances();
  ASSERT_EQ(aggregated.rows().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(aggregated.value(aggregated.rows()[i], "C_VALUE"), expected[i]) << i;
  }
  // The summaries of a quantity stand in the documented order.
  EXPECT_LT(aggregated.column("R-MAX"), aggregated.column("R-VAR"));
  EXPECT_LT(aggregated.column("R-VAR"), aggregated.column("R-KON"));
  EXPECT_LT(aggregated.column("R-KON"), aggregated.column("R-SDE"));

  const Chart chart = build_chart({{"results_aggr.csv", "", aggregated, {}}},
                                  {find_quantity("PLT")}, {"title", true});
  ASSERT_EQ(chart.panels[0].series.size(), 1u);
  for (const ChartPoint& point : chart.panels[0].series[0].points) {
    ASSERT_TRUE(point.mean && point.plots_per_sample);
    EXPECT_EQ(*point.mean, *point.plots_per_sample);
  }
}

TEST_F(RoundTripTest, TheRunRecordGivesEveryPointOneOfTheExamplesBufferRadii) {
  const std::filesystem::path record = scratch_.path() / "results_run.json";
  ASSERT_TRUE(std::filesystem::exists(record));
  const Chart chart = build_chart(
      {{"results_aggr.csv", "", table(),
        parse_run_record(testing::read_file(record), record.string())}},
      {find_quantity("R")}, {"title"});
  EXPECT_TRUE(chart.notes.empty()) << chart.notes.front();
  const std::vector<double> radii = {100, 250, 500, 1000, 2000};  // the predictor file's header
  for (const ChartPoint& point : chart.panels[0].series[0].points) {
    ASSERT_TRUE(point.buffer_radius) << point.x;
    EXPECT_NE(std::find(radii.begin(), radii.end(), *point.buffer_radius), radii.end());
  }
}

}  // namespace
}  // namespace tavio::chart
