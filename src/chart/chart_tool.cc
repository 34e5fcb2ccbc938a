// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_tool.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "chart/aggregated_table.h"
#include "chart/chart_error.h"
#include "chart/chart_model.h"
#include "chart/command_line.h"
#include "chart/figure_layout.h"
#include "chart/gnuplot_runner.h"
#include "chart/gnuplot_script.h"
#include "chart/quantity.h"
#include "chart/run_record.h"

namespace tavio::chart {
namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

std::vector<Quantity> chosen_quantities(const std::vector<std::string>& names) {
  if (names.empty()) return default_quantities();
  std::vector<Quantity> quantities;
  for (const std::string& name : names) quantities.push_back(find_quantity(name));
  return quantities;
}

// Whether two paths name one file: the same path once made absolute and
// normal, or, when both exist, the same device and inode (a link).
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  const std::filesystem::path first = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const std::filesystem::path second = std::filesystem::weakly_canonical(b, error);
  return !error && first == second;
}

// Refuses an output that would overwrite an input. (A run record read beside
// an input ends in .json, which no output does.)
void refuse_overwriting_inputs(const Options& options) {
  for (const std::filesystem::path& input : options.inputs) {
    if (same_file(options.output, input)) {
      throw UsageError("the output " + options.output.string() + " is the input " +
                       input.string() + "; choose another output file");
    }
  }
}

std::string read_whole(const std::filesystem::path& path, std::ifstream& in) {
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw ChartError("cannot read " + path.string() + ": " + std::strerror(errno));
  return text.str();
}

AggregatedTable read_table(const std::filesystem::path& input) {
  if (std::filesystem::is_directory(input)) {
    throw ChartError(input.string() + " is a directory, not an aggregated result file");
  }
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::string message = "cannot open " + input.string() + ": " + std::strerror(errno);
    // A mistyped quantity is taken for a file name; say what it could have been.
    if (input.string().find_first_of("./") == std::string::npos) {
      message += "; nor is it a known quantity: " + known_quantities_text();
    }
    throw ChartError(message);
  }
  return AggregatedTable::parse(in, input.string());
}

// The constraints of the run record beside input; none when there is no
// record. A record that cannot be read is noted, not fatal: the chart of the
// aggregated file is drawn all the same, without radii.
RunRecord read_record(const std::filesystem::path& input, std::vector<std::string>& problems) {
  const std::optional<std::filesystem::path> path = run_record_path(input);
  std::error_code ignored;
  if (!path || !std::filesystem::is_regular_file(*path, ignored)) return {};
  std::ifstream in(*path, std::ios::binary);
  try {
    if (!in) throw ChartError("cannot open " + path->string() + ": " + std::strerror(errno));
    return parse_run_record(read_whole(*path, in), path->string());
  } catch (const ChartError& error) {
    problems.push_back(std::string(error.what()) +
                       "; neither its buffer radii nor its distance unit are shown.");
    return {};
  }
}

// The series label of each input: the given labels; with several files and
// none given, each file's base name, or the path as typed when two files
// share a base name.
std::vector<std::string> labels_of(const Options& options) {
  if (!options.labels.empty()) return options.labels;
  std::vector<std::string> labels(options.inputs.size());
  if (options.inputs.size() < 2) return labels;
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = result_base_name(options.inputs[i]);
  const std::set<std::string> distinct(labels.begin(), labels.end());
  if (distinct.size() < labels.size()) {
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = options.inputs[i].string();
  }
  return labels;
}

std::string title_of(const Options& options) {
  if (options.title) return *options.title;
  std::string names;
  for (const std::filesystem::path& input : options.inputs) {
    names += (names.empty() ? "" : ", ") + input.filename().string();
  }
  return "Aggregated results of " + names;
}

void draw(const Options& options, std::ostream& out) {
  refuse_overwriting_inputs(options);
  const std::vector<Quantity> quantities = chosen_quantities(options.quantities);
  const std::vector<std::string> labels = labels_of(options);
  std::vector<ChartSource> sources;
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < options.inputs.size(); ++i) {
    const std::filesystem::path& input = options.inputs[i];
    sources.push_back({input.string(), labels[i], read_table(input), read_record(input, problems)});
  }
  Chart chart = build_chart(
      sources, quantities,
      {title_of(options), options.plots_per_sample, options.x_title, options.y_titles});
  chart.notes.insert(chart.notes.end(), problems.begin(), problems.end());
  const FigureLayout layout = lay_out(chart, page_style(options.figure, options.size));
  render_with_gnuplot(make_gnuplot_job(chart, layout, options.format), options.format,
                      options.output);
  out << "tavio-chart: wrote " << options.output.string() << " (" << chart.panels.size()
      << (chart.panels.size() == 1 ? " panel)\n" : " panels)\n");
  for (const std::string& note : layout.notes) out << "  " << note << "\n";
}

}  // namespace

int run_chart_tool(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
  try {
    const Options options = parse_command_line(arguments);
    if (options.help) {
      out << usage_text();
      return 0;
    }
    draw(options, out);
    return 0;
  } catch (const UsageError& error) {
    err << "tavio-chart: " << error.what() << "\n" << usage_text();
    return kUsage;
  } catch (const ChartError& error) {
    err << "tavio-chart: " << error.what() << "\n";
    return kFailure;
  }
}

}  // namespace tavio::chart
