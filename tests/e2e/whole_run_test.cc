// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs of the real binary on small data sets of both kinds, with a
// fixed seed. Every number of the raw and aggregated files is recomputed here
// from the listed plots and the input data, independently of the program:
// the least-squares line, its ANOVA, and the per-constraint summaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tavio::e2e {
namespace {

struct Point {
  std::string id;
  double x;
  double y;
};

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
  return text;
}

double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The least-squares line of y on x and its analysis of variance, as the
// result files state them; "INVALID" stands for a value that does not exist.
struct Fit {
  double m, b, sst, ssr, sse;
  std::string mse, f, r_square, r;
};

std::string number(double value) {
  std::ostringstream out;
  out.precision(10);
  out << value;
  return out.str();
}

Fit fit(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  double mean_x = 0, mean_y = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    mean_x += x[i] / n;
    mean_y += y[i] / n;
  }
  double sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxx += (x[i] - mean_x) * (x[i] - mean_x);
    sxy += (x[i] - mean_x) * (y[i] - mean_y);
  }
  Fit result{};
  result.m = sxy / sxx;
  result.b = mean_y - result.m * mean_x;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double fitted = result.b + result.m * x[i];
    result.sst += (y[i] - mean_y) * (y[i] - mean_y);
    result.ssr += (fitted - mean_y) * (fitted - mean_y);
    result.sse += (y[i] - fitted) * (y[i] - fitted);
  }
  const bool has_mse = x.size() > 2;
  const double mse = has_mse ? result.sse / (n - 2) : 0;
  result.mse = has_mse ? number(mse) : "INVALID";
  result.f = has_mse && mse != 0 ? number(result.ssr / mse) : "INVALID";
  const double r_square = result.ssr / result.sst;
  result.r_square = number(r_square);
  result.r = number(result.m < 0 ? -std::sqrt(r_square) : std::sqrt(r_square));
  return result;
}

// Compares a written number with the expected one to the precision of the
// writing (10 significant digits, or the stated absolute tolerance).
void expect_number(const std::string& written, double expected, const std::string& what,
                   double absolute = 0) {
  ASSERT_NE(written, "INVALID") << what;
  const double value = std::stod(written);
  EXPECT_NEAR(value, expected, std::max(absolute, 1e-8 * std::fabs(expected) + 1e-12))
      << what << ": written " << written;
}

void expect_value(const std::string& written, const std::string& expected,
                  const std::string& what) {
  if (expected == "INVALID") {
    EXPECT_EQ(written, "INVALID") << what;
  } else {
    expect_number(written, std::stod(expected), what);
  }
}

// Summaries of one quantity over the runs of a constraint, in single
// precision as the aggregated file keeps them: MEAN, MIN, MAX, VAR, KON, SDE.
// `values` holds at least one value.
std::vector<double> summaries(const std::vector<double>& values) {
  float sum = 0;
  for (const double v : values) sum += static_cast<float>(v);
  const float mean = sum / static_cast<float>(values.size());
  double squares = 0;
  for (const double v : values) squares += std::pow(static_cast<float>(v) - mean, 2);
  const double n = static_cast<double>(values.size());
  const double variance = values.size() >= 2 ? squares / n : 0;
  const double sde = std::sqrt(variance) / std::sqrt(n);
  return {mean, *std::min_element(values.begin(), values.end()),
          *std::max_element(values.begin(), values.end()), variance, 1.96 * sde, sde};
}

const char* const kRawHeader =
    "RUN,DUPLIC,UNIQUE,CONSTR,S_TYPE,C_VALUE,C_MULTIP,C_MVALUE,M,B,#PLOTS,SST,SSR,SSE,MSE,F,"
    "R-SQUARE,R,P_1,P_2,P_3,P_4,";

std::string aggregated_header() {
  std::string header = "CONSTR,S_TYPE,C_VALUE,C_MULTIP,C_MVALUE,RUNS,";
  for (const char* quantity : {"PLT", "SST", "SSR", "SSE", "MSE", "F", "RR", "R"}) {
    for (const char* statistic : {"MEAN", "MIN", "MAX", "VAR", "KON", "SDE"}) {
      header += std::string(quantity) + "-" + statistic + ",";
    }
  }
  return header + "FS_PERC,FS_OBS,ORDER_1,ORDER_2,";
}

// The values one raw line contributes to the eight summarised quantities
// (PLT, SST, SSR, SSE, MSE, F, RR, R); a missing value contributes nothing.
using Contributions = std::vector<std::vector<double>>;

