// SPDX-License-Identifier: GPL-3.0-or-later
// Threads through the real program: the same configuration at 1, 2, 5 and
// 15 threads writes the same bytes into every result file, the console and
// the log (time stamps aside), for completed runs and for a run that a
// sampler fault ends part-way; a constraint's lines do not depend on which
// other constraints the configuration holds; part runs of constraint ranges
// merge into the whole run's files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tavio::e2e {
namespace {

// Plots scattered over a 1000 x 1000 square from a fixed linear congruence,
// with a value that follows x.
struct Scatter {
  std::vector<double> x, y, value;
};

Scatter scatter(std::size_t n, std::uint32_t start) {
  Scatter plots;
  std::uint32_t state = start;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
  };
  for (std::size_t i = 0; i < n; ++i) {
    plots.x.push_back(std::round(next() * 10000) / 10);
    plots.y.push_back(std::round(next() * 10000) / 10);
    plots.value.push_back(std::round((plots.x.back() / 100 + next() * 3) * 1000) / 1000);
  }
  return plots;
}

std::string number(double value) {
  std::string text = std::to_string(value);
  return text.substr(0, text.find('.') + 4);
}

// A Plot-Buffer set of 60 plots with a distance matrix and three buffers.
void write_plot_buffer_set(const ScratchDirectory& directory) {
  const Scatter plots = scatter(60, 11);
  std::string matrix = "ID";
  std::string predictors = "ID;50;150;400\n";
  std::string responses;
  for (std::size_t i = 0; i < plots.x.size(); ++i) matrix += ";B" + std::to_string(i);
  matrix += '\n';
  for (std::size_t i = 0; i < plots.x.size(); ++i) {
    const std::string id = "B" + std::to_string(i);
    matrix += id;
    for (std::size_t j = 0; j < plots.x.size(); ++j) {
      matrix += ";" + number(std::hypot(plots.x[i] - plots.x[j], plots.y[i] - plots.y[j]));
    }
    matrix += '\n';
    predictors += id + ";" + number(plots.value[i]) + ";" + number(plots.value[i] * 1.5) + ";" +
                  number(plots.y[i] / 100) + "\n";
    responses += id + ";" + number(plots.value[i] * 2 + plots.y[i] / 500) + "\n";
  }
  directory.write("matrix.csv", matrix);
  directory.write("predictors.csv", predictors);
  directory.write("responses.csv", responses);
}

// Plot-Plot sets of 120 predictor and 100 response plots.
void write_plot_plot_set(const ScratchDirectory& directory) {
  for (const auto& [name, n, start] :
       {std::tuple{"predictors.csv", 120, 21u}, std::tuple{"responses.csv", 100, 31u}}) {
    const Scatter plots = scatter(static_cast<std::size_t>(n), start);
    std::string text = "ID;X;Y;VALUE\n";
    for (std::size_t i = 0; i < plots.x.size(); ++i) {
      text += std::string(1, name[0]) + std::to_string(i) + ";" + number(plots.x[i]) + ";" +
              number(plots.y[i]) + ";" + number(plots.value[i]) + "\n";
    }
    directory.write(name, text);
  }
}

const char* const kMoranOn = "<SpatialAutocorrelation><Enable>yes</Enable></SpatialAutocorrelation>";

std::string distances(const std::vector<int>& values) {
  std::string text;
  for (const int value : values) text += "<Value>" + std::to_string(value) + "</Value>";
  return text;
}

// Twelve constraints, duplicate checks, functional stability in half of the
// runs and Moran's I on.
ConfigurationText plot_buffer_configuration() {
  ConfigurationText configuration;
  configuration.iterations = "15";
  configuration.maximum_plots = "6";
  configuration.duplicates_allowed = "no";
  configuration.retrials = "50";
  configuration.percentage = "50";
  configuration.further_settings = kMoranOn;
  configuration.distances =
      distances({20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240});
  return configuration;
}

// The same with Plot-Plot data in unique mode.
ConfigurationText plot_plot_configuration() {
  ConfigurationText configuration = plot_buffer_configuration();
  configuration.type = "Plot-Plot";
  configuration.input_files =
      "<Predictor_Variables>predictors.csv</Predictor_Variables>"
      "<Response_Variables>responses.csv</Response_Variables>";
  configuration.iterations = "8";
  configuration.maximum_plots = "4";
  configuration.duplicates_allowed = "yes";
  configuration.unique = "yes";
  configuration.distances = distances({5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60});
  return configuration;
}

struct Outcome {
  int exit_status;
  std::string console;  // time stamps taken out, as from the log
  std::string log;
  std::map<std::string, std::string> files;  // result files but the record
};

bool operator==(const Outcome& a, const Outcome& b) {
  return a.exit_status == b.exit_status && a.console == b.console && a.log == b.log &&
         a.files == b.files;
}

