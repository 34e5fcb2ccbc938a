// SPDX-License-Identifier: GPL-3.0-or-later
// Reading Plot-Buffer data into the model: the objects built, the trace
// lines, and every fault with its message and ERROR line.
#include "input/plot_buffer_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/tavio_exception.h"
#include "input/plot_reading_support.h"
#include "model/distance.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "model/spatial_context.h"

namespace tavio::test {
namespace {

// One reading: fixture files, the plot data and the reader under test.
class Reading : public ReadingFiles {
 public:
  PlotBufferReader& reader() { return reader_; }

  // The run's sequence of calls on the three texts.
  void readPlotBuffer(const std::string& matrix, const std::string& predictor,
                      const std::string& response) {
    const std::string m = write("m.txt", matrix);
    const std::string p = write("p.txt", predictor);
    const std::string r = write("r.txt", response);
    reader_.validatePlotBufferDataSet(m, p, r);
    reader_.readPlotDistanceMatrix(m);
    reader_.readVariables(p, PlotRole::kPredictor);
    reader_.readVariables(r, PlotRole::kResponse);
  }

 private:
  PlotBufferReader reader_{data()};
};

const std::string kMatrix = "ID;P1;P2;P3\nP1;0;120.5;300\nP2;120.5;0;95\nP3;300;95;0\n";
const std::string kPredictor = "ID;100;250;500\nP1;3.2;4.1;5.0\nP2;-1.5;2;3\nP3;7;8;9\n";
const std::string kResponse = "P1;12.7\nP2;-8.9\nP3;10.4\n";
const std::string kExamplePlots =
    "P1 p:3.2@100,4.1@250,5@500, r:12.7,\n"
    "P2 p:-1.5@100,2@250,3@500, r:-8.9,\n"
    "P3 p:7@100,8@250,9@500, r:10.4,\n";
const std::string kExampleDistances = "P1-P2=120.5 P1-P3=300 P2-P3=95 ";

TEST(PlotBufferReading, ThreePlotExampleInEveryLineLayout) {
  const struct {
    const char* layout;
    std::function<std::string(const std::string&)> change;
  } layouts[] = {
      {"LF", [](const std::string& t) { return t; }},
      {"CRLF", [](const std::string& t) { return replaceAll(t, "\n", "\r\n"); }},
      {"no final LF", [](const std::string& t) { return t.substr(0, t.size() - 1); }},
      {"byte-order mark", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }},
      {"blanks and commas", [](const std::string& t) { return replaceAll(t, ";", " ,, "); }},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.layout);
    Reading reading;
    reading.readPlotBuffer(layout.change(kMatrix), layout.change(kPredictor),
                           layout.change(kResponse));
    const PlotSet& set = reading.set("Plot_Buffer");
    EXPECT_EQ(set.getType(), PlotSetType::kPlotBuffer);
    EXPECT_EQ(describePlots(*set.getPlots()), kExamplePlots);
    EXPECT_EQ(describeDistances(set), kExampleDistances);
    const SpatialContextList& buffers = reading.data().buffers;
    ASSERT_EQ(buffers.count(), 3u);
    EXPECT_EQ(buffers.get(0).getName(), "buffer");
    const Plot& first = set.getPlots()->at(0);
    EXPECT_EQ(first.getPredictorVariable(2).getSpatialContext(), &buffers.get(2));
    EXPECT_EQ(first.getPredictorVariable(0).getName(), "predictor");
    EXPECT_EQ(first.getResponseVariable(0).getName(), "response");
    EXPECT_EQ(first.getResponseVariable(0).getSpatialContext(), nullptr);
  }
}

TEST(PlotBufferReading, WritesTheTraceInCallOrder) {
  Reading reading;
  const test::LogCapture log;
  reading.readPlotBuffer(kMatrix, kPredictor, kResponse);
  const std::string m = reading.path("m.txt");
  const std::string p = reading.path("p.txt");
  const std::string r = reading.path("r.txt");
  EXPECT_EQ(log.lines(), (Lines{
                             "DEBUG InputReader::validatePlotBufferDataSet(" + m + "," + p + "," +
                                 r + ") ...",
                             "DEBUG InputReader::validateDataSet(" + m + "," + p + "," + r +
                                 ") DONE.",
                             "DEBUG InputReader::readPlotDistanceMatrix(" + m + ") ...",
                             "DEBUG InputReader::verify_distance_matrix_symmetry(" + m + ") ...",
                             "DEBUG InputReader::verify_distance_matrix_symmetry(" + m + ") DONE.",
                             "DEBUG InputReader::create_plots_from_distance_matrix(" + m + ") ...",
                             "DEBUG InputReader::create_plots_from_distance_matrix(" + m +
                                 ") DONE.",
                             "DEBUG InputReader::assign_distances(" + m + ") ...",
                             "DEBUG InputReader::assign_distances(" + m + ") DONE.",
                             "DEBUG InputReader::readPlotDistanceMatrix(" + m + ") DONE.",
                             "DEBUG InputReader::readVariables(" + p + ",0,0) ...",
                             "DEBUG InputReader::create_cirular_plot_buffers(" + p + ") ...",
                             "DEBUG InputReader::create_cirular_plot_buffers(" + p + ") DONE.",
                             "DEBUG InputReader::create_variables(" + p + ") ...",
                             "DEBUG InputReader::create_variables(" + p + ") DONE.",
                             "DEBUG InputReader::readVariables(" + p + ") DONE.",
                             "DEBUG InputReader::readVariables(" + r + ",1,1) ...",
                             "DEBUG InputReader::create_variables(" + r + ") ...",
                             "DEBUG InputReader::create_variables(" + r + ") DONE.",
                             "DEBUG InputReader::readVariables(" + r + ") DONE.",
                         }));
}