// Columns M, B and SST to R of a raw line against the fit of its sample.
void expect_fit_columns(const std::vector<std::string>& fields, const Fit& expected) {
  expect_number(fields[8], expected.m, "M", 2e-6 * std::max(1.0, std::fabs(expected.m)));
  expect_number(fields[9], expected.b, "B", 2e-6 * std::max(1.0, std::fabs(expected.b)));
  expect_number(fields[11], expected.sst, "SST");
  expect_number(fields[12], expected.ssr, "SSR", 1e-9);
  expect_number(fields[13], expected.sse, "SSE", 1e-9);
  expect_value(fields[14], expected.mse, "MSE");
  expect_value(fields[15], expected.f, "F");
  expect_value(fields[16], expected.r_square, "R-SQUARE");
  expect_value(fields[17], expected.r, "R");
}

void add_contributions(const std::vector<std::string>& fields, Contributions& quantities) {
  if (fields[11] == "INVALID") return;  // no ANOVA for this run
  quantities[0].push_back(std::stod(fields[10]));
  for (int q = 1; q < 8; ++q) {
    if (fields[10 + q] != "INVALID") quantities[q].push_back(std::stod(fields[10 + q]));
  }
}

void expect_aggregated_line(const std::vector<std::string>& fields, const Contributions& runs,
                            const std::string& constraint_columns) {
  ASSERT_EQ(fields.size(), 5u + 49u + 4u);
  EXPECT_EQ(join({fields.begin(), fields.begin() + 5}, ","), constraint_columns);
  EXPECT_EQ(std::stoi(fields[5]), static_cast<int>(runs[0].size())) << "RUNS";
  for (int q = 0; q < 8; ++q) {
    // A quantity without a value has nothing to summarise.
    if (runs[q].empty()) {
      for (int s = 0; s < 6; ++s) EXPECT_EQ(fields[6 + 6 * q + s], "INVALID") << "quantity " << q;
      continue;
    }
    const std::vector<double> expected = summaries(runs[q]);
    for (int s = 0; s < 6; ++s) {
      const std::string& written = fields[6 + 6 * q + s];
      const double tolerance = 2e-5 * std::max(1.0, std::fabs(expected[s]));
      ASSERT_NE(written, "INVALID");
      EXPECT_NEAR(std::stod(written), expected[s], tolerance)
          << "quantity " << q << " statistic " << s << " of " << constraint_columns;
    }
  }
  // Every run drew the test (100%), so the order counts add up to FS_OBS.
  EXPECT_EQ(fields[54], "100");
  EXPECT_EQ(std::stoi(fields[56]) + std::stoi(fields[57]), std::stoi(fields[55]));
}

void expect_console_of_a_whole_run(const std::string& console, const std::string& files_listed) {
  const std::string expected_tail =
      "....\n\n"
      "Processing constraint: 15.000000 ..........\n"
      "Processing constraint: 30.000000 ..........\n";
  const std::size_t start = console.find("....\n\n");
  ASSERT_NE(start, std::string::npos) << console;
  EXPECT_EQ(console.substr(start, expected_tail.size()), expected_tail) << console;
  EXPECT_TRUE(std::regex_search(console, std::regex("\n\nWriting plot data \\.*\n")));
  const std::string ending =
      "\n\nTavio2.3.1 terminated successfully!\n\n"
      "The results have been written into the following files:\n\n" +
      files_listed + "\n\n";
  ASSERT_GE(console.size(), ending.size());
  EXPECT_EQ(console.substr(console.size() - ending.size()), ending) << console;
}

// Eight plots with distinct predictor values in every buffer.
class PlotBufferRun : public testing::Test {
 protected:
  void SetUp() override {
    const double coordinates[][2] = {{0, 0},  {12, 0}, {25, 3},  {40, 0},
                                     {0, 18}, {14, 21}, {31, 24}, {44, 30}};
    for (int i = 0; i < 8; ++i) {
      plots_.push_back({std::to_string(i + 1), coordinates[i][0], coordinates[i][1]});
    }
    std::string matrix = "ID";
    for (const Point& p : plots_) matrix += ";" + p.id;
    matrix += "\n";
    for (const Point& p : plots_) {
      matrix += p.id;
      for (const Point& q : plots_) matrix += ";" + number(distance(p, q));
      matrix += "\n";
    }
    std::string predictors = "ID;10;20;40\n";
    std::string responses;
    for (int i = 0; i < 8; ++i) {
      for (int buffer = 0; buffer < 3; ++buffer) {
        predictor_[buffer].push_back(1.5 * i + 0.25 * buffer * i * i - 3.0 + buffer);
      }
      response_.push_back(2.0 + 0.7 * i + ((i * 7) % 5) * 0.9 - 0.3 * i * i / 4.0);
      predictors += plots_[i].id + ";" + number(predictor_[0][i]) + ";" +
                    number(predictor_[1][i]) + ";" + number(predictor_[2][i]) + "\n";
      responses += plots_[i].id + ";" + number(response_[i]) + "\n";
    }
    directory_.write("matrix.csv", matrix);
    directory_.write("predictors.csv", predictors);
    directory_.write("responses.csv", responses);
  }

