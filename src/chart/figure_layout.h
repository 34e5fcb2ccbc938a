// SPDX-License-Identifier: GPL-3.0-or-later
// Where everything of a chart goes on the page, decided before gnuplot
// draws it, so that no two texts overlap: the page's size and font for the
// chosen width (a screen picture, a journal column of 8.5 cm, a full page of
// 17 cm), the title, the one key of the figure below it, the panels stacked
// with their plot areas, tics and axis titles, the labels beside the points
// and the notes. Texts are measured by an estimate from their font size and
// length in characters, generous for the sans-serif faces gnuplot uses; a
// title that does not fit is replaced by a shorter form or shortened with
// "…", and a label beside a point that fits nowhere free is dropped, which a
// note counts. Lengths are points (1/72 inch) from the page's bottom left.
#ifndef TAVIO_CHART_FIGURE_LAYOUT_H_
#define TAVIO_CHART_FIGURE_LAYOUT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_model.h"

namespace tavio::chart {

enum class FigureWidth { kScreen, kColumn, kPage };

// A size in pixels of a screen at 96 dots per inch, as --size gives it.
struct ImageSize {
  int width = 0;
  int height = 0;
};

struct PageStyle {
  double width = 0.0;             // points
  std::optional<double> height;   // points; empty: as the panels need
  double font = 0.0;              // points
  double panel_aspect = 0.0;      // a plot area's height over the page's width
  double dots_per_inch = 96.0;    // of a PNG image
};

// The page of a width: a screen picture 1000 pixels wide with 10-point text
// (or the given size), a journal column 8.5 cm wide with 7-point text, a full
// page 17 cm wide with 8-point text; both figures as PNG at 300 dpi.
PageStyle page_style(FigureWidth width, std::optional<ImageSize> size);

// The estimated width of text in a font of the given size.
double text_width(std::string_view text, double font);

// text cut to fit width, ending in "…"; text itself when it fits.
std::string shortened(const std::string& text, double font, double width);

struct Box {
  double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;

  bool overlaps(const Box& other) const;
  bool inside(const Box& other) const;
};

enum class Anchor { kLeft, kCentre, kRight };

// A text at a point: its anchor's x and its vertical centre; a vertical text
// reads upwards and is centred on the point.
struct PlacedText {
  std::string text;
  double x = 0.0;
  double y = 0.0;
  Anchor anchor = Anchor::kLeft;
  double font = 0.0;
  bool vertical = false;
  std::string colour = {};  // "rrggbb"; empty for black

  Box box() const;
};

struct Tic {
  double value = 0.0;
  std::string label;
};

enum class KeyGlyph { kSeries, kMinimum, kMaximum, kInterval };

// A symbol of the key, drawn left of its text, centred on (x, y).
struct KeySymbol {
  KeyGlyph glyph = KeyGlyph::kSeries;
  std::string colour;
  double x = 0.0;
  double y = 0.0;
};

struct PanelLayout {
  Box plot;  // the plot area
  double x_low = 0.0, x_high = 0.0, y_low = 0.0, y_high = 0.0;
  std::vector<Tic> x_tics, y_tics;
  std::vector<PlacedText> texts;  // the y title, the labels beside points, "no valid values"
};

struct FigureLayout {
  PageStyle style;
  double height = 0.0;
  // The series' colours, by name, in the order of the key.
  std::vector<std::pair<std::string, std::string>> colours;
  std::vector<PlacedText> texts;  // the title, the key's texts, the x title, the notes
  std::vector<KeySymbol> key;
  std::vector<PanelLayout> panels;
  std::vector<std::string> notes;  // the chart's notes and one on dropped labels
  double point_size = 0.0;         // of the mean's mark, in points
  double line_width = 0.0;         // in points

  const std::string& colour_of(const std::string& series) const;
};

// Lays out chart on a page of style. Throws UsageError when a given height
// leaves too little room for the panels.
FigureLayout lay_out(const Chart& chart, const PageStyle& style);

}  // namespace tavio::chart

#endif  // TAVIO_CHART_FIGURE_LAYOUT_H_
