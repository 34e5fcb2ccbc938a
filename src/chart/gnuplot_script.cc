// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/gnuplot_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavio::chart {
namespace {

// Alpha 0x90 makes the MIN and MAX marks faint beside the means.
constexpr std::string_view kFaint = "90";
constexpr std::string_view kGrey = "808080";
// gnuplot's line width 1 is about 0.75 points and its point size 1 a mark
// about 6 points across, in every terminal set up as below.
constexpr double kLineWidthUnit = 0.75;
constexpr double kPointSizeUnit = 6.0;

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string fixed(double value, int decimals = 4) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Length of the valid UTF-8 sequence starting at text[i], or 0.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 0 || i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

std::string cell(std::optional<double> value) { return value ? number(*value) : "NaN"; }

// How a format turns the layout's points into the terminal's units: the
// terminal line, and the factor from a font size in points to the size the
// terminal's font option takes (pngcairo takes points at 96 dpi, svg pixels
// at 96 dpi, pdfcairo points).
struct Terminal {
  std::string command;
  double font_factor;
};

Terminal terminal_of(ImageFormat format, const FigureLayout& layout) {
  const PageStyle& style = layout.style;
  const auto size = [&](double scale) {
    return std::to_string(static_cast<int>(std::lround(style.width * scale))) + "," +
           std::to_string(static_cast<int>(std::lround(layout.height * scale)));
  };
  switch (format) {
    case ImageFormat::kPng: {
      const double factor = style.dots_per_inch / 96.0;
      return {"set terminal pngcairo size " + size(style.dots_per_inch / 72.0) +
                  " noenhanced font 'sans," + fixed(style.font * factor, 2) + "' linewidth " +
                  fixed(factor, 3) + " pointscale " + fixed(factor, 3),
              factor};
    }
    case ImageFormat::kSvg:
      return {"set terminal svg size " + size(96.0 / 72.0) + " noenhanced font 'sans," +
                  fixed(style.font * 96.0 / 72.0, 2) + "' linewidth " + fixed(96.0 / 72.0, 3) +
                  " background '#ffffff'",
              96.0 / 72.0};
    case ImageFormat::kPdf:
      break;
  }
  return {"set terminal pdfcairo size " + fixed(style.width / 72.0) + "in," +
              fixed(layout.height / 72.0) + "in noenhanced font 'sans," + fixed(style.font, 2) +
              "'",
          1.0};
}

// Writes the data file block by block and the commands that use it.
class ScriptWriter {
 public:
  ScriptWriter(const Chart& chart, const FigureLayout& layout, ImageFormat format)
      : chart_(chart), layout_(layout), format_(format), terminal_(terminal_of(format, layout)) {}

  GnuplotJob write() {
    line(terminal_.command);
    line("set encoding utf8");
    line("set output " + gnuplot_quote(image_file(format_)));
    line("set multiplot");
    line("unset key");
    line("set grid lc rgb '#d0d0d0'");
    line("set pointsize " + fixed(layout_.point_size / kPointSizeUnit, 3));
    for (std::size_t i = 0; i < chart_.panels.size(); ++i) {
      line("unset label");
      line("unset arrow");
      if (i == 0) figure_items();
      panel(chart_.panels[i], layout_.panels[i]);
    }
    line("unset multiplot");
    return {std::move(script_), std::move(data_)};
  }

 private:
  void line(const std::string& text) { script_ += text + "\n"; }

  std::string screen(double x, double y) const {
    return "screen " + fixed(x / layout_.style.width, 5) + "," + fixed(y / layout_.height, 5);
  }

  std::string font(double points) const {
    return "font 'sans," + fixed(points * terminal_.font_factor, 2) + "'";
  }

  std::string width(double factor = 1.0) const {
    return "lw " + fixed(factor * layout_.line_width / kLineWidthUnit, 3);
  }

  void text(const PlacedText& placed) {
    static constexpr std::string_view kJustification[] = {"left", "center", "right"};
    std::string command = "set label " + std::to_string(++labels_) + " " +
                          gnuplot_quote(placed.text) + " at " + screen(placed.x, placed.y) + " " +
                          std::string(kJustification[static_cast<int>(placed.anchor)]);
    if (placed.vertical) command += " rotate by 90";
    command += " " + font(placed.font) + " front";
    if (!placed.colour.empty()) command += " tc rgb '#" + placed.colour + "'";
    line(command);
  }

  void mark(double x, double y, int point_type, const std::string& colour) {
    line("set label " + std::to_string(++labels_) + " '' at " + screen(x, y) + " point pt " +
         std::to_string(point_type) + " lc rgb '#" + colour + "' front");
  }

  void stroke(double x1, double y1, double x2, double y2, const std::string& colour) {
    line("set arrow from " + screen(x1, y1) + " to " + screen(x2, y2) + " nohead lc rgb '#" +
         colour + "' " + width() + " front");
  }