  const Point& plot(const std::string& id) const {
    return plots_[static_cast<std::size_t>(std::stoi(id) - 1)];
  }

  ScratchDirectory directory_;
  std::vector<Point> plots_;
  std::vector<double> predictor_[3];
  std::vector<double> response_;
};

TEST_F(PlotBufferRun, EveryNumberOfTheResultFilesFollowsFromTheListedPlots) {
  directory_.write("run.xml", ConfigurationText{}.text());
  const RunResult result = run_in(directory_.path(), {"run.xml"});
  ASSERT_EQ(result.exit_status, 0) << result.console;
  expect_console_of_a_whole_run(result.console,
                                "out_raw.csv\nout_aggr.csv\nout_plots.csv\nout_run.json\n");

  const std::vector<std::string> raw = lines_of(directory_.read("out_raw.csv"));
  ASSERT_EQ(raw.size(), 41u);
  EXPECT_EQ(raw[0], kRawHeader);
  std::map<std::string, Contributions> runs_by_constraint;
  for (std::size_t line = 1; line < raw.size(); ++line) {
    const std::vector<std::string> fields = fields_of(raw[line]);
    ASSERT_GE(fields.size(), 18u) << raw[line];
    const bool first_constraint = line <= 20;
    const std::string constraint = first_constraint ? "15" : "30";
    EXPECT_EQ(fields[0], std::to_string(first_constraint ? line : line - 20));
    EXPECT_EQ(join({fields.begin() + 1, fields.begin() + 8}, ","),
              "YES,NO,DISTANCE,OUTSIDE," + constraint + ",1," + constraint);
    const std::vector<std::string> ids(fields.begin() + 18, fields.end());
    ASSERT_LE(ids.size(), 4u);
    EXPECT_EQ(fields[10], std::to_string(ids.size()));

    // The sample keeps the constraint and cannot take one more plot.
    const double d = std::stod(constraint);
    for (std::size_t a = 0; a < ids.size(); ++a) {
      for (std::size_t b = a + 1; b < ids.size(); ++b) {
        EXPECT_GT(distance(plot(ids[a]), plot(ids[b])), d) << raw[line];
      }
    }
    if (ids.size() < 4) {
      for (const Point& candidate : plots_) {
        if (std::find(ids.begin(), ids.end(), candidate.id) != ids.end()) continue;
        const bool fits = std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
          return distance(candidate, plot(id)) > d;
        });
        EXPECT_FALSE(fits) << "plot " << candidate.id << " could join " << raw[line];
      }
    }

    // OUTSIDE uses the buffer closest to the distance from below: 10 for 15, 20 for 30.
    const std::vector<double>& buffer = predictor_[first_constraint ? 0 : 1];
    std::vector<double> x, y;
    for (const std::string& id : ids) {
      x.push_back(buffer[std::stoul(id) - 1]);
      y.push_back(response_[std::stoul(id) - 1]);
    }
    if (ids.size() < 2) {
      EXPECT_EQ(join({fields.begin() + 8, fields.begin() + 10}, ","), "INVALID,INVALID");
      for (int column = 11; column < 18; ++column) EXPECT_EQ(fields[column], "INVALID");
    } else {
      expect_fit_columns(fields, fit(x, y));
    }
    runs_by_constraint[constraint].resize(8);
    add_contributions(fields, runs_by_constraint[constraint]);
  }

  const std::vector<std::string> aggregated = lines_of(directory_.read("out_aggr.csv"));
  ASSERT_EQ(aggregated.size(), 3u);
  EXPECT_EQ(aggregated[0], aggregated_header());
  expect_aggregated_line(fields_of(aggregated[1]), runs_by_constraint["15"],
                         "DISTANCE,OUTSIDE,15,1,15");
  expect_aggregated_line(fields_of(aggregated[2]), runs_by_constraint["30"],
                         "DISTANCE,OUTSIDE,30,1,30");

  const std::vector<std::string> plots_file = lines_of(directory_.read("out_plots.csv"));
  ASSERT_EQ(plots_file.size(), 5u) << "a header and one line per position";
  EXPECT_EQ(plots_file[0].rfind("1_15_ID,1_15_P,1_15_R,2_15_ID,", 0), 0u) << plots_file[0];
}

TEST_F(PlotBufferRun, SameSeedGivesTheSameFiles) {
  ConfigurationText configuration;
  configuration.sample_type = "inside";
  configuration.distances = "<Value>25</Value>";
  directory_.write("run.xml", configuration.text());
  ASSERT_EQ(run_in(directory_.path(), {"run.xml"}).exit_status, 0);
  const std::string first = directory_.read("out_raw.csv");
  ASSERT_EQ(run_in(directory_.path(), {"run.xml"}, "y\ny\ny\n").exit_status, 0);
  EXPECT_EQ(directory_.read("out_raw.csv"), first);
  EXPECT_NE(directory_.read("tavio23.log").find("Controller::initialize() random seed: 7"),
            std::string::npos);
}

