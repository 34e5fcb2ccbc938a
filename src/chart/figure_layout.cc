// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/figure_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "chart/chart_error.h"

namespace tavio::chart {
namespace {

// Text estimates, as shares of the font size: the width of a character
// (DejaVu Sans averages about 0.55, its digits 0.64) and the height of a
// line's box around its centre.
constexpr double kCharWidth = 0.62;
constexpr double kTextHeight = 1.1;

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

constexpr std::array<std::string_view, 6> kColours = {"1f77b4", "d95f02", "2ca02c",
                                                      "9467bd", "8c564b", "e377c2"};

constexpr double kCentimetre = 72.0 / 2.54;

// Vertical and horizontal bands, as shares of the font size F. gnuplot
// writes a y tic label 0.7 F left of the axis, and an x tic label between
// 1.0 F and 2.0 F below it.
constexpr double kPad = 0.6;
constexpr double kTicOffset = 0.7;
constexpr double kXTicBand = 2.3;
constexpr double kPanelGap = 0.7;
constexpr double kYTitleBand = 1.1;
constexpr double kTitleScale = 1.25;
constexpr double kKeyRow = 1.45;
constexpr double kKeySymbol = 1.8;
constexpr double kKeyGap = 1.2;
constexpr double kXTitleBand = 1.3;
constexpr double kNoteScale = 0.9;
constexpr double kNoteLine = 1.3;
constexpr double kAnnotationScale = 0.85;
constexpr double kMinimumPlot = 5.0;

std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string format_value(double value, int decimals) {
  char text[48];
  if (std::abs(value) >= 1e6 || decimals > 6) {
    std::snprintf(text, sizeof text, "%.6g", value);
  } else {
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
  }
  std::string result = text;
  if (result.find_first_not_of("-0.") == std::string::npos) return "0";
  return result;
}

// A step of 1, 2, 2.5 or 5 times a power of ten, at least raw.
std::pair<double, int> nice_step(double raw) {
  const double power = std::floor(std::log10(raw));
  const double magnitude = std::pow(10.0, power);
  for (const double mantissa : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (mantissa * magnitude >= raw * (1 - 1e-9)) {
      const int exponent = static_cast<int>(power) + (mantissa == 10.0 ? 1 : 0);
      const int decimals = std::max(0, -exponent) + (mantissa == 2.5 && exponent <= 0 ? 1 : 0);
      return {mantissa * magnitude, decimals};
    }
  }
  return {10 * magnitude, 0};
}

// Tics over [low, high] along an axis length points long, as many as fit:
// x labels at least a font size apart, y labels at least two font sizes.
std::vector<Tic> tics_for(double low, double high, double length, bool horizontal, double font) {
  std::vector<Tic> tics;
  const int most = std::max(1, static_cast<int>(length / (2.0 * font)));
  for (int intervals = most; intervals >= 1; --intervals) {
    const auto [step, decimals] = nice_step((high - low) / intervals);
    tics.clear();
    double widest = 0.0;
    for (double k = std::ceil(low / step - 1e-9); k * step <= high + step * 1e-9; k += 1.0) {
      const double value = std::abs(k) < 0.5 ? 0.0 : k * step;
      tics.push_back({value, format_value(value, decimals)});
      widest = std::max(widest, text_width(tics.back().label, font));
    }
    const double spacing = step / (high - low) * length;
    if (!tics.empty() && spacing >= (horizontal ? widest + font : 2.0 * font)) return tics;
  }
  // No round value lies within the range: its ends, then.
  char low_text[32], high_text[32];
  std::snprintf(low_text, sizeof low_text, "%.4g", low);
  std::snprintf(high_text, sizeof high_text, "%.4g", high);
  return {{low, low_text}, {high, high_text}};
}

struct Range {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();

