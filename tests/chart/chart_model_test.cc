// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_model.h"

#include <gtest/gtest.h>

#include <sstream>

#include "chart/chart_error.h"
#include "chart/chart_test_support.h"

namespace tavio::chart {
namespace {

ChartSource source_of(const testing::AggregatedFile& file, const std::string& name,
                      const std::string& label = "",
                      RunRecord record = {}) {
  std::istringstream in(file.text());
  return {name, label, AggregatedTable::parse(in, name), std::move(record)};
}

Chart chart_of(const testing::AggregatedFile& file,
               const std::vector<Quantity>& quantities = default_quantities()) {
  return build_chart({source_of(file, "test_aggr.csv")}, quantities, {"title"});
}

std::vector<std::string> names(const ChartPanel& panel) {
  std::vector<std::string> result;
  for (const ChartSeries& series : panel.series) result.push_back(series.name);
  return result;
}

std::vector<double> xs(const ChartSeries& series) {
  std::vector<double> result;
  for (const ChartPoint& point : series.points) result.push_back(point.x);
  return result;
}

TEST(QuantityTest, FindsPrefixesInAnyCaseAndTheRSquareAliases) {
  EXPECT_EQ(find_quantity("rr").name, "RR");
  EXPECT_EQ(find_quantity("R-square").name, "RR");
  EXPECT_EQ(find_quantity("R2").name, "RR");
  EXPECT_EQ(find_quantity("r").name, "R");
  EXPECT_EQ(find_quantity("Plt").name, "PLT");
  try {
    find_quantity("RSQ");
    ADD_FAILURE() << "accepted";
  } catch (const ChartError& error) {
    EXPECT_STREQ(error.what(),
                 "unknown quantity 'RSQ'; known quantities: PLT (plots per sample), SST (total "
                 "sum of squares), SSR (regression sum of squares), SSE (error sum of "
                 "squares), MSE (mean square error), F (F value), RR (R-square), R "
                 "(correlation R), MI (Moran's I of the residuals), or a column of the aggregated "
                 "file such as MI-P05 or RUNS");
  }
}

TEST(ChartModelTest, OnePanelPerQuantityAndOneSeriesPerSampleTypeInDistanceOrder) {
  testing::AggregatedFile file;
  file.row("INSIDE", "200", 5);
  file.row("OUTSIDE", "300", 5);
  file.row("INSIDE", "50", 5);
  file.row("OUTSIDE", "100", 5);
  const std::size_t row = file.row("OUTSIDE", "150.5", 5);
  file.set(row, "F-MEAN", "12.25");
  file.set(row, "F-KON", "1.5");
  file.set(row, "F-MIN", "3");
  file.set(row, "F-MAX", "40");

  const Chart chart = chart_of(file, {find_quantity("F"), find_quantity("R"),
                                      find_quantity("F")});

  EXPECT_EQ(chart.title, "title");
  ASSERT_EQ(chart.panels.size(), 2u);  // the repeated F is drawn once
  EXPECT_EQ(chart.panels[0].quantity.name, "F");
  EXPECT_EQ(chart.panels[1].quantity.name, "R");
  const std::vector<ChartSeries>& series = chart.panels[0].series;
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[0].name, "OUTSIDE");
  EXPECT_EQ(xs(series[0]), (std::vector<double>{100, 150.5, 300}));
  EXPECT_EQ(series[1].name, "INSIDE");
  EXPECT_EQ(xs(series[1]), (std::vector<double>{50, 200}));
  const ChartPoint& point = series[0].points[1];
  EXPECT_EQ(point.mean, 12.25);
  EXPECT_EQ(point.half_width, 1.5);
  EXPECT_EQ(point.min, 3.0);
  EXPECT_EQ(point.max, 40.0);
  EXPECT_TRUE(chart.notes.empty());
}

TEST(ChartModelTest, RowsWithoutRunsOrConstraintAreLeftOutWithNotes) {
  testing::AggregatedFile file;
  file.row("OUTSIDE", "100", 5);
  file.row("OUTSIDE", "1600", 0);
  file.row("INVALID", "INVALID", 5);
  file.row("INSIDE", "50", 0);

  const Chart chart = chart_of(file);

  for (const ChartPanel& panel : chart.panels) {
    ASSERT_EQ(panel.series.size(), 1u);
    EXPECT_EQ(xs(panel.series[0]), (std::vector<double>{100}));
  }
  EXPECT_EQ(chart.notes, (std::vector<std::string>{
                             "Left out, RUNS 0: OUTSIDE 1600 (line 3); INSIDE 50 (line 5).",
                             "Left out, no constraint data (INVALID): line 4."}));
}

TEST(ChartModelTest, InvalidValuesAreLeftOutOfTheirPointOnly) {
  testing::AggregatedFile file;
  const std::size_t no_interval = file.row("OUTSIDE", "100", 5);
  file.set(no_interval, "R-KON", "INVALID");
  const std::size_t no_mean = file.row("OUTSIDE", "200", 5);
  file.set(no_mean, "R-MEAN", "INVALID");
  file.set(no_mean, "R-MIN", "INVALID");
  const std::size_t nothing = file.row("OUTSIDE", "300", 5);
  for (const char* column : {"R-MEAN", "R-MIN", "R-MAX"}) file.set(nothing, column, "INVALID");
  // MIN above MAX: the quantity had no valid run in this row.
  const std::size_t no_valid_run = file.row("OUTSIDE", "400", 5);
  file.set(no_valid_run, "R-MIN", "65000");
  file.set(no_valid_run, "R-MAX", "-65000");

  const Chart chart = chart_of(file, {find_quantity("R"), find_quantity("RR")});

  const std::vector<ChartPoint>& points = chart.panels[0].series[0].points;
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].x, 100);
  EXPECT_EQ(points[0].mean, 0.5);
  EXPECT_FALSE(points[0].half_width);
  EXPECT_EQ(points[1].x, 200);
  EXPECT_FALSE(points[1].mean);
  EXPECT_FALSE(points[1].min);
  EXPECT_EQ(points[1].max, 0.9);
  // Nothing valid: a gap in the line, not a point.
  EXPECT_EQ(points[2].x, 300);
  EXPECT_FALSE(points[2].mean || points[2].min || points[2].max);
  EXPECT_EQ(chart.panels[1].series[0].points.size(), 4u);  // RR is untouched
  EXPECT_EQ(chart.notes,
            (std::vector<std::string>{
                "Left out, INVALID values: R-KON at OUTSIDE 100 (line 2); R-MEAN, R-MIN at "
                "OUTSIDE 200 (line 3); R-MEAN, R-MIN, R-MAX at OUTSIDE 300 (line 4).",
                "Left out, no valid run of the quantity (MIN above MAX): R at OUTSIDE 400 "
                "(line 5)."}));
}

