// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/figure_layout.h"

#include <gtest/gtest.h>

#include "chart/chart_error.h"

namespace tavio::chart {
namespace {

// Every text of a layout with the panel it belongs to (-1 for the figure's).
std::vector<std::pair<int, PlacedText>> all_texts(const FigureLayout& layout) {
  std::vector<std::pair<int, PlacedText>> texts;
  for (const PlacedText& text : layout.texts) texts.emplace_back(-1, text);
  for (std::size_t i = 0; i < layout.panels.size(); ++i) {
    for (const PlacedText& text : layout.panels[i].texts) texts.emplace_back(int(i), text);
  }
  return texts;
}

// The tic labels' boxes as gnuplot places them: y labels right-aligned 0.7
// font sizes left of the axis, x labels centred 1.5 font sizes below it.
std::vector<Box> tic_boxes(const FigureLayout& layout) {
  std::vector<Box> boxes;
  const double font = layout.style.font;
  for (const PanelLayout& panel : layout.panels) {
    const Box& plot = panel.plot;
    for (const Tic& tic : panel.y_tics) {
      const double y = plot.bottom + (tic.value - panel.y_low) / (panel.y_high - panel.y_low) *
                                         (plot.top - plot.bottom);
      boxes.push_back(
          PlacedText{tic.label, plot.left - 0.7 * font, y, Anchor::kRight, font}.box());
    }
    for (const Tic& tic : panel.x_tics) {
      const double x = plot.left + (tic.value - panel.x_low) / (panel.x_high - panel.x_low) *
                                       (plot.right - plot.left);
      boxes.push_back(
          PlacedText{tic.label, x, plot.bottom - 1.5 * font, Anchor::kCentre, font}.box());
    }
  }
  return boxes;
}

ChartPoint point(double x, double mean, double plots) {
  ChartPoint result;
  result.x = x;
  result.mean = mean;
  result.half_width = 0.05;
  result.min = mean - 0.1;
  result.max = mean + 0.1;
  result.plots_per_sample = plots;
  return result;
}

// Four series, every point labelled, the last series on the first one's
// points: more labels than fit; a long title and a long name in the key.
Chart crowded_chart() {
  Chart chart;
  chart.title = "A title far longer than any journal column could ever hold on one single line";
  chart.x_titles = {"OUTSIDE constraint distance (m)", "distance (m)"};
  ChartPanel panel{find_quantity("R"), axis_titles(find_quantity("R")), {}};
  for (int s = 0; s < 4; ++s) {
    ChartSeries series{"series " + std::to_string(s) + (s == 3 ? " with a very long name" : ""),
                       {}};
    for (int k = 1; k <= 6; ++k) {
      series.points.push_back(point(k * 100, 0.4 * (s % 3) + 0.01 * k, k + s));
    }
    panel.series.push_back(std::move(series));
  }
  chart.panels = {panel, panel};
  chart.panels[1].quantity = find_quantity("MI-P05");
  chart.panels[1].y_titles = axis_titles(chart.panels[1].quantity);
  chart.notes = {"Left out, RUNS 0: OUTSIDE 1600 (line 7)."};
  return chart;
}

TEST(FigureLayoutTest, NoTwoTextsOverlapAndLabelsThatFitNowhereAreCounted) {
  const Chart chart = crowded_chart();
  for (const FigureWidth width : {FigureWidth::kColumn, FigureWidth::kPage, FigureWidth::kScreen}) {
    SCOPED_TRACE(static_cast<int>(width));
    const FigureLayout layout = lay_out(chart, page_style(width, std::nullopt));
    const std::vector<std::pair<int, PlacedText>> texts = all_texts(layout);
    const std::vector<Box> tics = tic_boxes(layout);
    const Box page{0, 0, layout.style.width, layout.height};
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const Box box = texts[i].second.box();
      EXPECT_TRUE(box.inside(page)) << texts[i].second.text;
      for (std::size_t k = i + 1; k < texts.size(); ++k) {
        EXPECT_FALSE(box.overlaps(texts[k].second.box()))
            << texts[i].second.text << " / " << texts[k].second.text;
      }
      for (const Box& tic : tics) EXPECT_FALSE(box.overlaps(tic)) << texts[i].second.text;
    }
    if (width == FigureWidth::kColumn) {
      ASSERT_EQ(layout.notes.size(), 2u);
      EXPECT_TRUE(layout.notes[1].starts_with("Left out where they would overlap: "))
          << layout.notes[1];
    }
    // The labels that were placed lie inside their plot areas.
    std::size_t labels = 0;
    for (const auto& [panel, text] : texts) {
      if (panel < 0 || text.text.find("plots") == std::string::npos) continue;
      ++labels;
      EXPECT_TRUE(text.box().inside(layout.panels[panel].plot)) << text.text;
    }
    EXPECT_GT(labels, 10u);
  }
}

TEST(FigureLayoutTest, TitlesTakeTheFullestFormThatFitsOrAreShortened) {
  const FigureLayout column = lay_out(crowded_chart(), page_style(FigureWidth::kColumn, {}));
  const std::string& title = column.texts.front().text;
  EXPECT_TRUE(title.starts_with("A title far longer")) << title;
  EXPECT_TRUE(title.ends_with("\xE2\x80\xA6")) << title;
  EXPECT_LE(text_width(title, column.texts.front().font), column.style.width);
  EXPECT_EQ(column.panels[0].texts.front().text, "correlation R");
  EXPECT_TRUE(column.panels[0].texts.front().vertical);
  EXPECT_EQ(column.panels[1].texts.front().text, "share with p < 0.05");

  const FigureLayout page = lay_out(crowded_chart(), page_style(FigureWidth::kPage, {}));
  const auto x_title = std::find_if(page.texts.begin(), page.texts.end(), [](const auto& text) {
    return text.text == "OUTSIDE constraint distance (m)";
  });
  EXPECT_NE(x_title, page.texts.end());
}

// x labels stand at least a font size apart, y labels two font sizes.
TEST(FigureLayoutTest, TicsAreRoundValuesSpacedByTheirLabels) {
  const FigureLayout layout = lay_out(crowded_chart(), page_style(FigureWidth::kColumn, {}));
  const PanelLayout& panel = layout.panels[0];
  const double font = layout.style.font;
  ASSERT_GE(panel.x_tics.size(), 3u);
  const double step = panel.x_tics[1].value - panel.x_tics[0].value;
  const double spacing = step / (panel.x_high - panel.x_low) * (panel.plot.right - panel.plot.left);
  for (std::size_t i = 0; i < panel.x_tics.size(); ++i) {
    EXPECT_GE(panel.x_tics[i].value, panel.x_low);
    EXPECT_LE(panel.x_tics[i].value, panel.x_high);
    EXPECT_GE(spacing, text_width(panel.x_tics[i].label, font) + font);
  }
  ASSERT_GE(panel.y_tics.size(), 2u);
  const double y_spacing = (panel.y_tics[1].value - panel.y_tics[0].value) /
                           (panel.y_high - panel.y_low) * (panel.plot.top - panel.plot.bottom);
  EXPECT_GE(y_spacing, 2 * font);
  EXPECT_EQ(panel.x_tics[0].label, std::to_string(static_cast<int>(panel.x_tics[0].value)));
  for (const Tic& tic : panel.y_tics) EXPECT_EQ(tic.label.find("000000"), std::string::npos);
}

TEST(FigureLayoutTest, FigureWidthsAreAJournalsColumnAndPage) {
  EXPECT_NEAR(page_style(FigureWidth::kColumn, {}).width, 8.5 / 2.54 * 72, 1e-9);
  EXPECT_NEAR(page_style(FigureWidth::kPage, {}).width, 17 / 2.54 * 72, 1e-9);
  EXPECT_EQ(page_style(FigureWidth::kColumn, {}).font, 7.0);
  EXPECT_EQ(page_style(FigureWidth::kColumn, {}).dots_per_inch, 300.0);
  const PageStyle screen = page_style(FigureWidth::kScreen, ImageSize{800, 600});
  EXPECT_EQ(screen.width, 600.0);  // points of a 96 dpi screen
  EXPECT_EQ(screen.height, 450.0);
}

TEST(FigureLayoutTest, AGivenSizeTooSmallForThePanelsIsRefused) {
  const Chart chart = crowded_chart();
  EXPECT_THROW(lay_out(chart, page_style(FigureWidth::kScreen, ImageSize{1000, 200})),
               UsageError);
  EXPECT_THROW(lay_out(chart, page_style(FigureWidth::kScreen, ImageSize{150, 2000})),
               UsageError);
  EXPECT_NO_THROW(lay_out(chart, page_style(FigureWidth::kScreen, ImageSize{640, 1100})));
}

TEST(FigureLayoutTest, ShortenedTextsEndInAnEllipsisAndKeepWholeCharacters) {
  EXPECT_EQ(shortened("short", 10, 100), "short");
  const std::string cut = shortened("caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9", 10, 40);
  EXPECT_TRUE(cut.ends_with("\xE2\x80\xA6")) << cut;
  EXPECT_LE(text_width(cut, 10), 40);
  EXPECT_EQ(cut.find("\xC3\xE2"), std::string::npos);  // no half character
}

}  // namespace
}  // namespace tavio::chart