  // The title, the key, the distance axis's title and the notes.
  void figure_items() {
    for (const PlacedText& placed : layout_.texts) text(placed);
    const double half = 0.9 * layout_.style.font;
    const double cap = 0.25 * layout_.style.font;
    const std::string faint_grey = std::string(kFaint) + std::string(kGrey);
    for (const KeySymbol& symbol : layout_.key) {
      switch (symbol.glyph) {
        case KeyGlyph::kSeries:
          stroke(symbol.x - half, symbol.y, symbol.x + half, symbol.y, symbol.colour);
          mark(symbol.x, symbol.y, 7, symbol.colour);
          break;
        case KeyGlyph::kInterval:
          stroke(symbol.x, symbol.y - 0.45 * half, symbol.x, symbol.y + 0.45 * half, "404040");
          for (const double end : {-0.45 * half, 0.45 * half}) {
            stroke(symbol.x - cap, symbol.y + end, symbol.x + cap, symbol.y + end, "404040");
          }
          break;
        case KeyGlyph::kMinimum:
          mark(symbol.x, symbol.y, 10, faint_grey);
          break;
        case KeyGlyph::kMaximum:
          mark(symbol.x, symbol.y, 8, faint_grey);
          break;
      }
    }
  }

  static std::string tics(const std::vector<Tic>& tics) {
    std::string list;
    for (const Tic& tic : tics) {
      list += (list.empty() ? "(" : ", ") + gnuplot_quote(tic.label) + " " + number(tic.value);
    }
    return list + ")";
  }

  void panel(const ChartPanel& panel, const PanelLayout& frame) {
    const double width = layout_.style.width, height = layout_.height;
    line("set lmargin at screen " + fixed(frame.plot.left / width, 5));
    line("set rmargin at screen " + fixed(frame.plot.right / width, 5));
    line("set bmargin at screen " + fixed(frame.plot.bottom / height, 5));
    line("set tmargin at screen " + fixed(frame.plot.top / height, 5));
    line("set xrange [" + number(frame.x_low) + ":" + number(frame.x_high) + "]");
    line("set yrange [" + number(frame.y_low) + ":" + number(frame.y_high) + "]");
    line("set xtics " + tics(frame.x_tics) + " " + font(layout_.style.font));
    line("set ytics " + tics(frame.y_tics) + " " + font(layout_.style.font));
    for (const PlacedText& placed : frame.texts) text(placed);
    std::vector<std::string> elements;
    for (const ChartSeries& series : panel.series) add_series(series, elements);
    if (elements.empty()) elements.push_back("NaN notitle");
    std::string command = "plot ";
    for (std::size_t i = 0; i < elements.size(); ++i) {
      command += (i == 0 ? "" : ", \\\n     ") + elements[i];
    }
    line(command);
  }

  void add_series(const ChartSeries& series, std::vector<std::string>& elements) {
    const std::string& colour = layout_.colour_of(series.name);
    const std::string solid = " lc rgb '#" + colour + "'";
    const std::string faint = " lc rgb '#" + std::string(kFaint) + colour + "'";
    const std::string source = gnuplot_quote(kDataFile);
    std::string means, ranges;
    bool any_interval = false;
    for (const ChartPoint& point : series.points) {
      if (point.mean) {
        means += number(point.x) + " " + number(*point.mean) + " " + cell(point.half_width) + "\n";
        any_interval = any_interval || point.half_width.has_value();
      } else if (!means.empty()) {
        // An undefined point breaks the line: a summary without a value is
        // a gap, not a line through it.
        means += number(point.x) + " NaN NaN\n";
      }
      if (point.min || point.max) {
        ranges += number(point.x) + " " + cell(point.min) + " " + cell(point.max) + "\n";
      }
    }
    if (!means.empty()) {
      const std::string index = block(series.name + " MEAN KON", means);
      elements.push_back(source + " index " + index + " using 1:2 with linespoints" + solid +
                         " " + width(1.5) + " pt 7");
      if (any_interval) {
        elements.push_back(source + " index " + index + " using 1:2:3 with yerrorbars" +
                           solid + " " + width(1.2) + " pt 7");
      }
    }
    if (!ranges.empty()) {
      const std::string index = block(series.name + " MIN MAX", ranges);
      elements.push_back(source + " index " + index + " using 1:2 with points" + faint +
                         " pt 10");
      elements.push_back(source + " index " + index + " using 1:3 with points" + faint +
                         " pt 8");
    }
  }

  // Appends a block to the data file; returns its gnuplot index. The comment
  // (a series name, which may hold a user's label) is kept on its line.
  std::string block(std::string comment, const std::string& rows) {
    std::replace_if(comment.begin(), comment.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
    data_ += "# " + comment + "\n" + rows + "\n\n";
    return std::to_string(blocks_++);
  }

  const Chart& chart_;
  const FigureLayout& layout_;
  ImageFormat format_;
  Terminal terminal_;
  std::string script_;
  std::string data_;
  int blocks_ = 0;
  int labels_ = 0;
};

}  // namespace

std::string_view image_file(ImageFormat format) {
  switch (format) {
    case ImageFormat::kPng:
      return "chart.png";
    case ImageFormat::kSvg:
      return "chart.svg";
    case ImageFormat::kPdf:
      break;
  }
  return "chart.pdf";
}

std::string gnuplot_quote(std::string_view text) {
  std::string quoted = "'";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      quoted += byte < 0x20 || byte == 0x7F ? "?" : byte == '\'' ? "''" : std::string(1, text[i]);
      ++i;
    } else if (const std::size_t length = utf8_length(text, i)) {
      quoted.append(text.substr(i, length));
      i += length;
    } else {
      quoted += '?';
      ++i;
    }
  }
  return quoted + "'";
}

GnuplotJob make_gnuplot_job(const Chart& chart, const FigureLayout& layout, ImageFormat format) {
  return ScriptWriter(chart, layout, format).write();
}

}  // namespace tavio::chart
