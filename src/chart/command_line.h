// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of tavio-chart:
//   tavio-chart RESULTS_aggr.csv... [QUANTITY|COLUMN...] -o OUTPUT.png|.svg|.pdf
//               [--label NAME]... [--title TEXT] [--xlabel TEXT] [--ylabel TEXT]...
//               [--plots-per-sample] [--figure column|page | --size WIDTHxHEIGHT]
// An operand that names a known quantity or a column of aggregated files is
// one, any other is an aggregated file. Options may stand anywhere; "--"
// ends them, so that a file name may start with a minus sign. The output's
// extension chooses the format.
#ifndef TAVIO_CHART_COMMAND_LINE_H_
#define TAVIO_CHART_COMMAND_LINE_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/figure_layout.h"
#include "chart/gnuplot_script.h"

namespace tavio::chart {

struct Options {
  bool help = false;  // --help / -h: print the usage, nothing else
  std::vector<std::filesystem::path> inputs;
  std::vector<std::string> labels;      // one per input, or none
  std::vector<std::string> quantities;  // as typed; empty for the default
  bool plots_per_sample = false;
  std::filesystem::path output;
  ImageFormat format = ImageFormat::kPng;
  std::optional<ImageSize> size;
  FigureWidth figure = FigureWidth::kScreen;
  std::optional<std::string> title;    // --title; "" for none
  std::optional<std::string> x_title;  // --xlabel
  std::vector<std::string> y_titles;   // --ylabel, one per quantity
};

// The usage text printed with --help and after a usage error.
std::string_view usage_text();

// Reads the arguments after the program name. Throws UsageError for an
// unknown option, a missing input or output, an option without its value,
// labels that are not one per input, an output that ends in none of .png,
// .svg and .pdf, a malformed size, a figure width other than column and
// page, and a size given with a figure width.
Options parse_command_line(const std::vector<std::string>& arguments);

}  // namespace tavio::chart

#endif  // TAVIO_CHART_COMMAND_LINE_H_