  void add(std::optional<double> value) {
    if (!value) return;
    low = std::min(low, *value);
    high = std::max(high, *value);
  }
  bool empty() const { return low > high; }
  // The range widened a little so that no mark sits on the border.
  Range padded() const {
    if (empty()) return {0.0, 1.0};
    const double span = high - low;
    double pad = span * 0.06;
    if (span == 0.0) pad = low == 0.0 ? 1.0 : std::abs(low) * 0.1;
    return {low - pad, high + pad};
  }
};

Range x_range(const Chart& chart) {
  Range range;
  for (const ChartPanel& panel : chart.panels) {
    for (const ChartSeries& series : panel.series) {
      for (const ChartPoint& point : series.points) range.add(point.x);
    }
  }
  return range.padded();
}

Range y_range(const ChartPanel& panel) {
  Range range;
  for (const ChartSeries& series : panel.series) {
    for (const ChartPoint& point : series.points) {
      range.add(point.mean);
      range.add(point.min);
      range.add(point.max);
      if (point.mean && point.half_width) {
        range.add(*point.mean - *point.half_width);
        range.add(*point.mean + *point.half_width);
      }
    }
  }
  return range.padded();
}

// Breaks text into lines of at most width characters at blanks (a longer
// word is cut).
std::vector<std::string> wrap(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find(' ', start), text.size());
    std::string word = text.substr(start, end - start);
    start = end + 1;
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
      line.clear();
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// The first of the forms that fits width, else the last one shortened.
std::string fitting(const std::vector<std::string>& forms, double font, double width) {
  for (const std::string& form : forms) {
    if (text_width(form, font) <= width) return form;
  }
  return forms.empty() ? "" : shortened(forms.back(), font, width);
}

// What is written beside a point: "3.5 plots", "buffer 250", or both.
std::string annotation(const ChartPoint& point) {
  char text[64];
  std::string result;
  if (point.plots_per_sample) {
    std::snprintf(text, sizeof text, "%.3g plots", *point.plots_per_sample);
    result = text;
  }
  if (point.buffer_radius) {
    std::snprintf(text, sizeof text, "buffer %.6g", *point.buffer_radius);
    result += (result.empty() ? "" : ", ") + std::string(text);
  }
  return result;
}

struct KeyEntry {
  KeyGlyph glyph;
  std::string colour;
  std::string text;
};

// Arranges one chart with one list of notes.
class Arranger {
 public:
  Arranger(const Chart& chart, const PageStyle& style, const std::vector<std::string>& notes)
      : chart_(chart), style_(style), font_(style.font), pad_(kPad * style.font) {
    layout_.style = style;
    layout_.notes = notes;
    layout_.point_size = 0.55 * font_;
    layout_.line_width = 0.1 * font_;
    const std::size_t columns = static_cast<std::size_t>(
        std::max(20.0, (style.width - 2 * pad_) / (kCharWidth * kNoteScale * font_)));
    for (const std::string& note : notes) {
      for (std::string& line : wrap(note, columns)) note_lines_.push_back(std::move(line));
    }
  }

  FigureLayout arrange() {
    const std::vector<std::vector<KeyEntry>> rows = key_rows();
    const double title_band = chart_.title.empty() ? 0.0 : 1.5 * kTitleScale * font_;
    const double key_band = rows.empty() ? 0.0 : rows.size() * kKeyRow * font_ + 0.4 * font_;
    const double notes_band =
        note_lines_.empty() ? 0.0 : (note_lines_.size() * kNoteLine + 0.3) * kNoteScale * font_;
    const double panels = static_cast<double>(chart_.panels.size());
    const double fixed = 2 * pad_ + title_band + key_band + panels * kXTicBand * font_ +
                         (panels - 1) * kPanelGap * font_ + kXTitleBand * font_ + notes_band;
    const double plot_height =
        style_.height ? (*style_.height - fixed) / panels : style_.panel_aspect * style_.width;
    const double height = style_.height.value_or(fixed + panels * plot_height);
    check_room(plot_height, fixed);
    layout_.height = height;

    double top = height - pad_;
    if (!chart_.title.empty()) {
      const double font = kTitleScale * font_;
      add(layout_.texts, shortened(chart_.title, font, style_.width - 2 * pad_),
          style_.width / 2, top - 0.65 * font, Anchor::kCentre, font);
      top -= title_band;
    }
    place_key(rows, top);
    top -= key_band;
    place_panels(top, plot_height);
    place_notes(pad_ + notes_band);
    return std::move(layout_);
  }

  std::size_t dropped() const { return dropped_; }

 private:
  void check_room(double plot_height, double fixed) const {
    const double least = kMinimumPlot * font_;
    if (plot_height >= least && style_.width >= 2 * least + 8 * font_) return;
    const double points_per_pixel = 72.0 / 96.0;
    const auto pixels = [&](double points) {
      return std::to_string(static_cast<int>(std::ceil(points / points_per_pixel)));
    };
    throw UsageError("size " + pixels(style_.width) + "x" + pixels(*style_.height) +
                     " is too small for " + std::to_string(chart_.panels.size()) +
                     " panel(s) and " + std::to_string(note_lines_.size()) +
                     " note line(s); at least " + pixels(2 * least + 8 * font_) + "x" +
                     pixels(fixed + chart_.panels.size() * least) + " is needed");
  }

