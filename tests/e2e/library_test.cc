// SPDX-License-Identifier: GPL-3.0-or-later
// The library's analyse() against the program: the same data and settings,
// once as files for the program and once in memory, give the same aggregated
// rows to all written digits; two analyses at once on two threads, and the
// same analysis twice in one process, give the same rows as the program run
// alone.
#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "tavio/tavio.h"

namespace tavio::e2e {
namespace {

// One set of plots, as the program reads it and as the library is given it.
struct PlotTable {
  std::vector<std::string> ids;
  std::vector<double> x, y, values;

  // Member order matters here: the initializer fills ids, x, y and values by position, and three
  // of them share one type, so the compiler would not notice a swap.
  PlotColumns columns() const { return {ids, x, y, values}; }
  // "id;x;y;value" lines with each number in its shortest exact form.
  std::string text() const {
    std::string text = "ID;X;Y;VALUE\n";
    // std::to_chars without a precision writes the fewest digits that read back as the same
    // double, so 0.1 becomes "0.1" and no value is rounded on its way through the file. A stream's
    // default of 6 digits would give the program other data than the library gets. The shortest
    // form of a double fits well within 32 characters.
    const auto number = [&text](double value) {
      char buffer[32];
      text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    };
    for (std::size_t i = 0; i < ids.size(); ++i) {
      text += ids[i] + ';';
      number(x[i]);
      text += ';';
      number(y[i]);
      text += ';';
      number(values[i]);
      text += '\n';
    }
    return text;
  }
};

// The values follow a trend along x with unit noise on top: a plot at x = 2500 gets 2.5 plus a
// standard normal draw. One engine feeds x, y and noise in turn, so reordering the draws changes
// every table made from a given seed.
PlotTable random_plots(std::uint32_t seed, std::size_t n, const std::string& prefix) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> place(0, 5000);
  std::normal_distribution<double> noise(0, 1);
  PlotTable table;
  for (std::size_t i = 0; i < n; ++i) {
    table.ids.push_back(prefix + std::to_string(i + 1));
    table.x.push_back(place(engine));
    table.y.push_back(place(engine));
    table.values.push_back(table.x.back() / 1000 + noise(engine));
  }
  return table;
}

// The aggregated rows as the program writes them: the constraint columns,
// then every column, numbers with 10 significant digits.
class AggregatedText final : public ResultSink {
 public:
  // Each row becomes one string that is compared whole with a line of the program's file, so
  // separators count as much as numbers: every column, the last included, is followed by a comma.
  void aggregatedRow(const AggregatedRow& row) override {
    std::ostringstream line;
    // Ten significant digits, as in the program's file; any other precision would make equal
    // results compare as different text.
    line.precision(10);
    const DistanceConstraint& constraint = row.constraint;
    line << constraint.getName() << ',' << (constraint.getSampleType() == INSIDE ? "INSIDE" : "OUTSIDE")
         << ',' << constraint.getDistance() << ',' << constraint.getMultiplier() << ','
         << constraint.getMultipliedDistance() << ',';
    for (const AggregatedColumn& column : row.columns) {
      // A column without a value still takes its place in the line, as the word INVALID, so later
      // columns do not shift.
      if (column.value) {
        line << *column.value << ',';
      } else {
        line << "INVALID,";
      }
    }
    rows.push_back(line.str());
  }
  std::vector<std::string> rows;
};

// The seed serves twice: it generates the plots and is also the random seed of the run, in both
// the program's and the library's settings.
struct Case {
  std::uint32_t seed;
  PlotTable predictors, responses;
};

Case make_case(std::uint32_t seed) {
  // Responses come from seed + 100 so that they are not a copy of the predictors' draws; for seed
  // 11 the two tables use 11 and 111. The sizes, 300 and 280, differ as well.
  return {seed, random_plots(seed, 300, "P"), random_plots(seed + 100, 280, "R")};
}

// These settings must describe the same run as the configuration in program_rows(): 40 iterations,
// 6 plots and the distances 100, 400 and 900 appear in both places and have to be changed
// together. Settings that program_rows() leaves alone, such as the retrials, have to agree with
// what ConfigurationText supplies itself.
RunSettings settings_of(std::uint32_t seed) {
  RunSettings settings;
  settings.iterations = 40;
  settings.seed = seed;
  settings.plot_set_type = PlotSetType::kPlotPlot;
  settings.sampler = {.maximum_plots = 6, .retrials = 10, .duplicates_allowed = true,
                      .unique_enforce = false};
  settings.statistics.functional_stability = true;
  settings.statistics.maximum_order = 2;
  settings.statistics.percentage = 100;
  settings.constraints.distances = {100, 400, 900};
  return settings;
}

// The program's aggregated rows for the case, without the header.
std::vector<std::string> program_rows(const Case& c) {
  ScratchDirectory directory;
  directory.write("predictors.csv", c.predictors.text());
  directory.write("responses.csv", c.responses.text());
  ConfigurationText text;
  text.type = "Plot-Plot";
  text.input_files =
      "<Predictor_Variables>predictors.csv</Predictor_Variables>"
      "<Response_Variables>responses.csv</Response_Variables>";
  text.iterations = "40";
  text.maximum_plots = "6";
  text.seed = std::to_string(c.seed);
  text.write_plots = "no";
  text.log_level = "ERROR";
  text.distances = "<Value>100</Value><Value>400</Value><Value>900</Value>";
  directory.write("run.xml", text.text());
  const RunResult result = run_in(directory.path(), {"run.xml"});
  // A non-fatal check, because gtest's ASSERT macros return without a value and cannot be used in
  // a function that returns rows.
  EXPECT_EQ(result.exit_status, 0) << result.console;
  std::vector<std::string> rows = lines_of(directory.read("out_aggr.csv"));
  // The header goes; the guard is needed because erasing begin() of an empty vector is undefined.
  if (!rows.empty()) rows.erase(rows.begin());
  return rows;
}

std::vector<std::string> library_rows(const Case& c) {
  AggregatedText sink;
  analyse(AnalysisData{PlotPlotData{c.predictors.columns(), c.responses.columns()}},
          settings_of(c.seed), sink);
  return sink.rows;
}

TEST(Library, AnalysesOnTwoThreadsEachEqualTheProgramRunAlone) {
  const Case first = make_case(11);
  const Case second = make_case(29);
  const std::vector<std::string> expected_first = program_rows(first);
  const std::vector<std::string> expected_second = program_rows(second);
  // One row for each of the three distances. Without this check, empty results on both sides would
  // pass as equal.
  ASSERT_EQ(expected_first.size(), 3u);
  // The two cases must differ, or results mixed up between the threads would go unnoticed.
  ASSERT_NE(expected_first, expected_second);
  std::vector<std::string> rows_first, rows_second;
  // Each thread writes only its own vector and the cases are const, so the test itself shares no
  // changing data; the rows are read only after both joins.
  std::thread one([&] { rows_first = library_rows(first); });
  std::thread two([&] { rows_second = library_rows(second); });
  one.join();
  two.join();
  EXPECT_EQ(rows_first, expected_first);
  EXPECT_EQ(rows_second, expected_second);
}

TEST(Library, TheSameAnalysisTwiceInOneProcessGivesTheSameRows) {
  const Case c = make_case(5);
  const std::vector<std::string> once = library_rows(c);
  // State left behind by the first analysis would show up here, as a difference in the second.
  EXPECT_EQ(library_rows(c), once);
  EXPECT_EQ(once, program_rows(c));
}

TEST(Library, BadDataAndSettingsAreFaultsThatNameThem) {
  const Case c = make_case(3);
  PlotColumns short_y = c.predictors.columns();
  // Only y is cut, to 10 of its 300 values; the other columns keep their length, so the fault has
  // to name y.
  short_y.y = short_y.y.first(10);
  AggregatedText sink;
  try {
    analyse(AnalysisData{PlotPlotData{short_y, c.responses.columns()}}, settings_of(3), sink);
    FAIL() << "no fault";
  } catch (const TavioException& fault) {
    EXPECT_STREQ(fault.what(), "TavioException: tavio::analyse() y has the wrong length");
    EXPECT_EQ(fault.detail(), "y has 10 values for 300 plots");
  }
  RunSettings settings = settings_of(3);
  // The data are intact this time, so the order of 7 in place of 2 is the only thing that can
  // raise the fault.
  settings.statistics.maximum_order = 7;
  EXPECT_THROW(analyse(AnalysisData{PlotPlotData{c.predictors.columns(), c.responses.columns()}},
                       settings, sink),
               TavioException);
}

// A run asked to stop ends with RunCancelled after the iteration it is in.
TEST(Library, ACancelledRunStopsAfterItsIteration) {
  // The run reports an iteration through progress() and asks cancelRequested() whether to stop,
  // which answers yes from iteration 3 on. If the run went on, a further report would raise `last`
  // above 3.
  struct StopAtThird final : RunControl {
    void progress(const RunProgress& where) override { last = where.iteration; }
    bool cancelRequested() override { return last >= 3; }
    std::uint32_t last = 0;
  } control;
  const Case c = make_case(8);
  AggregatedText sink;
  EXPECT_THROW(analyse(AnalysisData{PlotPlotData{c.predictors.columns(), c.responses.columns()}},
                       settings_of(8), sink, &control),
               RunCancelled);
  EXPECT_EQ(control.last, 3u);
  // The stop comes in iteration 3 of 40 of the first constraint, before any constraint has an
  // aggregated row.
  EXPECT_TRUE(sink.rows.empty());
}

TEST(Library, ThinningKeepsEveryTwoPlotsApartAndTakesEveryPlotItCan) {
  const PlotTable plots = random_plots(17, 400, "T");
  const double d = 600;
  const auto samples = thin(plots.columns(), CoordinateKind::kPlanar, d, 3, 4u);
  ASSERT_EQ(samples.size(), 3u);
  const auto distance = [&](std::size_t a, std::size_t b) {
    return std::hypot(plots.x[a] - plots.x[b], plots.y[a] - plots.y[b]);
  };
  for (const auto& sample : samples) {
    std::vector<bool> taken(plots.ids.size(), false);
    for (std::size_t i = 0; i < sample.size(); ++i) {
      taken[sample[i]] = true;
      // Taking j below i visits each pair once. The distance must be strictly greater than d, the
      // exact complement of the <= d test below: a plot exactly 600 away counts as too near in
      // both.
      for (std::size_t j = 0; j < i; ++j) EXPECT_GT(distance(sample[i], sample[j]), d);
    }
    // Maximal: every plot left out lies within d of a plot taken.
    for (std::size_t p = 0; p < plots.ids.size(); ++p) {
      if (taken[p]) continue;
      bool near = false;
      // If no taken plot were this near, the plot could have been added to the sample, which would
      // then not be maximal.
      for (const std::size_t q : sample) near = near || distance(p, q) <= d;
      EXPECT_TRUE(near) << plots.ids[p];
    }
  }
  // The same arguments must give the same samples in the same order.
  EXPECT_EQ(thin(plots.columns(), CoordinateKind::kPlanar, d, 3, 4u), samples);
}

}  // namespace
}  // namespace tavio::e2e