// Two sets of plots with coordinates; INSIDE samples pair the k-th predictor
// plot with the k-th response plot.
TEST(PlotPlotRun, PairsTheSamplesOfBothSetsAndFitsThem) {
  ScratchDirectory directory;
  std::map<std::string, Point> predictor_plots, response_plots;
  std::map<std::string, double> predictor_value, response_value;
  std::string predictors = "ID;X;Y;VALUE\n", responses;
  for (int i = 0; i < 9; ++i) {
    // Planar coordinates beyond the range of degrees, so that the run
    // writes no warning about them.
    const Point p{std::to_string(100 + i), (i % 3) * 10.0 + 995, (i / 3) * 10.0};
    predictor_plots[p.id] = p;
    predictor_value[p.id] = -1.0 + 0.8 * i - 0.05 * i * i;
    predictors += p.id + ";" + number(p.x) + ";" + number(p.y) + ";" +
                  number(predictor_value[p.id]) + "\n";
    const Point r{std::to_string(200 + i), (i % 4) * 9.0 + 1000, (i / 4) * 11.0 - 2};
    response_plots[r.id] = r;
    response_value[r.id] = 3.0 + 0.4 * i + ((i * 5) % 7) * 0.3;
    responses += r.id + "," + number(r.x) + "," + number(r.y) + "," +
                 number(response_value[r.id]) + "\n";
  }
  directory.write("p.csv", predictors);
  directory.write("r.csv", responses);
  ConfigurationText configuration;
  configuration.type = "Plot-Plot";
  configuration.input_files =
      "<Predictor_Variables>p.csv</Predictor_Variables><Response_Variables>r.csv</Response_Variables>";
  configuration.sample_type = "inside";
  directory.write("run.xml", configuration.text());
  const RunResult result = run_in(directory.path(), {"run.xml"});
  ASSERT_EQ(result.exit_status, 0) << result.console;
  expect_console_of_a_whole_run(result.console,
                                "out_raw.csv\nout_aggr.csv\nout_plots.csv\nout_run.json\n");

  const std::vector<std::string> raw = lines_of(directory.read("out_raw.csv"));
  ASSERT_EQ(raw.size(), 41u);
  std::map<std::string, Contributions> runs_by_constraint;
  for (std::size_t line = 1; line < raw.size(); ++line) {
    const std::vector<std::string> fields = fields_of(raw[line]);
    const std::string constraint = line <= 20 ? "15" : "30";
    const double d = std::stod(constraint);
    std::vector<std::string> predictor_ids, response_ids;
    std::vector<double> x, y;
    for (std::size_t k = 18; k < fields.size(); ++k) {
      std::smatch pair;
      ASSERT_TRUE(std::regex_match(fields[k], pair, std::regex("P_(\\d+)/R_(\\d+)"))) << fields[k];
      predictor_ids.push_back(pair[1]);
      response_ids.push_back(pair[2]);
      x.push_back(predictor_value.at(pair[1]));
      y.push_back(response_value.at(pair[2]));
    }
    for (std::size_t a = 0; a < x.size(); ++a) {
      for (std::size_t b = a + 1; b < x.size(); ++b) {
        EXPECT_LT(distance(predictor_plots[predictor_ids[a]], predictor_plots[predictor_ids[b]]), d);
        EXPECT_LT(distance(response_plots[response_ids[a]], response_plots[response_ids[b]]), d);
      }
    }
    EXPECT_EQ(fields[10], std::to_string(x.size()));
    if (x.size() >= 2) {
      expect_fit_columns(fields, fit(x, y));
    }
    runs_by_constraint[constraint].resize(8);
    add_contributions(fields, runs_by_constraint[constraint]);
  }
  const std::vector<std::string> aggregated = lines_of(directory.read("out_aggr.csv"));
  ASSERT_EQ(aggregated.size(), 3u);
  expect_aggregated_line(fields_of(aggregated[1]), runs_by_constraint["15"],
                         "DISTANCE,INSIDE,15,1,15");
  expect_aggregated_line(fields_of(aggregated[2]), runs_by_constraint["30"],
                         "DISTANCE,INSIDE,30,1,30");
  const std::vector<std::string> plots_file = lines_of(directory.read("out_plots.csv"));
  ASSERT_FALSE(plots_file.empty());
  EXPECT_EQ(plots_file[0].rfind("1_15_ID,1_15_P,1_15_ID,1_15_R,", 0), 0u) << plots_file[0];
}

}  // namespace
}  // namespace tavio::e2e
