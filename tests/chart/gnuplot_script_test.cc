// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/gnuplot_script.h"

#include <gtest/gtest.h>

#include "chart/chart_error.h"

namespace tavio::chart {
namespace {

TEST(GnuplotQuoteTest, OutsideTextCannotLeaveItsSingleQuotedString) {
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"RESULTS_aggr.csv", "'RESULTS_aggr.csv'"},
      {"x`touch PWNED`.csv", "'x`touch PWNED`.csv'"},  // no expansion in single quotes
      {"a'.system('id').'b", "'a''.system(''id'').''b'"},
      {"one\nsystem('id')\r\t", "'one?system(''id'')?" "?'"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "'caf\xC3\xA9 \xE2\x82\xAC'"},
      {"bad \xC3 \xFF \xE0\x80\x80 \xED\xA0\x80 end", "'bad ? ? ??? ??? end'"},
      {"\x7F@macro", "'?@macro'"},
  };
  for (const auto& [text, quoted] : cases) {
    EXPECT_EQ(gnuplot_quote(text), quoted) << text;
  }
}

ChartPoint point(double x, std::optional<double> mean, std::optional<double> half_width,
                 std::optional<double> min, std::optional<double> max) {
  ChartPoint result;
  result.x = x;
  result.mean = mean;
  result.half_width = half_width;
  result.min = min;
  result.max = max;
  return result;
}

class GnuplotJobTest : public ::testing::Test {
 protected:
  GnuplotJobTest() {
    ChartSeries outside{"OUTSIDE",
                        {point(100, 0.5, 0.1, 0.2, 0.9), point(200, 0.4, std::nullopt, 0.1, 0.8)}};
    ChartSeries inside{"INSIDE", {point(50, std::nullopt, std::nullopt, std::nullopt, 0.7)}};
    chart_.title = "Aggregated results of a'b.csv";
    chart_.x_titles = {"constraint distance (m)"};
    chart_.panels.push_back({find_quantity("R"), {"correlation R"}, {outside, inside}});
    chart_.panels.push_back({find_quantity("F"), {"F value"}, {}});
    chart_.notes = {"Left out, RUNS 0: OUTSIDE 1600 (line 7)."};
  }

  GnuplotJob job(ImageFormat format, FigureWidth width = FigureWidth::kScreen,
                 std::optional<ImageSize> size = std::nullopt) const {
    return make_gnuplot_job(chart_, lay_out(chart_, page_style(width, size)), format);
  }

  Chart chart_;
};

TEST_F(GnuplotJobTest, DataBlocksHoldOnlyTheValuesThatExist) {
  const GnuplotJob png = job(ImageFormat::kPng);
  EXPECT_EQ(png.data,
            "# OUTSIDE MEAN KON\n100 0.5 0.10000000000000001\n200 0.40000000000000002 NaN\n\n\n"
            "# OUTSIDE MIN MAX\n100 0.20000000000000001 0.90000000000000002\n"
            "200 0.10000000000000001 0.80000000000000004\n\n\n"
            "# INSIDE MIN MAX\n50 NaN 0.69999999999999996\n\n\n");
  EXPECT_NE(png.script.find("index 2 using 1:3 with points"), std::string::npos);
  EXPECT_EQ(png.script.find("index 3"), std::string::npos);
  EXPECT_NE(png.script.find("'no valid values'"), std::string::npos);  // the empty F panel
}

// A constraint without a mean between two with one (a summary of nothing,
// INVALID in the file) breaks the line: gnuplot draws no line through an
// undefined point.
TEST_F(GnuplotJobTest, AMissingMeanIsAGapInTheLine) {
  std::vector<ChartPoint>& points = chart_.panels[0].series[0].points;
  points.insert(points.begin() + 1,
                point(150, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
  const std::string data = job(ImageFormat::kPng).data;
  EXPECT_TRUE(data.starts_with("# OUTSIDE MEAN KON\n100 0.5 0.10000000000000001\n150 NaN NaN\n"
                               "200 0.40000000000000002 NaN\n\n"))
      << data;
}

TEST_F(GnuplotJobTest, AnnotationsAreLabelsBesideTheMeansThatHaveThem) {
  std::vector<ChartPoint>& points = chart_.panels[0].series[0].points;
  points[0].plots_per_sample = 3.456;
  points[0].buffer_radius = 250;
  points[1].buffer_radius = 1000;
  chart_.panels[0].series[1].points[0].plots_per_sample = 9;  // no mean, so no label
  chart_.panels[0].series[0].name = "a\nlabel";

  const GnuplotJob png = job(ImageFormat::kPng);

  EXPECT_NE(png.script.find("'3.46 plots, buffer 250' at screen"), std::string::npos);
  EXPECT_NE(png.script.find("'buffer 1000' at screen"), std::string::npos);
  EXPECT_EQ(png.script.find("9 plots"), std::string::npos);
  EXPECT_NE(png.data.find("# a?label MEAN KON\n"), std::string::npos);
  EXPECT_NE(png.script.find("'a?label' at screen"), std::string::npos);  // the key
}

TEST_F(GnuplotJobTest, ScriptNamesOnlyItsOwnFilesAndQuotesEveryText) {
  const GnuplotJob svg = job(ImageFormat::kSvg, FigureWidth::kScreen, ImageSize{800, 700});
  EXPECT_EQ(svg.script.rfind("set terminal svg size 800,700 ", 0), 0u);
  EXPECT_NE(svg.script.find("set output 'chart.svg'\n"), std::string::npos);
  EXPECT_NE(svg.script.find("'Aggregated results of a''b.csv' at screen"), std::string::npos);
  EXPECT_NE(svg.script.find("'Left out, RUNS 0: OUTSIDE 1600 (line 7).' at screen"),
            std::string::npos);
  EXPECT_NE(svg.script.find("'correlation R' at screen"), std::string::npos);
  EXPECT_NE(svg.script.find("'constraint distance (m)' at screen"), std::string::npos);
  EXPECT_EQ(svg.script.find('`'), std::string::npos);
  EXPECT_EQ(svg.script.find('"'), std::string::npos);
}

TEST_F(GnuplotJobTest, EachFormatHasItsTerminalAndTheFigureWidthsTheirSizes) {
  EXPECT_EQ(job(ImageFormat::kPng).script.rfind("set terminal pngcairo size 1000,", 0), 0u);
  // 8.5 cm at 300 dpi, 7-point text drawn at 300 dpi; 17 cm as PDF.
  const GnuplotJob column = job(ImageFormat::kPng, FigureWidth::kColumn);
  EXPECT_EQ(column.script.rfind("set terminal pngcairo size 1004,", 0), 0u) << column.script;
  EXPECT_NE(column.script.find(" font 'sans,21.88' "), std::string::npos);
  EXPECT_EQ(job(ImageFormat::kPdf, FigureWidth::kPage).script.rfind(
                "set terminal pdfcairo size 6.6929in,", 0),
            0u);
  EXPECT_NE(job(ImageFormat::kPdf).script.find("set output 'chart.pdf'\n"), std::string::npos);
}

}  // namespace
}  // namespace tavio::chart
