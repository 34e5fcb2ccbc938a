// SPDX-License-Identifier: GPL-3.0-or-later
// The aggregated file's summaries of results far beyond single precision, as
// a user sees them: every summary of every quantity equals the one this test
// computes in double precision from the runs the raw file lists, in the
// documented ten-digit form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/logging.h"
#include "base/unset.h"
#include "e2e/e2e_support.h"
#include "statistics/anova_data.h"
#include "statistics/regression_data.h"
#include "statistics/statistics.h"

namespace tavio::e2e {
namespace {

constexpr std::size_t kPlots = 8;
constexpr std::size_t kFirstPlotColumn = 18;  // RUN to R come first in a raw line

// Eight plots P1..P8 at least 10 apart, predictor x = 1..8 in one buffer and
// the given response values.
void write_plot_set(const ScratchDirectory& directory, const std::vector<std::string>& responses) {
  std::string matrix = "ID";
  std::string predictors = "ID;100\n";
  std::string response_file;
  for (std::size_t i = 1; i <= kPlots; ++i) matrix += ";P" + std::to_string(i);
  matrix += '\n';
  for (std::size_t i = 1; i <= kPlots; ++i) {
    const std::string id = "P" + std::to_string(i);
    matrix += id;
    for (std::size_t j = 1; j <= kPlots; ++j) {
      matrix += ';' + std::to_string(10 * (i > j ? i - j : j - i));
    }
    matrix += '\n';
    predictors += id + ';' + std::to_string(i) + '\n';
    response_file += id + ';' + responses[i - 1] + '\n';
  }
  directory.write("matrix.csv", matrix);
  directory.write("predictors.csv", predictors);
  directory.write("responses.csv", response_file);
}

// The documented ten-digit form of a summary; INVALID when it is not finite.
std::string ten_digits(double value) {
  if (!std::isfinite(value)) return "INVALID";
  std::ostringstream out;
  out.precision(10);
  out << value;
  return out.str();
}

// MEAN, MIN, MAX, VAR, KON, SDE of `values` by their definitions: the sum
// in run order divided by n, the extremes, the squared deviations from the
// mean divided by n, the standard error and 1.96 times it.
std::vector<double> summaries_of(const std::vector<double>& values) {
  const double n = static_cast<double>(values.size());
  double sum = 0.0;
  double low = values.front();
  double high = values.front();
  for (const double value : values) {
    sum += value;
    low = std::min(low, value);
    high = std::max(high, value);
  }
  const double mean = sum / n;
  double squares = 0.0;
  for (const double value : values) squares += (value - mean) * (value - mean);
  const double variance = values.size() < 2 ? 0.0 : squares / n;
  const double standard_error = std::sqrt(variance) / std::sqrt(n);
  return {mean, low, high, variance, 1.96 * standard_error, standard_error};
}

// The eight quantities of the aggregated group, per run, recomputed with the
// program's own fit and ANOVA from the plots each raw line lists.
std::map<std::string, std::vector<double>> quantities_of_runs(const std::string& raw,
                                                              const std::vector<double>& responses) {
  const Statistics statistics;
  std::map<std::string, std::vector<double>> quantities;
  const std::vector<std::string> lines = lines_of(raw);
  for (std::size_t line = 1; line < lines.size(); ++line) {
    std::vector<double> x;
    std::vector<double> y;
    const std::vector<std::string> fields = fields_of(lines[line]);
    for (std::size_t f = kFirstPlotColumn; f < fields.size(); ++f) {
      const std::size_t plot = std::stoul(fields[f].substr(1));
      x.push_back(static_cast<double>(plot));
      y.push_back(responses[plot - 1]);
    }
    const int n = static_cast<int>(x.size());
    const std::unique_ptr<RegressionData> fit = statistics.regression(x.data(), y.data(), n, 1);
    const std::unique_ptr<AnovaData> anova = statistics.anova(
        fit->getY(), fit->getFitted(), fit->getN(), static_cast<float>(fit->get_m(1)));
    const std::pair<const char*, double> values[] = {
        {"PLT", anova->getNumberOfPlots()}, {"SST", anova->getSST()}, {"SSR", anova->getSSR()},
        {"SSE", anova->getSSE()},           {"MSE", anova->getMSE()}, {"F", anova->getF()},
        {"RR", anova->getRSquare()},        {"R", anova->getR()}};
    for (const auto& [name, value] : values) {
      if (!isUnset(value) && std::isfinite(value)) quantities[name].push_back(value);
    }
  }
  return quantities;
}

TEST(SummaryPrecision, SummariesBeyondSinglePrecisionAreExactInDouble) {
  Logging::set_level(LogLevel::kError);  // the recomputation's trace is not wanted
  const struct {
    const char* name;
    std::vector<std::string> responses;  // of P1..P8, whose predictor values are 1..8
    const char* beyond_single;           // a summary that single precision cannot hold
  } cases[] = {
      // A nearly exact line: SSE near 1e-19, F near 1e21, its variance near 1e42.
      {"F near 1e21",
       {"3.0000000001", "4.9999999998", "7.00000000015", "8.99999999995", "11.0000000002",
        "12.9999999999", "15.00000000005", "16.99999999985"},
       "F-VAR"},
      // Responses near 1e19: every sum of squares near 1e39.
      {"responses near 1e19",
       {"3e19", "-2e19", "5e19", "1e19", "-4e19", "2e19", "6e19", "-1e19"}, "SST-MIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    write_plot_set(directory, c.responses);
    ConfigurationText configuration;
    configuration.iterations = "30";
    configuration.maximum_plots = "6";
    configuration.functional_stability = "no";
    configuration.write_plots = "no";
    configuration.distances = "<Value>1</Value>";
    directory.write("run.xml", configuration.text());
    const RunResult result = run_in(directory.path(), {"run.xml"});
    ASSERT_EQ(result.exit_status, 0) << result.console;

    std::vector<double> responses;
    for (const std::string& text : c.responses) responses.push_back(std::stod(text));
    const std::map<std::string, std::vector<double>> quantities =
        quantities_of_runs(directory.read("out_raw.csv"), responses);
    const std::vector<std::string> aggregated = lines_of(directory.read("out_aggr.csv"));
    ASSERT_EQ(aggregated.size(), 2u);
    const std::vector<std::string> names = fields_of(aggregated[0]);
    const std::vector<std::string> values = fields_of(aggregated[1]);
    ASSERT_EQ(names.size(), values.size());
    std::map<std::string, std::string> written;
    for (std::size_t i = 0; i < names.size(); ++i) written[names[i]] = values[i];

    EXPECT_EQ(written["RUNS"], "30");
    const char* const suffixes[] = {"-MEAN", "-MIN", "-MAX", "-VAR", "-KON", "-SDE"};
    for (const auto& [quantity, runs] : quantities) {
      ASSERT_EQ(runs.size(), 30u) << quantity;
      const std::vector<double> expected = summaries_of(runs);
      for (std::size_t s = 0; s < expected.size(); ++s) {
        const std::string column = quantity + suffixes[s];
        EXPECT_EQ(written[column], ten_digits(expected[s])) << column;
      }
    }
    EXPECT_GT(std::stod(written[c.beyond_single]), std::numeric_limits<float>::max());
  }
}

}  // namespace
}  // namespace tavio::e2e