// Runs `configuration` with a Threads element of `threads` and the
// functional-stability test `form_test` in a fresh directory holding the
// data `write`s.
template <typename Write>
Outcome run_with_threads(ConfigurationText configuration, int threads, const Write& write,
                         const std::string& form_test = "documented") {
  ScratchDirectory directory;
  write(directory);
  configuration.further_settings += "<Threads>" + std::to_string(threads) + "</Threads>";
  std::string text = configuration.text();
  const std::string percentage_end = "</Percentage_Of_Runs>";
  text.insert(text.find(percentage_end) + percentage_end.size(),
              "<Test>" + form_test + "</Test>");
  directory.write("run.xml", text);
  Outcome outcome;
  const RunResult result = run_in(directory.path(), {"run.xml"});
  static const std::regex stamp(R"(\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\] )");
  outcome.exit_status = result.exit_status;
  outcome.console = std::regex_replace(result.console, stamp, "");
  outcome.log = std::regex_replace(directory.read("tavio23.log"), stamp, "");
  for (const auto& [name, content] : entries_of(directory)) {
    if (name.starts_with("out_") && !name.ends_with(".json")) outcome.files[name] = content;
  }
  return outcome;
}

struct Case {
  std::string name;
  ConfigurationText configuration;
  void (*write)(const ScratchDirectory&);
  int exit_status;
  std::string form_test = "documented";
};

TEST(Threads, EveryThreadCountWritesTheSameFilesConsoleAndLog) {
  ConfigurationText failing = plot_plot_configuration();
  // Unique mode runs out of plots at the larger distances: the run ends
  // there with the lines of every constraint before it.
  failing.iterations = "25";
  failing.distances = distances({5, 10, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400});
  // The scale of effect's fits and the nested test's orders reach the files
  // from every worker too.
  ConfigurationText scale = plot_buffer_configuration();
  scale.further_settings += "<ScaleOfEffect><Enable>yes</Enable></ScaleOfEffect>";
  const std::vector<Case> cases = {
      {"Plot-Buffer", plot_buffer_configuration(), write_plot_buffer_set, 0},
      {"Plot-Buffer, scale of effect, nested test", scale, write_plot_buffer_set, 0, "nested"},
      {"Plot-Plot unique", plot_plot_configuration(), write_plot_plot_set, 0},
      {"Plot-Plot ending in a fault", failing, write_plot_plot_set, 1},
  };
  for (const Case& c : cases) {
    for (const char* seed : {"1", "2", "3"}) {
      SCOPED_TRACE(c.name + ", seed " + seed);
      ConfigurationText configuration = c.configuration;
      configuration.seed = seed;
      const Outcome one = run_with_threads(configuration, 1, c.write, c.form_test);
      ASSERT_EQ(one.exit_status, c.exit_status) << one.console;
      ASSERT_TRUE(one.files.contains("out_moran.csv"));
      if (c.configuration.further_settings.find("ScaleOfEffect") != std::string::npos) {
        ASSERT_GT(lines_of(one.files.at("out_scale.csv")).size(), 20u);
      }
      EXPECT_GT(lines_of(one.files.at("out_raw.csv")).size(), 20u);
      for (const int threads : {2, 5, 15}) {
        const Outcome many = run_with_threads(configuration, threads, c.write, c.form_test);
        EXPECT_TRUE(many == one) << threads << " threads:\n" << many.console;
      }
    }
  }
}

// The raw lines of constraint `number` (its CONSTR field holds "DISTANCE").
std::vector<std::string> raw_lines_of(const Outcome& outcome, const std::string& distance) {
  std::vector<std::string> lines;
  for (const std::string& line : lines_of(outcome.files.at("out_raw.csv"))) {
    const std::vector<std::string> fields = line.empty() ? std::vector<std::string>{}
                                                         : fields_of(line);
    if (fields.size() > 5 && fields[5] == distance) lines.push_back(line);
  }
  return lines;
}

TEST(Threads, AConstraintsSamplesDependOnItsPositionAndTheSeedOnly) {
  ConfigurationText whole = plot_buffer_configuration();
  whole.distances = distances({60, 120, 180});
  ConfigurationText changed = whole;
  // The constraints before the third change; its position stays.
  changed.distances = distances({100, 20, 180});
  const Outcome a = run_with_threads(whole, 1, write_plot_buffer_set);
  const Outcome b = run_with_threads(changed, 3, write_plot_buffer_set);
  ASSERT_EQ(a.exit_status, 0) << a.console;
  ASSERT_EQ(b.exit_status, 0) << b.console;
  const std::vector<std::string> third = raw_lines_of(a, "180");
  EXPECT_FALSE(third.empty());
  EXPECT_EQ(raw_lines_of(b, "180"), third);
  // Another seed draws other samples.
  whole.seed = "8";
  EXPECT_NE(raw_lines_of(run_with_threads(whole, 1, write_plot_buffer_set), "180"), third);
}