  void add(std::vector<PlacedText>& texts, std::string text, double x, double y, Anchor anchor,
           double font, bool vertical = false, std::string colour = "") {
    texts.push_back({std::move(text), x, y, anchor, font, vertical, std::move(colour)});
  }

  std::string colour(const std::string& series) {
    for (const auto& [name, colour] : layout_.colours) {
      if (name == series) return colour;
    }
    const std::string_view chosen = kColours[layout_.colours.size() % kColours.size()];
    layout_.colours.emplace_back(series, chosen);
    return std::string(chosen);
  }

  std::vector<KeyEntry> key_entries() {
    std::vector<KeyEntry> entries;
    bool any_range = false, any_interval = false;
    for (const ChartPanel& panel : chart_.panels) {
      for (const ChartSeries& series : panel.series) {
        const bool known = std::any_of(layout_.colours.begin(), layout_.colours.end(),
                                       [&](const auto& entry) { return entry.first == series.name; });
        if (!known) entries.push_back({KeyGlyph::kSeries, colour(series.name), series.name});
        for (const ChartPoint& point : series.points) {
          any_range = any_range || point.min || point.max;
          any_interval = any_interval || (point.mean && point.half_width);
        }
      }
    }
    if (any_interval) entries.push_back({KeyGlyph::kInterval, "", "95% interval"});
    if (any_range) {
      entries.push_back({KeyGlyph::kMinimum, "", "MIN"});
      entries.push_back({KeyGlyph::kMaximum, "", "MAX"});
    }
    return entries;
  }

  double entry_width(const KeyEntry& entry) const {
    return (kKeySymbol + 0.4) * font_ + text_width(entry.text, font_);
  }

  // The entries in rows that fit the page's width, each text shortened to a
  // row of its own at most.
  std::vector<std::vector<KeyEntry>> key_rows() {
    std::vector<std::vector<KeyEntry>> rows;
    const double room = style_.width - 2 * pad_;
    double used = 0.0;
    for (KeyEntry& entry : key_entries()) {
      entry.text = shortened(entry.text, font_, room - (kKeySymbol + 0.4) * font_);
      const double width = entry_width(entry);
      if (rows.empty() || used + kKeyGap * font_ + width > room) {
        rows.emplace_back();
        used = -kKeyGap * font_;
      }
      used += kKeyGap * font_ + width;
      rows.back().push_back(std::move(entry));
    }
    return rows;
  }

  void place_key(const std::vector<std::vector<KeyEntry>>& rows, double top) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const double y = top - (0.7 + kKeyRow * static_cast<double>(r)) * font_;
      double width = -kKeyGap * font_;
      for (const KeyEntry& entry : rows[r]) width += kKeyGap * font_ + entry_width(entry);
      double x = (style_.width - width) / 2;
      for (const KeyEntry& entry : rows[r]) {
        layout_.key.push_back({entry.glyph, entry.colour, x + kKeySymbol * font_ / 2, y});
        add(layout_.texts, entry.text, x + (kKeySymbol + 0.4) * font_, y, Anchor::kLeft, font_);
        x += entry_width(entry) + kKeyGap * font_;
      }
    }
  }

  void place_panels(double top, double plot_height) {
    const Range x = x_range(chart_);
    std::vector<std::vector<Tic>> y_tics;
    double widest = 0.0;
    for (const ChartPanel& panel : chart_.panels) {
      const Range y = y_range(panel);
      y_tics.push_back(tics_for(y.low, y.high, plot_height, false, font_));
      for (const Tic& tic : y_tics.back()) widest = std::max(widest, text_width(tic.label, font_));
    }
    const double left = pad_ + (kYTitleBand + 0.5 + kTicOffset) * font_ + widest;
    double right = style_.width - pad_ - font_;
    std::vector<Tic> x_tics = tics_for(x.low, x.high, right - left, true, font_);
    // The last x label, centred on its tic, must stay on the page.
    const Tic last_tic = x_tics.back();
    const double overhang = left + (last_tic.value - x.low) / (x.high - x.low) * (right - left) +
                            text_width(last_tic.label, font_) / 2 - (style_.width - pad_ / 2);
    if (overhang > 0) {
      right -= overhang;
      x_tics = tics_for(x.low, x.high, right - left, true, font_);
    }
    for (std::size_t i = 0; i < chart_.panels.size(); ++i) {
      PanelLayout panel;
      panel.plot = {left, top - plot_height, right, top};
      panel.x_low = x.low;
      panel.x_high = x.high;
      const Range y = y_range(chart_.panels[i]);
      panel.y_low = y.low;
      panel.y_high = y.high;
      panel.x_tics = x_tics;
      panel.y_tics = y_tics[i];
      fill_panel(chart_.panels[i], panel);
      layout_.panels.push_back(std::move(panel));
      top -= plot_height + (kXTicBand + kPanelGap) * font_;
    }
    const Box& last = layout_.panels.back().plot;
    add(layout_.texts, fitting(chart_.x_titles, font_, last.right - last.left),
        (last.left + last.right) / 2, last.bottom - (kXTicBand + 0.6) * font_, Anchor::kCentre,
        font_);
  }

