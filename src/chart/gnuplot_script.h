// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a Chart and its layout into a gnuplot script and its data file. The
// script places every text itself, at the layout's positions, so that gnuplot
// adds only the tic labels the layout chose. It names only fixed files
// (kScriptFile, kDataFile, the image file), to be found in gnuplot's working
// directory; every text that comes from outside (a title, a label, a file
// name in a note) enters it only as a single-quoted gnuplot string, in which
// gnuplot expands neither backquotes nor macros, with quotes doubled and line
// breaks and other control characters replaced, so that no text can change
// what the script does.
#ifndef TAVIO_CHART_GNUPLOT_SCRIPT_H_
#define TAVIO_CHART_GNUPLOT_SCRIPT_H_

#include <string>
#include <string_view>

#include "chart/chart_model.h"
#include "chart/figure_layout.h"

namespace tavio::chart {

// PNG through pngcairo, SVG through gnuplot's svg terminal, PDF through
// pdfcairo.
enum class ImageFormat { kPng, kSvg, kPdf };

inline constexpr std::string_view kScriptFile = "chart.gp";
inline constexpr std::string_view kDataFile = "chart.dat";

// "chart.png", "chart.svg" or "chart.pdf": the file the script writes.
std::string_view image_file(ImageFormat format);

struct GnuplotJob {
  std::string script;
  std::string data;
};

// A gnuplot string literal of text: single-quoted, a quote doubled, each
// control character and each byte that is not part of valid UTF-8 shown
// as '?'.
std::string gnuplot_quote(std::string_view text);

// The script and data drawing chart as layout places it.
GnuplotJob make_gnuplot_job(const Chart& chart, const FigureLayout& layout, ImageFormat format);

}  // namespace tavio::chart

#endif  // TAVIO_CHART_GNUPLOT_SCRIPT_H_