// A configuration run whole into "whole" and in the parts 1-4, 5-8 and 9-12
// into "1-4", "5-8" and "9-12", in one directory.
template <typename Write>
void run_whole_and_parts(const ScratchDirectory& directory, ConfigurationText configuration,
                         const Write& write) {
  write(directory);
  directory.write("run.xml", configuration.text());
  for (const std::vector<std::string>& where :
       {std::vector<std::string>{"--output-dir", "whole"},
        {"--output-dir", "1-4", "--constraints", "1-4", "--threads", "3"},
        {"--output-dir", "5-8", "--constraints", "5-8"},
        {"--output-dir", "9-12", "--constraints", "9-10,11-12", "--threads", "1"}}) {
    std::vector<std::string> arguments = {"run.xml"};
    arguments.insert(arguments.end(), where.begin(), where.end());
    const RunResult result = run_in(directory.path(), arguments);
    ASSERT_EQ(result.exit_status, 0) << result.console;
  }
}

TEST(Merge, PartsOfConstraintRangesJoinIntoTheWholeRunsFiles) {
  ConfigurationText scale = plot_buffer_configuration();
  scale.further_settings += "<ScaleOfEffect><Enable>yes</Enable></ScaleOfEffect>";
  const std::vector<Case> cases = {
      {"Plot-Buffer, scale of effect", scale, write_plot_buffer_set, 0},
      {"Plot-Plot unique", plot_plot_configuration(), write_plot_plot_set, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    run_whole_and_parts(directory, c.configuration, c.write);
    // The parts in any order.
    const RunResult merged =
        run_in(directory.path(), {"--merge", "merged/out", "9-12", "1-4", "5-8"});
    ASSERT_EQ(merged.exit_status, 0) << merged.console;
    std::size_t compared = 0;
    for (const char* name :
         {"out_raw.csv", "out_aggr.csv", "out_moran.csv", "out_scale.csv", "out_plots.csv"}) {
      if (!directory.exists(std::string("whole/") + name)) continue;
      EXPECT_TRUE(directory.read(std::string("merged/") + name) ==
                  directory.read(std::string("whole/") + name))
          << name;
      ++compared;
    }
    EXPECT_GE(compared, 4u);
    // The residuals' independence distance of all constraints, as the whole
    // run gives it.
    const std::string independence = "Residuals independent from distance: ";
    const RunResult whole = run_in(directory.path(), {"run.xml", "--output-dir", "whole", "--yes"});
    const auto line_of = [&](const std::string& console) {
      const std::size_t at = console.find(independence);
      return at == std::string::npos ? std::string("missing")
                                     : console.substr(at, console.find('\n', at) - at);
    };
    EXPECT_EQ(line_of(merged.console), line_of(whole.console));
    const std::string record = directory.read("merged/out_run.json");
    for (const char* part : {"\"1-4\"", "\"5-8\"", "\"9-12\""}) {
      EXPECT_NE(record.find(part), std::string::npos) << part;
    }
  }
}

TEST(Merge, PartsThatOverlapOrLeaveAGapAreRefusedNamingTheConstraint) {
  ScratchDirectory directory;
  run_whole_and_parts(directory, plot_buffer_configuration(), write_plot_buffer_set);
  const struct {
    std::vector<std::string> parts;
    std::string message;
  } refusals[] = {
      {{"1-4", "9-12"}, "constraint 5 is in none of the parts!"},
      {{"1-4", "5-8", "9-12", "whole"}, "constraint 1 is in both parts '1-4' and 'whole'!"},
      {{"1-4", "5-8", "9-12", "nowhere"}, "the part 'nowhere'"},
  };
  for (const auto& refusal : refusals) {
    std::vector<std::string> arguments = {"--merge", "merged/out"};
    arguments.insert(arguments.end(), refusal.parts.begin(), refusal.parts.end());
    const RunResult result = run_in(directory.path(), arguments);
    EXPECT_EQ(result.exit_status, 1) << result.console;
    EXPECT_NE(result.console.find(refusal.message), std::string::npos) << result.console;
    EXPECT_FALSE(directory.exists("merged"));
  }
}

TEST(Threads, ABadThreadsElementIsAConfigurationFault) {
  for (const char* text : {"0", "1025", "many"}) {
    SCOPED_TRACE(text);
    ScratchDirectory directory;
    write_three_plot_buffer_set(directory);
    ConfigurationText configuration;
    configuration.further_settings = std::string("<Threads>") + text + "</Threads>";
    directory.write("run.xml", configuration.text());
    const RunResult result = run_in(directory.path(), {"run.xml"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.console.find("InputReader::getThreads() invalid value for tag 'Threads'"),
              std::string::npos)
        << result.console;
  }
}

}  // namespace
}  // namespace tavio::e2e