  void fill_panel(const ChartPanel& chart_panel, PanelLayout& panel) {
    const Box& plot = panel.plot;
    add(panel.texts, fitting(chart_panel.y_titles, font_, plot.top - plot.bottom - 0.4 * font_),
        pad_ + kYTitleBand * font_ / 2, (plot.top + plot.bottom) / 2, Anchor::kCentre, font_,
        true);
    if (!chart_panel.has_points()) {
      add(panel.texts, "no valid values", (plot.left + plot.right) / 2,
          (plot.top + plot.bottom) / 2, Anchor::kCentre, font_);
      return;
    }
    place_annotations(chart_panel, panel);
  }

  // What a label beside a point must not cover: the marks of the means, of
  // MIN and MAX, and the lines and error bars between them, as small boxes.
  template <typename ToPage>
  std::vector<Box> marks(const ChartPanel& chart_panel, const ToPage& at) const {
    std::vector<Box> boxes;
    const double mark = 0.4 * font_;
    const auto add_mark = [&](double x, std::optional<double> y) {
      if (!y) return;
      const auto [px, py] = at(x, *y);
      boxes.push_back({px - mark, py - mark, px + mark, py + mark});
    };
    // A segment as boxes a fifth of the font size wide, every half font size.
    const auto add_segment = [&](std::pair<double, double> from, std::pair<double, double> to) {
      const double length = std::hypot(to.first - from.first, to.second - from.second);
      const int steps = std::max(1, static_cast<int>(length / (0.5 * font_)));
      const double half = 0.1 * font_;
      for (int k = 0; k <= steps; ++k) {
        const double x = from.first + (to.first - from.first) * k / steps;
        const double y = from.second + (to.second - from.second) * k / steps;
        boxes.push_back({x - half, y - half, x + half, y + half});
      }
    };
    for (const ChartSeries& series : chart_panel.series) {
      const ChartPoint* previous = nullptr;
      for (const ChartPoint& point : series.points) {
        add_mark(point.x, point.mean);
        add_mark(point.x, point.min);
        add_mark(point.x, point.max);
        // A point without a mean is a gap in the line.
        if (!point.mean) {
          previous = nullptr;
          continue;
        }
        if (point.half_width) {
          add_segment(at(point.x, *point.mean - *point.half_width),
                      at(point.x, *point.mean + *point.half_width));
        }
        if (previous) add_segment(at(previous->x, *previous->mean), at(point.x, *point.mean));
        previous = &point;
      }
    }
    return boxes;
  }

  // The labels beside the points: each at the first free place around its
  // point, clear of every mark, line and label placed before it, inside the
  // plot area; dropped when there is none.
  void place_annotations(const ChartPanel& chart_panel, PanelLayout& panel) {
    const Box& plot = panel.plot;
    const auto at = [&](double x, double y) {
      return std::pair{plot.left + (x - panel.x_low) / (panel.x_high - panel.x_low) *
                                       (plot.right - plot.left),
                       plot.bottom + (y - panel.y_low) / (panel.y_high - panel.y_low) *
                                         (plot.top - plot.bottom)};
    };
    std::vector<Box> taken = marks(chart_panel, at);
    const Box area = {plot.left + 0.1 * font_, plot.bottom + 0.1 * font_, plot.right - 0.1 * font_,
                      plot.top - 0.1 * font_};
    const double font = kAnnotationScale * font_;
    const double offset = 0.45 * font_;
    const double lift = offset + kTextHeight * font / 2;
    for (const ChartSeries& series : chart_panel.series) {
      const std::string series_colour = colour(series.name);
      for (const ChartPoint& point : series.points) {
        const std::string text = annotation(point);
        if (text.empty() || !point.mean) continue;
        const auto [x, y] = at(point.x, *point.mean);
        const PlacedText candidates[] = {
            {text, x + offset, y + lift, Anchor::kLeft, font, false, series_colour},
            {text, x + offset, y - lift, Anchor::kLeft, font, false, series_colour},
            {text, x - offset, y + lift, Anchor::kRight, font, false, series_colour},
            {text, x - offset, y - lift, Anchor::kRight, font, false, series_colour},
            {text, x, y + lift + 0.3 * font_, Anchor::kCentre, font, false, series_colour},
            {text, x, y - lift - 0.3 * font_, Anchor::kCentre, font, false, series_colour},
        };
        const auto free = std::find_if(std::begin(candidates), std::end(candidates),
                                       [&](const PlacedText& candidate) {
          const Box box = candidate.box();
          return box.inside(area) && std::none_of(taken.begin(), taken.end(), [&](const Box& other) {
                   return box.overlaps(other);
                 });
        });
        if (free == std::end(candidates)) {
          ++dropped_;
          continue;
        }
        taken.push_back(free->box());
        panel.texts.push_back(*free);
      }
    }
  }