TEST(PlotBufferReading, AcceptsWhatTheFormatAllows) {
  const std::string padding(1'000'000, ' ');
  const struct {
    const char* what;
    std::string matrix, predictor, response, plots, distances;
  } cases[] = {
      {"lower triangle and diagonal are not interpreted",
       "ID;P1;P2;P3\nP1;x;120.5;300\nP2;-;y;95\nP3;1;2;z\n", kPredictor, kResponse, kExamplePlots,
       kExampleDistances},
      {"a 1 MB line is read whole",
       "ID;P1;P2;P3\nP1;0;" + padding + "120.5;300\nP2;120.5;0;95\nP3;300;95;0\n", kPredictor,
       kResponse, kExamplePlots, kExampleDistances},
      {"lines in any order, a second response value, a malformed later one", kMatrix,
       "ID;100;250;500\nP3;7;8;9\nP1;3.2;4.1;5.0\nP2;-1.5;2;3\n", "P3;10.4\nP2;-8.9;x\nP1;12.7;1\n",
       "P1 p:3.2@100,4.1@250,5@500, r:12.7,1,\n"
       "P2 p:-1.5@100,2@250,3@500, r:-8.9,\n"
       "P3 p:7@100,8@250,9@500, r:10.4,\n",
       kExampleDistances},
      {"hexadecimal, exponent and trailing text as strtod reads them",
       "ID;P1;P2\nP1;0;0x10\nP2;16;0\n", "ID;1e2;250m\nP1;1e1;2\nP2;3;4\n",
       "P1;5kg\nP2;6\n",
       "P1 p:10@100,2@250, r:5,\nP2 p:3@100,4@250, r:6,\n", "P1-P2=16 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reading reading;
    const Outcome outcome = outcomeOf([&] { reading.readPlotBuffer(c.matrix, c.predictor, c.response); });
    ASSERT_EQ(outcome.exception, "");
    EXPECT_EQ(describePlots(*reading.set("Plot_Buffer").getPlots()), c.plots);
    EXPECT_EQ(describeDistances(reading.set("Plot_Buffer")), c.distances);
  }
}

TEST(PlotBufferReading, ReportsEveryFaultWithItsMessage) {
  const std::string v = "InputReader::validateDataSet() ";
  const struct {
    const char* what;
    std::string matrix, predictor, response;
    std::string message;  // after "TavioException: "; "m.txt" etc. stand for the paths
    Lines errors;
  } cases[] = {
      {"matrix row id not in the header", "ID;P1;P2\nP1;0;1\nPX;1;0\n", kPredictor, kResponse,
       v + "the plotID 'PX' in the distance matrix seems wrong!", {}},
      {"header starting with a separator", ";P1;P2;P3\nP1;0;1;2\nP2;1;0;3\nP3;2;3;0\n",
       kPredictor, kResponse, v + "the plotID 'P1' in the distance matrix seems wrong!", {}},
      {"rows out of header order", "ID;P1;P2;P3\nP1;0;120.5;300\nP3;300;95;0\nP2;120.5;0;95\n",
       kPredictor, kResponse,
       v + "line 3 of the distance matrix 'm.txt' starts with the plotID 'P3' where the header "
           "order asks for 'P2'!",
       {}},
      {"repeated header id", "ID;P1;P2;P1\nP1;0;1;2\nP2;1;0;3\nP1;2;3;0\n", kPredictor, kResponse,
       v + "the plotID 'P1' occurs more than once in the header of the distance matrix 'm.txt'!",
       {}},
      {"predictor id not in the header", kMatrix, "ID;100;250;500\nP1;1;2;3\nPX;1;2;3\n",
       kResponse, "InputReader::validateDataSet(): the plotID 'PX' in the predicor variables seems "
                  "wrong!",
       {}},
      {"predictor file missing a plot", kMatrix, "ID;100;250;500\nP1;1;2;3\nP2;1;2;3\n",
       kResponse,
       "InputReader::validatePlotBufferDataSet(): # of predicor variables does not match # of "
       "plots in distance matrix!",
       {}},
      {"response file with a header line", kMatrix, kPredictor, "ID;RESPONSE\n" + kResponse,
       v + "the plotID 'ID' in the response variables seems wrong!", {}},
      {"response file missing a plot", kMatrix, kPredictor, "P1;1\nP2;2\nP1;3\n",
       "InputReader::validateDataSet(): # of response variables does not match # of plots in "
       "distance matrix!",
       {}},
      {"matrix with an extra blank line", kMatrix + "\n", kPredictor, kResponse,
       "InputReader::verify_distance_matrix_symmetry() distance matrix is not symmetrical!", {}},
      {"matrix missing its last row", "ID;P1;P2;P3\nP1;0;120.5;300\nP2;120.5;0;95\n", kPredictor,
       kResponse,
       "InputReader::verify_distance_matrix_symmetry() distance matrix is not symmetrical!", {}},
      {"malformed distance", "ID;P1;P2;P3\nP1;0;120.5;abc\nP2;120.5;0;95\nP3;300;95;0\n",
       kPredictor, kResponse,
       "InputReader::assign_distances() no numeric distance between the plots 'P1' and 'P3' in "
       "file 'm.txt'!",
       {"InputReader::assign_distances(m.txt) malformed distance value: abc"}},
      {"negative distance", "ID;P1;P2\nP1;0;-5\nP2;5;0\n", "ID;1\nP1;1\nP2;2\n", "P1;1\nP2;2\n",
       "InputReader::assign_distances() no numeric distance between the plots 'P1' and 'P2' in "
       "file 'm.txt'!",
       {"InputReader::assign_distances(m.txt) malformed distance value: -5"}},
      {"distance beyond double range", "ID;P1;P2\nP1;0;1e999\nP2;5;0\n", "ID;1\nP1;1\nP2;2\n",
       "P1;1\nP2;2\n",
       "InputReader::assign_distances() no numeric distance between the plots 'P1' and 'P2' in "
       "file 'm.txt'!",
       {"InputReader::assign_distances(m.txt) malformed distance value: 1e999"}},
      {"row ending early", "ID;P1;P2;P3\nP1;0;120.5\nP2;120.5;0;95\nP3;300;95;0\n", kPredictor,
       kResponse,
       "InputReader::assign_distances() no numeric distance between the plots 'P1' and 'P3' in "
       "file 'm.txt'!",
       {"InputReader::assign_distances(m.txt) malformed distance value: "}},
      {"malformed buffer radius", kMatrix, "ID;100;abc;500\nP1;1;2;3\nP2;1;2;3\nP3;1;2;3\n",
       kResponse,
       "InputReader::create_cirular_plot_buffers() the buffer radius 'abc' in file 'p.txt' is not "
       "a number!",
       {"InputReader::create_cirular_plot_buffers(p.txt) malformed buffer value: abc"}},
      {"no buffer radius", kMatrix, "ID\nP1\nP2\nP3\n", kResponse,
       "InputReader::create_cirular_plot_buffers() the header of file 'p.txt' gives no buffer "
       "radius!",
       {}},
      {"malformed predictor value", kMatrix, "ID;100;250;500\nP1;1;2;3\nP2;1;.5;3\nP3;1;2;3\n",
       kResponse,
       "InputReader::create_variables() the predictor value '.5' of the plot 'P2' in file 'p.txt' "
       "is not a number!",
       {"InputReader::create_variables(p.txt) malformed value: .5"}},
      {"fewer predictor values than buffers", kMatrix,
       "ID;100;250;500\nP1;1;2;3\nP2;1;2\nP3;1;2;3\n", kResponse,
       "InputReader::create_variables() the plot 'P2' in file 'p.txt' has 2 predictor values but "
       "there are 3 buffers!",
       {}},
      {"a decimal comma gives a surplus value", kMatrix,
       "ID;100;250;500\nP1;1;2,5;3\nP2;1;2;3\nP3;1;2;3\n", kResponse,
       "InputReader::create_variables() the plot 'P1' in file 'p.txt' has 4 predictor values but "
       "there are 3 buffers!",
       {}},
      {"a second predictor line", kMatrix, kPredictor + "P1;1;2;3\n", kResponse,
       "InputReader::validateDataSet() the plotID 'P1' occurs more than once in the predictor "
       "file 'p.txt'!",
       {}},
      {"malformed first response value", kMatrix, kPredictor, "P1;12.7\nP2;abc;8.9\nP3;10.4\n",
       "InputReader::create_variables() the plot 'P2' in file 'r.txt' has no numeric first "
       "response value!",
       {"InputReader::create_variables(r.txt) malformed value: abc"}},
      {"matrix header without plot ids", "ID\n", "ID;100\n", "",
       "InputReader::create_plots_from_distance_matrix() the header of the distance matrix "
       "'m.txt' names no plot!",
       {}},
      {"response line without a value", kMatrix, kPredictor, "P1;12.7\nP2\nP3;10.4\n",
       "InputReader::create_variables() the plot 'P2' in file 'r.txt' has no numeric first "
       "response value!",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reading reading;
    const Outcome outcome =
        outcomeOf([&] { reading.readPlotBuffer(c.matrix, c.predictor, c.response); });
    const auto paths = [&](std::string text) {
      for (const char* name : {"m.txt", "p.txt", "r.txt"}) {
        text = replaceAll(text, std::string("'") + name, "'" + reading.path(name));
        text = replaceAll(text, std::string("(") + name, "(" + reading.path(name));
      }
      return text;
    };
    EXPECT_EQ(outcome.exception, "TavioException: " + paths(c.message));
    Lines errors;
    for (const std::string& line : c.errors) errors.push_back(paths(line));
    EXPECT_EQ(outcome.errors, errors);
  }
}

TEST(PlotBufferReading, FilesThatCannotBeOpened) {
  Reading reading;
  const std::string good = reading.write("good.txt", kMatrix);
  const std::string missing = reading.path("missing.txt");
  const std::string directory = reading.path("");
  PlotBufferReader& reader = reading.reader();
  const struct {
    const char* what;
    std::function<void()> step;
    std::string message;
  } cases[] = {
      {"matrix", [&] { reader.validatePlotBufferDataSet(missing, good, good); },
       "InputReader::validateDataSet() cannot open file '" + missing + "'."},
      {"predictor", [&] { reader.validatePlotBufferDataSet(good, directory, good); },
       "InputReader::validateDataSet() cannot open file '" + directory + "'."},
      {"squareness", [&] { reader.readPlotDistanceMatrix(missing); },
       "InputReader::verify_distance_matrix_symmetry() cannot open file '" + missing + "'."},
      {"buffers", [&] { reader.readVariables(missing, PlotRole::kPredictor); },
       "InputReader::create_cirular_plot_buffers() cannot open file '" + missing + "'."},
      {"variables", [&] { reader.readVariables(missing, PlotRole::kResponse); },
       "InputReader::create_variables() cannot open file '" + missing + "'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(outcomeOf(c.step).exception, "TavioException: " + c.message);
  }
}

TEST(PlotBufferReading, VariablesNeedTheirBuffersAndPlots) {
  Reading reading;
  const std::string response = reading.write("r.txt", kResponse);
  EXPECT_EQ(outcomeOf([&] { reading.reader().readVariables(response, PlotRole::kResponse); })
                .exception,
            "TavioException: InputReader::create_variables() cannot find PlotSet for Plot_Buffer "
            "variables.");
  const std::string predictor = reading.write("p.txt", kPredictor);
  EXPECT_EQ(outcomeOf([&] { reading.reader().readVariables(predictor, PlotRole::kPredictor); })
                .exception,
            "TavioException: InputReader::create_variables() cannot find PlotSet for Plot_Buffer "
            "variables.");
}

TEST(PlotBufferReading, EachFileIsReadFromDiskOnce) {
  Reading reading;
  const std::string m = reading.write("m.txt", kMatrix);
  const std::string p = reading.write("p.txt", kPredictor);
  const std::string r = reading.write("r.txt", kResponse);
  reading.reader().validatePlotBufferDataSet(m, p, r);
  for (const std::string& path : {m, p, r}) std::filesystem::remove(path);
  reading.reader().readPlotDistanceMatrix(m);
  reading.reader().readVariables(p, PlotRole::kPredictor);
  reading.reader().readVariables(r, PlotRole::kResponse);
  EXPECT_EQ(describePlots(*reading.set("Plot_Buffer").getPlots()), kExamplePlots);
}

TEST(PlotBufferReading, FillsThePlotDataItIsGiven) {
  Reading reading;
  reading.readPlotBuffer(kMatrix, kPredictor, kResponse);
  EXPECT_EQ(reading.data().sets.count(), 1u);
  EXPECT_EQ(reading.data().sets.getPlotSet("Plot_Buffer"), &reading.set("Plot_Buffer"));
  EXPECT_EQ(reading.data().buffers.count(), 3u);
}

}  // namespace
}  // namespace tavio::test
