// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "chart/chart_error.h"
#include "chart/quantity.h"

namespace tavio::chart {
namespace {

constexpr int kLargestSide = 20000;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

ImageFormat format_of(const std::filesystem::path& output) {
  const std::string extension = lower(output.extension().string());
  if (extension == ".png") return ImageFormat::kPng;
  if (extension == ".svg") return ImageFormat::kSvg;
  if (extension == ".pdf") return ImageFormat::kPdf;
  throw UsageError("the output file must end in .png, .svg or .pdf: " + output.string());
}

int side(std::string_view text, std::string_view whole) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > kLargestSide) {
    throw UsageError("the size must be WIDTHxHEIGHT in pixels, each 1 to " +
                     std::to_string(kLargestSide) + ": " + std::string(whole));
  }
  return value;
}

ImageSize size_of(std::string_view text) {
  const std::size_t cross = text.find('x');
  if (cross == std::string_view::npos) side("", text);
  return {side(text.substr(0, cross), text), side(text.substr(cross + 1), text)};
}

FigureWidth figure_of(std::string_view text) {
  if (text == "column") return FigureWidth::kColumn;
  if (text == "page") return FigureWidth::kPage;
  throw UsageError("the figure width must be column (8.5 cm) or page (17 cm): " +
                   std::string(text));
}

// Walks the arguments, handing each option its value.
class ArgumentReader {
 public:
  explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  Options read() {
    Options options;
    std::vector<std::string> operands;
    bool options_ended = false;
    std::optional<std::string> output, size, figure;
    while (next_ < arguments_.size()) {
      const std::string& argument = arguments_[next_++];
      if (options_ended || argument == "-" || !argument.starts_with("-")) {
        operands.push_back(argument);
      } else if (argument == "--") {
        options_ended = true;
      } else if (argument == "-h" || argument == "--help") {
        options.help = true;
      } else if (matches(argument, "-o", "--output")) {
        output = value(argument);
      } else if (matches(argument, "-s", "--size")) {
        size = value(argument);
      } else if (matches(argument, "-l", "--label")) {
        options.labels.push_back(value(argument));
      } else if (matches(argument, "-t", "--title")) {
        options.title = value(argument);
      } else if (matches(argument, "-x", "--xlabel")) {
        options.x_title = value(argument);
      } else if (matches(argument, "-y", "--ylabel")) {
        options.y_titles.push_back(value(argument));
      } else if (matches(argument, "-f", "--figure")) {
        figure = value(argument);
      } else if (argument == "--plots-per-sample") {
        options.plots_per_sample = true;
      } else {
        throw UsageError("unknown option " + argument);
      }
    }
    if (options.help) return options;
    for (std::string& operand : operands) {
      if (lookup_quantity(operand)) {
        options.quantities.push_back(std::move(operand));
      } else {
        options.inputs.emplace_back(std::move(operand));
      }
    }
    if (options.inputs.empty()) throw UsageError("no aggregated result file given");
    if (!output) throw UsageError("no output file given (-o chart.png, chart.svg or chart.pdf)");
    if (!options.labels.empty() && options.labels.size() != options.inputs.size()) {
      throw UsageError(std::to_string(options.inputs.size()) + " file(s) but " +
                       std::to_string(options.labels.size()) +
                       " label(s): give one --label per file, in the files' order");
    }
    options.output = *output;
    options.format = format_of(options.output);
    if (size) options.size = size_of(*size);
    if (figure) options.figure = figure_of(*figure);
    if (size && figure) {
      throw UsageError("give either --figure or --size: the figure width sets the size");
    }
    return options;
  }

 private:
  // "-o FILE", "--output FILE" and "--output=FILE".
  bool matches(const std::string& argument, std::string_view short_name,
               std::string_view long_name) {
    inline_value_.reset();
    if (argument == short_name || argument == long_name) return true;
    const std::string prefix = std::string(long_name) + "=";
    if (!argument.starts_with(prefix)) return false;
    inline_value_ = argument.substr(prefix.size());
    return true;
  }

  std::string value(const std::string& option) {
    if (inline_value_) return *inline_value_;
    if (next_ >= arguments_.size()) throw UsageError("option " + option + " needs a value");
    return arguments_[next_++];
  }

  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
  std::optional<std::string> inline_value_;
};

}  // namespace

std::string_view usage_text() {
  return "usage: tavio-chart RESULTS_aggr.csv... [QUANTITY|COLUMN...] -o OUTPUT.png|.svg|.pdf\n"
         "                   [--label NAME]... [--title TEXT] [--xlabel TEXT] [--ylabel TEXT]...\n"
         "                   [--plots-per-sample] [--figure column|page | --size WIDTHxHEIGHT]\n"
         "Draws, for each QUANTITY of the aggregated result files (default: R RR),\n"
         "its MEAN over the runs against the constraint distance C_VALUE, with the\n"
         "95% interval MEAN +/- KON as error bars and MIN and MAX as faint marks,\n"
         "and for each COLUMN its values; one panel each, under one key. Every file\n"
         "and, within it, OUTSIDE and INSIDE are series of their own; a file's\n"
         "series are named by its base name, or by its --label (one per file, in\n"
         "order). The run record beside a file (BASE_run.json beside BASE_aggr.csv)\n"
         "gives the distance axis its unit and each point the buffer radius used,\n"
         "when the radii differ.\n"
         "  -o, --output FILE    the chart; .png, .svg or .pdf\n"
         "  -l, --label NAME     the name of a file's series\n"
         "  -t, --title TEXT     the figure's title (default: the files' names; '' for none)\n"
         "  -x, --xlabel TEXT    the distance axis's title\n"
         "  -y, --ylabel TEXT    a panel's y axis title, one per quantity, in order\n"
         "  --plots-per-sample   show the mean plots per sample (PLT-MEAN) at each point\n"
         "  -f, --figure WIDTH   sizes and fonts for a journal: column (8.5 cm wide,\n"
         "                       7 pt) or page (17 cm, 8 pt); PNG at 300 dpi\n"
         "  -s, --size WxH       the image size in pixels (default: 1000 wide)\n"
         "  -h, --help           print this text\n"
         "Quantities: PLT SST SSR SSE MSE F RR (R-square; also R-SQUARE, R2) R, and\n"
         "MI (Moran's I, from a run with SpatialAutocorrelation on).\n"
         "Columns: any of an aggregated file, such as MI-P05 (the share of samples\n"
         "with Moran's p < 0.05), RUNS, R-VAR, FS_OBS, ORDER_2, SE_BEST_250, SE_RR_250.\n"
         "A file named like a quantity or column is given as ./R.\n"
         "Needs gnuplot (apt-get install gnuplot-nox).\n";
}

Options parse_command_line(const std::vector<std::string>& arguments) {
  return ArgumentReader(arguments).read();
}

}  // namespace tavio::chart