  void place_notes(double top) {
    const double font = kNoteScale * font_;
    for (std::size_t i = 0; i < note_lines_.size(); ++i) {
      add(layout_.texts, note_lines_[i], pad_,
          top - (0.65 + kNoteLine * static_cast<double>(i)) * font, Anchor::kLeft, font);
    }
  }

  const Chart& chart_;
  const PageStyle& style_;
  const double font_;
  const double pad_;
  std::vector<std::string> note_lines_;
  FigureLayout layout_;
  std::size_t dropped_ = 0;
};

}  // namespace

PageStyle page_style(FigureWidth width, std::optional<ImageSize> size) {
  constexpr double kPointsPerPixel = 72.0 / 96.0;
  switch (width) {
    case FigureWidth::kColumn:
      return {8.5 * kCentimetre, std::nullopt, 7.0, 0.42, 300.0};
    case FigureWidth::kPage:
      return {17.0 * kCentimetre, std::nullopt, 8.0, 0.3, 300.0};
    case FigureWidth::kScreen:
      break;
  }
  PageStyle style{1000 * kPointsPerPixel, std::nullopt, 10.0, 0.28, 96.0};
  if (size) {
    style.width = size->width * kPointsPerPixel;
    style.height = size->height * kPointsPerPixel;
  }
  return style;
}

double text_width(std::string_view text, double font) {
  return static_cast<double>(characters(text)) * kCharWidth * font;
}

std::string shortened(const std::string& text, double font, double width) {
  if (text_width(text, font) <= width) return text;
  std::string cut = text;
  while (!cut.empty() && text_width(cut, font) + kCharWidth * font > width) {
    do {
      cut.pop_back();
    } while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80);
    if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0xC0) cut.pop_back();
  }
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut + std::string(kEllipsis);
}

bool Box::overlaps(const Box& other) const {
  return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
}

bool Box::inside(const Box& other) const {
  return left >= other.left && right <= other.right && bottom >= other.bottom &&
         top <= other.top;
}

Box PlacedText::box() const {
  const double length = text_width(text, font);
  const double half_height = kTextHeight * font / 2;
  if (vertical) return {x - half_height, y - length / 2, x + half_height, y + length / 2};
  const double left = anchor == Anchor::kLeft     ? x
                      : anchor == Anchor::kCentre ? x - length / 2
                                                  : x - length;
  return {left, y - half_height, left + length, y + half_height};
}

const std::string& FigureLayout::colour_of(const std::string& series) const {
  for (const auto& [name, colour] : colours) {
    if (name == series) return colour;
  }
  throw ChartError("the layout has no colour for the series " + series);
}

FigureLayout lay_out(const Chart& chart, const PageStyle& style) {
  std::vector<std::string> notes = chart.notes;
  // A dropped label adds a note, and the note's line takes room from the
  // panels when the height is given; a few rounds settle it.
  for (int round = 0;; ++round) {
    Arranger arranger(chart, style, notes);
    FigureLayout layout = arranger.arrange();
    std::vector<std::string> wanted = chart.notes;
    if (arranger.dropped() > 0) {
      wanted.push_back("Left out where they would overlap: " + std::to_string(arranger.dropped()) +
                       (arranger.dropped() == 1 ? " label" : " labels") + " beside the points.");
    }
    if (wanted == notes || round == 3) return layout;
    notes = std::move(wanted);
  }
}

}  // namespace tavio::chart