TEST(ChartModelTest, MixedMultipliersSplitTheSeries) {
  testing::AggregatedFile file;
  file.row("OUTSIDE", "100", 5, "1");
  file.row("OUTSIDE", "100", 5, "2");
  file.row("INSIDE", "100", 5, "2");

  const Chart chart = chart_of(file);

  EXPECT_EQ(names(chart.panels[0]),
            (std::vector<std::string>{"OUTSIDE, multiplier 1", "OUTSIDE, multiplier 2",
                                      "INSIDE, multiplier 2"}));
}

TEST(ChartModelTest, EveryFileIsASeriesOfItsOwnUnderItsLabelAndNotesNameTheFile) {
  testing::AggregatedFile first;
  first.row("OUTSIDE", "100", 5);
  first.row("OUTSIDE", "200", 0);
  testing::AggregatedFile second;
  second.row("INSIDE", "50", 5);
  const std::size_t row = second.row("OUTSIDE", "100", 5, "2");
  second.row("OUTSIDE", "300", 5, "3");
  second.set(row, "R-MEAN", "0.75");

  const Chart chart = build_chart(
      {source_of(first, "a_aggr.csv", "wet"), source_of(second, "runs/b_aggr.csv", "dry")},
      {find_quantity("R")}, {"title"});

  const ChartPanel& panel = chart.panels[0];
  // Only the second file mixes multipliers.
  EXPECT_EQ(names(panel), (std::vector<std::string>{"wet: OUTSIDE", "dry: OUTSIDE, multiplier 2",
                                                    "dry: OUTSIDE, multiplier 3",
                                                    "dry: INSIDE, multiplier 1"}));
  EXPECT_EQ(panel.series[1].points[0].mean, 0.75);
  EXPECT_EQ(xs(panel.series[0]), (std::vector<double>{100}));
  EXPECT_EQ(chart.notes,
            (std::vector<std::string>{"Left out, RUNS 0: OUTSIDE 200 (a_aggr.csv line 3)."}));
}

