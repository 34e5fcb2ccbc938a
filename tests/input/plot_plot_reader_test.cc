// SPDX-License-Identifier: GPL-3.0-or-later
// Reading Plot-Plot data into the model: the objects built, the trace
// lines, and every fault with its message and ERROR line.
#include "input/plot_plot_reader.h"

#include <gtest/gtest.h>

#include "base/tavio_exception.h"
#include "input/plot_reading_support.h"
#include "model/distance.h"
#include "model/plot_list.h"
#include "model/plot_set.h"

namespace tavio::test {
namespace {

// One reading: fixture files, the plot data and the reader under test.
class Reading : public ReadingFiles {
 public:
  PlotPlotReader& reader() { return reader_; }

  // The run's sequence of calls on the two texts.
  void readPlotPlot(const std::string& predictor, const std::string& response) {
    reader_.readPlotVariables(write("a.txt", predictor), PlotRole::kPredictor);
    reader_.readPlotVariables(write("b.txt", response), PlotRole::kResponse);
  }

 private:
  PlotPlotReader reader_{data()};
};

TEST(PlotPlotReading, BuildsBothSetsWithTheirPlotsValuesAndDistances) {
  Reading reading;
  const Outcome outcome = outcomeOf([&] {
    reading.readPlotPlot(
        "ID;X;Y;VALUE\nA1;10;20;3.5\nA2;40;60;4.0\nshort;1\nbad;x;1;2\nminus;1;-.5;2\n"
        "A3;70;100;2.2",
        "B1;-3;-4;-2.5;abc;7\r\nB2;0;0;1\r\nB1;6;8;2\r\n");
  });
  ASSERT_EQ(outcome.exception, "");
  const PlotSet& predictor = reading.set("Plot_Plot_Predictor");
  EXPECT_EQ(predictor.getType(), PlotSetType::kPlotPlot);
  EXPECT_EQ(describePlots(*predictor.getPlots()),
            "A1(10,20) p:3.5, r:\nA2(40,60) p:4, r:\nA3(70,100) p:2.2, r:\n");
  EXPECT_EQ(describeDistances(predictor), "A1-A2=50 A1-A3=100 A2-A3=50 ");
  const PlotSet& response = reading.set("Plot_Plot_Response");
  EXPECT_EQ(describePlots(*response.getPlots()),
            "B1(-3,-4) p: r:-2.5,7,\nB2(0,0) p: r:1,\nB1(6,8) p: r:2,\n");
  EXPECT_EQ(describeDistances(response), "B1-B2=5 B1-B1=15 B2-B1=10 ");
  EXPECT_EQ(response.getPlots()->at(0).getResponseVariable(0).getName(), "response");
  EXPECT_EQ(outcome.errors,
            (Lines{"InputReader::create_plots_and_variables(" + reading.path("b.txt") +
                   ") malformed value: abc"}));
}

TEST(PlotPlotReading, SmallSetsAndTrace) {
  const struct {
    std::string text;
    std::size_t plots, distances;
  } cases[] = {{"A;1;200;1\n", 1, 0}, {"ID;X;Y;V\nA;1;1;1\nB;2;200;2\n", 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Reading reading;
    const test::LogCapture log;
    const std::string path = reading.write("a.txt", c.text);
    reading.reader().readPlotVariables(path, PlotRole::kResponse);
    const PlotSet& set = reading.set("Plot_Plot_Response");
    EXPECT_EQ(set.getPlots()->size(), c.plots);
    EXPECT_EQ(countDistances(set), c.distances);
    EXPECT_EQ(log.lines(), (Lines{"DEBUG InputReader::readPlotVariables(" + path + ",1) ...",
                                  "DEBUG InputReader::create_plots_and_variables(" + path +
                                      ",1) ...",
                                  "DEBUG InputReader::create_plots_and_variables(" + path +
                                      ") DONE.",
                                  "DEBUG InputReader::assign_distances(1) ...",
                                  "DEBUG InputReader::assign_distances() DONE.",
                                  "DEBUG InputReader::readPlotVariables(" + path + ") DONE."}));
  }
}

TEST(PlotPlotReading, ReportsEveryFaultWithItsMessage) {
  const std::string c = "InputReader::create_plots_and_variables() ";
  const struct {
    const char* what;
    std::string text;
    std::string message;  // "a.txt" stands for the path
    Lines errors;
  } cases[] = {
      {"used line without a value", "A1;10;20;3.5\nA2;40;60\n",
       c + "the plot 'A2' in file 'a.txt' has no numeric first value!", {}},
      {"malformed first value", "A1;10;20;abc;3.5\n",
       c + "the plot 'A1' in file 'a.txt' has no numeric first value!",
       {"InputReader::create_plots_and_variables(a.txt) malformed value: abc"}},
      {"coordinate beyond double range", "A1;10;1e999;3.5\n",
       c + "the coordinate '1e999' of the plot 'A1' in file 'a.txt' is not a finite number!",
       {"InputReader::create_plots_and_variables(a.txt) malformed coordinate: 1e999"}},
      {"empty file", "", c + "the file 'a.txt' has no line with a plot id and two coordinates!", {}},
      {"title line only", "ID;X;Y;VALUE\n",
       c + "the file 'a.txt' has no line with a plot id and two coordinates!", {}},
      {"coordinate equal to the unset marker", "A1;2.2250738585072014e-308;0;1\nA2;1;1;1\n",
       "Distance::calculateDistance() Coordinates of Plot_1 or Plot_2 or both are not "
       "initialized.",
       {}},
  };
  for (const auto& fault : cases) {
    SCOPED_TRACE(fault.what);
    Reading reading;
    const std::string path = reading.write("a.txt", fault.text);
    const Outcome outcome = outcomeOf([&] { reading.reader().readPlotVariables(path, PlotRole::kPredictor); });
    EXPECT_EQ(outcome.exception, "TavioException: " + replaceAll(fault.message, "a.txt", path));
    Lines errors;
    for (const std::string& line : fault.errors) errors.push_back(replaceAll(line, "a.txt", path));
    EXPECT_EQ(outcome.errors, errors);
  }
}

TEST(PlotPlotReading, DistancesNeedTheSet) {
  Reading reading;
  EXPECT_EQ(outcomeOf([&] { reading.reader().calculate_plot_distances(PlotRole::kPredictor); }).exception,
            "TavioException: InputReader::calculate_plot_distances() cannot find PlotSet for "
            "Plot_Plot_Predictor variables.");
  reading.reader().create_plots_and_variables(reading.write("a.txt", "A;1;1;1\n"), PlotRole::kPredictor);
  EXPECT_EQ(outcomeOf([&] { reading.reader().calculate_plot_distances(PlotRole::kResponse); }).exception,
            "TavioException: InputReader::calculate_plot_distances() cannot find PlotSet for "
            "Plot_Plot_Response variables.");
}

TEST(PlotPlotReading, FileThatCannotBeOpened) {
  Reading reading;
  const std::string missing = reading.path("missing.txt");
  EXPECT_EQ(outcomeOf([&] { reading.reader().readPlotVariables(missing, PlotRole::kPredictor); }).exception,
            "TavioException: InputReader::create_plots_and_variables() cannot open file '" +
                missing + "'.");
}

}  // namespace
}  // namespace tavio::test
