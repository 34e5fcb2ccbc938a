#include "chart/chart_tool.h"

#include <cstring>
#include <fstream>

#include "chart/aggregated_table.h"
#include "chart/chart_error.h"
#include "chart/chart_model.h"
#include "chart/command_line.h"
#include "chart/gnuplot_runner.h"
#include "chart/gnuplot_script.h"
#include "chart/quantity.h"

namespace tavio::chart {
namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

std::vector<const Quantity*> chosen_quantities(const std::vector<std::string>& names) {
  if (names.empty()) return default_quantities();
  std::vector<const Quantity*> quantities;
  for (const std::string& name : names) quantities.push_back(&find_quantity(name));
  return quantities;
}

AggregatedTable read_table(const std::filesystem::path& input) {
  if (std::filesystem::is_directory(input)) {
    throw ChartError(input.string() + " is a directory, not an aggregated result file");
  }
  std::ifstream in(input, std::ios::binary);
  if (!in) throw ChartError("cannot open " + input.string() + ": " + std::strerror(errno));
  return AggregatedTable::parse(in, input.string());
}

void draw(const Options& options, std::ostream& out) {
  const std::vector<const Quantity*> quantities = chosen_quantities(options.quantities);
  const AggregatedTable table = read_table(options.input);
  const Chart chart = build_chart(table, quantities,
                                  "Aggregated results of " + options.input.filename().string());
  render_with_gnuplot(make_gnuplot_job(chart, options.format, options.size), options.format,
                      options.output);
  out << "tavio-chart: wrote " << options.output.string() << " (" << chart.panels.size()
      << (chart.panels.size() == 1 ? " panel)\n" : " panels)\n");
  for (const std::string& note : chart.notes) out << "  " << note << "\n";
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
