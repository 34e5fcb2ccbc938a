// SPDX-License-Identifier: GPL-3.0-or-later
// The figure of the meuse example as its script draws it from two real runs
// of tavio: a journal column with a title, axis titles with the distance's
// unit, one key, and no two texts on top of each other, in the SVG, the PDF
// and the PNG beside it.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/chart_test_support.h"

namespace tavio::chart {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;
using testing::SvgText;

std::size_t count(const std::vector<SvgText>& texts, const std::string& wanted) {
  return static_cast<std::size_t>(std::count_if(
      texts.begin(), texts.end(), [&](const SvgText& text) { return text.text == wanted; }));
}

// The pairs of texts whose estimated boxes overlap, for the message.
std::vector<std::string> overlapping(const std::vector<SvgText>& texts) {
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t k = i + 1; k < texts.size(); ++k) {
      if (testing::estimated_box(texts[i]).overlaps(testing::estimated_box(texts[k]))) {
        pairs.push_back("'" + texts[i].text + "' and '" + texts[k].text + "'");
      }
    }
  }
  return pairs;
}

class MeuseFigureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::gnuplot_available()) {
      GTEST_SKIP() << "gnuplot is not installed (apt-get install gnuplot-nox)";
    }
    const fs::path script = fs::path(TAVIO_SOURCE_DIR) / "examples" / "meuse" / "make_figure.sh";
    const testing::ProcessResult run = testing::run_chart_binary(
        {script.string(), fs::path(TAVIO_CHART_BINARY).parent_path().string(),
         scratch_.path().string()},
        scratch_.path(), {}, "/bin/sh");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
  }

  ScratchDirectory scratch_;
};

TEST_F(MeuseFigureTest, TheColumnFigureHasItsTitlesOneKeyAndNoOverlappingTexts) {
  const std::vector<SvgText> texts = testing::svg_texts(scratch_.path() / "meuse.svg");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(count(texts, "Meuse survey: zinc and elevation"), 1u);
  // The distance in metres, from the run records; the y titles in the
  // fullest form that fits a column's panel.
  EXPECT_EQ(count(texts, "OUTSIDE constraint distance (m)"), 1u);
  EXPECT_EQ(count(texts, "correlation R"), 1u);
  EXPECT_EQ(count(texts, "Moran's I"), 1u);
  EXPECT_EQ(count(texts, "share with p < 0.05"), 1u);
  // One key: each file's series named once, by its label.
  EXPECT_EQ(count(texts, "zinc"), 1u);
  EXPECT_EQ(count(texts, "log10 zinc"), 1u);
  EXPECT_EQ(count(texts, "95% interval"), 1u);
  const std::vector<std::string> pairs = overlapping(texts);
  EXPECT_TRUE(pairs.empty()) << pairs.size() << " overlaps, the first " << pairs.front();
  // Every text lies on the page.
  const double width = 8.5 / 2.54 * 96;
  for (const SvgText& text : texts) {
    const testing::TextBox box = testing::estimated_box(text);
    EXPECT_GE(box.left, 0) << text.text;
    EXPECT_LE(box.right, width + 1) << text.text;
  }

  EXPECT_EQ(testing::read_file(scratch_.path() / "meuse.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(testing::png_size(scratch_.path() / "meuse.png").first, 1004u);  // 8.5 cm, 300 dpi
}

TEST_F(MeuseFigureTest, LabelsBesideThePointsNeverOverlapAnyText) {
  const testing::ProcessResult run = testing::run_chart_binary(
      {"zinc_aggr.csv", "log_zinc_aggr.csv", "R", "MI", "MI-P05", "PLT", "--plots-per-sample",
       "--label", "zinc", "--label", "log10 zinc", "--figure", "column", "-o", "labels.svg"},
      scratch_.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<SvgText> texts = testing::svg_texts(scratch_.path() / "labels.svg");
  EXPECT_GT(std::count_if(texts.begin(), texts.end(),
                          [](const SvgText& text) { return text.text.ends_with(" plots"); }),
            10);
  const std::vector<std::string> pairs = overlapping(texts);
  EXPECT_TRUE(pairs.empty()) << pairs.size() << " overlaps, the first " << pairs.front();
}

}  // namespace
}  // namespace tavio::chart