TEST(ChartModelTest, PointsCarryPlotsPerSampleOnRequestAndTheRecordedBufferRadius) {
  testing::AggregatedFile file;
  for (const char* distance : {"100", "200", "300", "400"}) file.row("OUTSIDE", distance, 5);
  file.set(0, "PLT-MEAN", "3.5");
  file.set(1, "PLT-MEAN", "INVALID");
  // The record agrees on the first two rows, names another distance for the
  // third and ends before the fourth.
  const RunRecord record = {{{100, SampleType::kOutside, 250.0},
                             {200.00000000001, SampleType::kOutside, 500.0},
                             {350, SampleType::kOutside, 500.0}},
                            "metres"};
  const ChartSource source = source_of(file, "x_aggr.csv", "", record);

  for (const bool plots_per_sample : {false, true}) {
    SCOPED_TRACE(plots_per_sample);
    const Chart chart =
        build_chart({source}, {find_quantity("RR")}, {"title", plots_per_sample});
    const std::vector<ChartPoint>& points = chart.panels[0].series[0].points;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].plots_per_sample, plots_per_sample ? std::optional(3.5) : std::nullopt);
    EXPECT_FALSE(points[1].plots_per_sample);
    EXPECT_EQ(points[0].buffer_radius, 250.0);
    EXPECT_EQ(points[1].buffer_radius, 500.0);
    EXPECT_FALSE(points[2].buffer_radius);
    EXPECT_FALSE(points[3].buffer_radius);
    EXPECT_EQ(chart.notes, (std::vector<std::string>{
                               "No buffer radius, the run record does not list the constraint: "
                               "OUTSIDE 300 (line 4); OUTSIDE 400 (line 5)."}));
  }
}

TEST(ChartModelTest, ARecordOfAnotherSampleTypeGivesNoRadius) {
  testing::AggregatedFile file;
  file.row("INSIDE", "100", 5);
  const Chart chart = build_chart(
      {source_of(file, "x_aggr.csv", "", {{{100, SampleType::kOutside, 250.0}}, ""})},
      {find_quantity("R")}, {"title"});
  EXPECT_FALSE(chart.panels[0].series[0].points[0].buffer_radius);
  EXPECT_EQ(chart.notes.size(), 1u);
}

TEST(ChartModelTest, LongNotesCountWhatTheyDoNotList) {
  testing::AggregatedFile file;
  file.row("OUTSIDE", "1", 5);
  for (int distance = 10; distance <= 90; distance += 10) {
    file.row("INSIDE", std::to_string(distance), 0);
  }
  const Chart chart = chart_of(file);
  ASSERT_EQ(chart.notes.size(), 1u);
  EXPECT_TRUE(chart.notes[0].ends_with("; INSIDE 60 (line 8) and 3 more.")) << chart.notes[0];
}

TEST(ChartModelTest, NothingToDrawIsAnError) {
  testing::AggregatedFile file;
  file.row("OUTSIDE", "100", 0);
  file.row("INVALID", "INVALID", 3);
  EXPECT_THROW(chart_of(file), ChartError);
}

// MI is drawn like the ANOVA quantities from a file of a run that computed
// it; a file without its columns is still an aggregated file, and asking it
// for MI says which column is missing.
TEST(ChartModelTest, MoransIFromTheFilesThatHaveIt) {
  testing::AggregatedFile file(true);
  const std::size_t row = file.row("OUTSIDE", "250", 5);
  file.set(row, "MI-MEAN", "-0.04");
  const Chart chart = chart_of(file, {find_quantity("mi")});
  ASSERT_EQ(chart.panels.size(), 1u);
  EXPECT_EQ(chart.panels[0].quantity.description, "Moran's I of the residuals");
  ASSERT_EQ(chart.panels[0].series.size(), 1u);
  EXPECT_EQ(chart.panels[0].series[0].points[0].mean, -0.04);

  testing::AggregatedFile plain;
  plain.row("OUTSIDE", "250", 5);
  try {
    chart_of(plain, {find_quantity("MI")});
    ADD_FAILURE() << "drew MI from a file without it";
  } catch (const ChartError& error) {
    EXPECT_STREQ(error.what(),
                 "test_aggr.csv has no column MI-MEAN; a run with "
                 "SpatialAutocorrelation/Enable yes writes it");
  }
}

