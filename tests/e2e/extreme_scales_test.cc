// SPDX-License-Identifier: GPL-3.0-or-later
// Samples do not depend on the unit: a lattice whose plots lie exactly at
// the constraint distances from each other, scaled by 2^-660, 1 and 2^660
// (coordinates, distances, radii and constraint distances alike, all
// exactly), gives the same samples for one seed, whether the distances come
// from coordinates or from a matrix, OUTSIDE and INSIDE.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "model/distance.h"

namespace tavio::e2e {
namespace {

std::string exact(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

constexpr int kSide = 7;

struct LatticePlot {
  std::string id;
  double x, y;
};

// The lattice of spacing 1, in an order that is not the lattice's.
std::vector<LatticePlot> lattice() {
  std::vector<LatticePlot> plots;
  for (int i = 0; i < kSide * kSide; ++i) {
    const int k = (i * 17) % (kSide * kSide);
    plots.push_back({"L" + std::to_string(k + 1), static_cast<double>(k % kSide),
                     static_cast<double>(k / kSide)});
  }
  return plots;
}

double predictor_of(std::size_t i) { return static_cast<double>((i * 37) % 23); }
double response_of(std::size_t i) { return static_cast<double>((i * 11) % 17) + predictor_of(i) * 0.3; }

enum class Source { kPlotPlot, kCoordinates, kMatrix };

// The data files of the lattice scaled by 2^`exponent`, for `source`.
void write_lattice(const ScratchDirectory& directory, Source source, int exponent) {
  const std::vector<LatticePlot> plots = lattice();
  const auto scaled = [exponent](double value) { return exact(std::ldexp(value, exponent)); };
  if (source == Source::kPlotPlot) {
    std::string predictors, responses;
    for (std::size_t i = 0; i < plots.size(); ++i) {
      const LatticePlot& p = plots[i];
      const std::string place = ";" + scaled(p.x) + ";" + scaled(p.y) + ";";
      predictors += p.id + place + exact(predictor_of(i)) + "\n";
      responses += p.id + place + exact(response_of(i)) + "\n";
    }
    directory.write("p.csv", predictors);
    directory.write("r.csv", responses);
    return;
  }
  std::string predictors = "ID;" + scaled(1) + ";" + scaled(2) + ";" + scaled(4) + "\n";
  std::string responses, coordinates = "ID;X;Y\n", matrix = "ID";
  for (std::size_t i = 0; i < plots.size(); ++i) {
    const LatticePlot& p = plots[i];
    predictors += p.id + ";" + exact(predictor_of(i)) + ";" + exact(predictor_of(i) * 0.5 + 1) +
                  ";" + exact(predictor_of(i) * 0.25 - 2) + "\n";
    responses += p.id + ";" + exact(response_of(i)) + "\n";
    coordinates += p.id + ";" + scaled(p.x) + ";" + scaled(p.y) + "\n";
    matrix += ";" + p.id;
  }
  matrix += "\n";
  for (const LatticePlot& a : plots) {
    matrix += a.id;
    for (const LatticePlot& b : plots) matrix += ";" + scaled(planarDistance(a.x, a.y, b.x, b.y));
    matrix += "\n";
  }
  directory.write("predictors.csv", predictors);
  directory.write("responses.csv", responses);
  directory.write(source == Source::kMatrix ? "matrix.csv" : "coordinates.csv",
                  source == Source::kMatrix ? matrix : coordinates);
}

// The raw file's lines without the three columns that carry the scaled
// constraint distance (C_VALUE, C_MULTIP, C_MVALUE). Without
// `with_statistics` only the sample is kept: the run, the constraint, the
// number of plots and the plots. (A Plot-Buffer run's statistics depend on
// the buffer chosen, which the documented rule picks only within 1e6 of the
// constraint distance.)
std::vector<std::string> samples_of(const std::string& raw, bool with_statistics) {
  std::vector<std::string> lines;
  for (const std::string& line : lines_of(raw)) {
    const std::vector<std::string> fields = fields_of(line);
    std::string kept;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const bool scaled = i >= 5 && i <= 7;
      const bool statistic = (i >= 8 && i <= 17) && i != 10;
      if (!scaled && (with_statistics || !statistic)) kept += fields[i] + ",";
    }
    lines.push_back(kept);
  }
  return lines;
}

TEST(ExtremeScales, ALatticeGivesTheSameSamplesAtEveryScale) {
  const struct {
    const char* label;
    Source source;
    std::string type, input_files;
  } sources[] = {
      {"plot-plot", Source::kPlotPlot, "Plot-Plot",
       "<Predictor_Variables>p.csv</Predictor_Variables><Response_Variables>r.csv"
       "</Response_Variables>"},
      {"coordinates", Source::kCoordinates, "Plot-Buffer",
       "<Plot_Coordinates>coordinates.csv</Plot_Coordinates><Predictor_Variables>predictors.csv"
       "</Predictor_Variables><Response_Variables>responses.csv</Response_Variables>"},
      {"matrix", Source::kMatrix, "Plot-Buffer",
       "<Plot_Distances>matrix.csv</Plot_Distances><Predictor_Variables>predictors.csv"
       "</Predictor_Variables><Response_Variables>responses.csv</Response_Variables>"},
  };
  for (const auto& source : sources) {
    for (const std::string sample_type : {"outside", "inside"}) {
      SCOPED_TRACE(std::string(source.label) + " " + sample_type);
      std::vector<std::string> at_unit;
      for (const int exponent : {0, -660, 660}) {
        SCOPED_TRACE(exponent);
        ScratchDirectory directory;
        write_lattice(directory, source.source, exponent);
        ConfigurationText configuration;
        configuration.type = source.type;
        configuration.input_files = source.input_files;
        configuration.iterations = "30";
        configuration.maximum_plots = "10";
        configuration.write_plots = "no";
        configuration.log_level = "ERROR";
        configuration.sample_type = sample_type;
        // Plots lie exactly at 1, 2 and the root of 2 from each other.
        configuration.distances = "<Value>" + exact(std::ldexp(1, exponent)) + "</Value><Value>" +
                                  exact(std::ldexp(std::sqrt(2.0), exponent)) + "</Value><Value>" +
                                  exact(std::ldexp(2, exponent)) + "</Value>";
        directory.write("run.xml", configuration.text());
        const RunResult result = run_in(directory.path(), {"run.xml"});
        ASSERT_EQ(result.exit_status, 0) << result.console;
        const std::vector<std::string> samples = samples_of(directory.read("out_raw.csv"), source.source == Source::kPlotPlot);
        ASSERT_EQ(samples.size(), 1u + 3u * 30u);
        if (exponent == 0) {
          at_unit = samples;
          continue;
        }
        // The first line that differs says where.
        for (std::size_t line = 0; line < samples.size(); ++line) {
          ASSERT_EQ(samples[line], at_unit[line]) << "line " << line;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavio::e2e