// A single column is drawn as its value alone; a column of a setting's runs
// that a file lacks names the setting.
TEST(ChartModelTest, ASingleColumnIsItsValueAlone) {
  testing::AggregatedFile file(true);
  file.add_column("SE_BEST_250", "0.75");
  const std::size_t row = file.row("OUTSIDE", "100", 5);
  file.set(row, "MI-P05", "0.125");
  file.row("OUTSIDE", "200", 5);
  file.set(1, "SE_BEST_250", "INVALID");

  const Chart chart = chart_of(file, {find_quantity("mi-p05"), find_quantity("SE_BEST_250")});

  const ChartPoint& share = chart.panels[0].series[0].points[0];
  EXPECT_EQ(share.mean, 0.125);
  EXPECT_FALSE(share.half_width || share.min || share.max);
  EXPECT_EQ(chart.panels[0].y_titles.front(), "share of samples with Moran's p < 0.05 (MI-P05)");
  // The INVALID value is a gap.
  ASSERT_EQ(chart.panels[1].series[0].points.size(), 2u);
  EXPECT_FALSE(chart.panels[1].series[0].points[1].mean);
  EXPECT_EQ(chart.notes, (std::vector<std::string>{
                             "Left out, INVALID values: SE_BEST_250 at OUTSIDE 200 (line 3)."}));
  try {
    chart_of(file, {find_quantity("ORDER_2")});
    ADD_FAILURE() << "drew a column the file lacks";
  } catch (const ChartError& error) {
    EXPECT_STREQ(error.what(), "test_aggr.csv has no column ORDER_2; a run with "
                               "FunctionalStability/Enable yes writes it");
  }
}

TEST(QuantityTest, ColumnNamesAreKnownByTheirForms) {
  for (const char* name : {"RUNS", "c_mvalue", "FS_OBS", "ORDER_3", "MI-P05", "MI-SDE",
                           "SE_BEST_2.5", "SE_RR_100", "RR-KON"}) {
    const std::optional<Quantity> quantity = lookup_quantity(name);
    ASSERT_TRUE(quantity) << name;
    EXPECT_TRUE(quantity->single_column) << name;
  }
  for (const char* name : {"ORDER_", "ORDER_x", "SE_BEST_", "R-MEDIAN", "results_aggr.csv",
                           "MI-P10"}) {
    EXPECT_FALSE(lookup_quantity(name)) << name;
  }
  EXPECT_EQ(find_quantity("r-var").description, "variance of correlation R");
  EXPECT_EQ(find_quantity("SE_BEST_250").description, "how often radius 250 was best");
}

// The distance axis takes the records' unit, and the sample type when the
// series names leave it out; radii that are all the same say nothing.
TEST(ChartModelTest, TheDistanceAxisNamesTheUnitAndLabelledSeriesOfOneTypeNoType) {
  testing::AggregatedFile file;
  file.row("OUTSIDE", "100", 5);
  file.row("OUTSIDE", "200", 5);
  const RunRecord metres = {{{100, SampleType::kOutside, 0.0}, {200, SampleType::kOutside, 0.0}},
                            "metres"};
  const Chart labelled = build_chart(
      {source_of(file, "a_aggr.csv", "wet", metres), source_of(file, "b_aggr.csv", "dry", metres)},
      {find_quantity("R")}, {"title"});
  EXPECT_EQ(labelled.x_titles,
            (std::vector<std::string>{"OUTSIDE constraint distance (m)", "distance (m)"}));
  EXPECT_EQ(names(labelled.panels[0]), (std::vector<std::string>{"wet", "dry"}));
  EXPECT_FALSE(labelled.panels[0].series[0].points[0].buffer_radius);

  RunRecord planar = metres;
  planar.distance_unit = "units of the coordinates";
  const Chart mixed = build_chart(
      {source_of(file, "a_aggr.csv", "", metres), source_of(file, "b_aggr.csv", "", planar)},
      {find_quantity("R")}, {"title"});
  EXPECT_EQ(mixed.x_titles.front(), "constraint distance");
  EXPECT_EQ(mixed.notes, (std::vector<std::string>{
                             "The distance axis names no unit, the run records' units differ: "
                             "metres; units of the coordinates."}));

  ChartOptions options{"title"};
  options.x_title = "distance (km)";
  options.y_titles = {"r"};
  const Chart given = build_chart({source_of(file, "a_aggr.csv")}, {find_quantity("R")}, options);
  EXPECT_EQ(given.x_titles, (std::vector<std::string>{"distance (km)"}));
  EXPECT_EQ(given.panels[0].y_titles, (std::vector<std::string>{"r"}));
}

}  // namespace
}  // namespace tavio::chart
