// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_tool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml2.h>

#include <algorithm>
#include <sstream>

#include "chart/chart_test_support.h"

namespace tavio::chart {
namespace {

using testing::ScratchDirectory;

#define SKIP_WITHOUT_GNUPLOT()                                              \
  if (!testing::gnuplot_available()) {                                      \
    GTEST_SKIP() << "gnuplot is not installed (apt-get install gnuplot-nox)"; \
  }

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

ToolRun run_tool(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = run_chart_tool(arguments, out, err);
  return {status, out.str(), err.str()};
}

// Texts of every <text> element of an SVG, with their nested spans.
void collect_texts(const tinyxml2::XMLElement* element, std::vector<std::string>& texts) {
  for (; element != nullptr; element = element->NextSiblingElement()) {
    if (std::string(element->Name()) == "text") {
      std::string text;
      for (const tinyxml2::XMLNode* node = element->FirstChild(); node; node = node->NextSibling()) {
        if (node->ToText()) text += node->Value();
      }
      texts.push_back(text);
    }
    collect_texts(element->FirstChildElement(), texts);
  }
}

std::size_t count(const std::vector<std::string>& texts, const std::string& wanted) {
  return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), wanted));
}

TEST(ChartToolTest, PngHasTheRequestedSize) {
  SKIP_WITHOUT_GNUPLOT();
  const ScratchDirectory scratch;
  const std::filesystem::path png = scratch.path() / "chart.png";

  const ToolRun run = run_tool({testing::example_file().string(), "-o", png.string(), "R", "RR",
                                "F", "--size", "640x1100"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(testing::png_size(png), std::make_pair(640u, 1100u));
  EXPECT_EQ(run.out, "tavio-chart: wrote " + png.string() +
                         " (3 panels)\n  Left out, RUNS 0: OUTSIDE 1600 (line 7).\n");
  EXPECT_EQ(run.err, "");
}

TEST(ChartToolTest, SvgParsesWithOnePanelPerQuantityAndNotesOnWhatWasLeftOut) {
  SKIP_WITHOUT_GNUPLOT();
  const ScratchDirectory scratch;
  testing::AggregatedFile file;
  file.row("OUTSIDE", "100", 20);
  file.row("OUTSIDE", "200", 0);
  const std::size_t row = file.row("INSIDE", "300", 20);
  file.set(row, "RR-KON", "INVALID");
  testing::write_file(scratch.path() / "small_aggr.csv", file.text());
  const std::filesystem::path svg = scratch.path() / "chart.svg";

  const ToolRun run =
      run_tool({(scratch.path() / "small_aggr.csv").string(), "rr", "PLT", "R", "-o", svg.string()});

  ASSERT_EQ(run.status, 0) << run.err;
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.LoadFile(svg.c_str()), tinyxml2::XML_SUCCESS) << document.ErrorStr();
  const tinyxml2::XMLElement* root = document.RootElement();
  ASSERT_STREQ(root->Name(), "svg");
  EXPECT_STREQ(root->Attribute("width"), "1000");
  std::vector<std::string> texts;
  collect_texts(root, texts);
  EXPECT_EQ(count(texts, "Aggregated results of small_aggr.csv"), 1u);
  // A y title per panel, in the fullest form that fits the panel's height.
  EXPECT_EQ(count(texts, "R-square (mean, 95% interval)"), 1u);
  EXPECT_EQ(count(texts, "plots per sample"), 1u);
  EXPECT_EQ(count(texts, "correlation R"), 1u);
  // One distance axis title under the panels, without a unit when there is
  // no run record, and one key for the whole figure.
  EXPECT_EQ(count(texts, "constraint distance"), 1u);
  EXPECT_EQ(count(texts, "OUTSIDE"), 1u);
  EXPECT_EQ(count(texts, "INSIDE"), 1u);
  EXPECT_EQ(count(texts, "95% interval"), 1u);
  EXPECT_EQ(count(texts, "Left out, RUNS 0: OUTSIDE 200 (line 3)."), 1u);
  EXPECT_EQ(count(texts, "Left out, INVALID values: RR-KON at INSIDE 300 (line 4)."), 1u);
}

// Texts of the SVG drawn from files, each a name and its content, with the
// given further arguments; "" when the tool failed.
std::vector<std::string> svg_texts(const ScratchDirectory& scratch,
                                   const std::vector<std::pair<std::string, std::string>>& files,
                                   std::vector<std::string> arguments) {
  for (const auto& [name, text] : files) {
    testing::write_file(scratch.path() / name, text);
    arguments.push_back((scratch.path() / name).string());
  }
  const std::filesystem::path svg = scratch.path() / "chart.svg";
  arguments.insert(arguments.end(), {"-o", svg.string()});
  const ToolRun run = run_tool(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  tinyxml2::XMLDocument document;
  EXPECT_EQ(document.LoadFile(svg.c_str()), tinyxml2::XML_SUCCESS) << document.ErrorStr();
  std::vector<std::string> texts;
  if (document.RootElement() != nullptr) collect_texts(document.RootElement(), texts);
  return texts;
}

std::size_t count_starting(const std::vector<std::string>& texts, const std::string& start) {
  return static_cast<std::size_t>(std::count_if(
      texts.begin(), texts.end(), [&](const std::string& text) { return text.starts_with(start); }));
}

class SeveralFilesTest : public ::testing::Test {
 protected:
  SeveralFilesTest() {
    outside_.row("OUTSIDE", "100", 20);
    outside_.row("OUTSIDE", "200", 20);
    outside_.set(0, "PLT-MEAN", "3.25");
    outside_.set(1, "PLT-MEAN", "7.5");
    inside_.row("INSIDE", "100", 20);
    inside_.set(0, "PLT-MEAN", "12");
  }

  testing::AggregatedFile outside_, inside_;
};

TEST_F(SeveralFilesTest, EachFileIsASeriesNamedByItsBaseNameOrItsLabel) {
  SKIP_WITHOUT_GNUPLOT();
  const ScratchDirectory scratch;
  const std::vector<std::pair<std::string, std::string>> files = {
      {"far_aggr.csv", outside_.text()}, {"near_aggr.csv", inside_.text()}};

  const std::vector<std::string> named = svg_texts(scratch, files, {"R"});
  EXPECT_EQ(count(named, "Aggregated results of far_aggr.csv, near_aggr.csv"), 1u);
  EXPECT_EQ(count(named, "far: OUTSIDE"), 1u);
  EXPECT_EQ(count(named, "near: INSIDE"), 1u);
  EXPECT_EQ(count_starting(named, "3.25 plots"), 0u);  // only on request

  const std::vector<std::string> labelled =
      svg_texts(scratch, files, {"R", "RR", "--label", "OUTSIDE run", "--label=INSIDE run"});
  EXPECT_EQ(count(labelled, "OUTSIDE run: OUTSIDE"), 1u);  // in the one key
  EXPECT_EQ(count(labelled, "INSIDE run: INSIDE"), 1u);
  EXPECT_EQ(count(labelled, "far: OUTSIDE"), 0u);
}

TEST_F(SeveralFilesTest, PlotsPerSampleStandBesideEveryMeanOfEveryPanel) {
  SKIP_WITHOUT_GNUPLOT();
  const ScratchDirectory scratch;
  const std::vector<std::string> texts = svg_texts(
      scratch, {{"far_aggr.csv", outside_.text()}, {"near_aggr.csv", inside_.text()}},
      {"R", "F", "--plots-per-sample"});
  for (const char* label : {"3.25 plots", "7.5 plots", "12 plots"}) {
    EXPECT_EQ(count(texts, label), 2u) << label;
  }
}

TEST_F(SeveralFilesTest, TheRunRecordBesideAFileGivesEachPointItsBufferRadius) {
  SKIP_WITHOUT_GNUPLOT();
  const ScratchDirectory scratch;
  testing::write_file(scratch.path() / "far_run.json",
                      R"({"constraints": [{"distance": 100, "sample_type": "OUTSIDE",)"
                      R"( "buffer_index": 0, "buffer_radius": 150},)"
                      R"( {"distance": 200, "sample_type": "OUTSIDE", "buffer_radius": 250}]})");
  testing::write_file(scratch.path() / "near_run.json", "not JSON");
  const std::vector<std::string> texts = svg_texts(
      scratch, {{"far_aggr.csv", outside_.text()}, {"near_aggr.csv", inside_.text()}},
      {"R", "--plots-per-sample"});
  EXPECT_EQ(count(texts, "3.25 plots, buffer 150"), 1u);
  EXPECT_EQ(count(texts, "7.5 plots, buffer 250"), 1u);
  EXPECT_EQ(count(texts, "12 plots"), 1u);
  EXPECT_EQ(count_starting(texts, (scratch.path() / "near_run.json").string() +
                                      " is not a run record the chart can read"),
            1u);
}

TEST(ChartToolTest, TitlesAreTheGivenOnesAndAnEmptyTitleDrawsNone) {
  SKIP_WITHOUT_GNUPLOT();
  const ScratchDirectory scratch;
  const std::string example = testing::example_file().string();
  const std::vector<std::string> given =
      svg_texts(scratch, {}, {example, "R", "F", "--title", "Spruce plots", "--xlabel",
                              "distance (km)", "--ylabel", "r", "--ylabel=F of the fit"});
  for (const char* title : {"Spruce plots", "distance (km)", "r", "F of the fit"}) {
    EXPECT_EQ(count(given, title), 1u) << title;
  }
  EXPECT_EQ(count_starting(given, "Aggregated results of"), 0u);
  const std::vector<std::string> untitled = svg_texts(scratch, {}, {example, "--title="});
  EXPECT_EQ(count_starting(untitled, "Aggregated results of"), 0u);
  EXPECT_EQ(count(untitled, "OUTSIDE"), 1u);
}

TEST(ChartToolTest, EveryColumnOfTheFileIsDrawable) {
  SKIP_WITHOUT_GNUPLOT();
  const ScratchDirectory scratch;
  testing::AggregatedFile file(true);
  file.add_column("SE_BEST_100", "0.25");
  file.add_column("SE_BEST_250", "0.75");
  file.row("OUTSIDE", "100", 20);
  file.row("OUTSIDE", "200", 20);
  const std::vector<std::string> texts =
      svg_texts(scratch, {{"scale_aggr.csv", file.text()}},
                {"mi-p05", "SE_BEST_250", "RUNS", "R-VAR", "--size", "1000x2400"});
  // Each y title in the fullest form that fits.
  for (const char* title : {"share of samples with Moran's p < 0.05 (MI-P05)",
                            "how often radius 250 was best (SE_BEST_250)",
                            "samples with a regression (RUNS)", "variance of correlation R (R-VAR)"}) {
    EXPECT_EQ(count(texts, title), 1u) << title;
  }
}

TEST(ChartToolTest, PdfIsDrawnByTheCairoTerminal) {
  SKIP_WITHOUT_GNUPLOT();
  const ScratchDirectory scratch;
  const std::filesystem::path pdf = scratch.path() / "chart.pdf";
  const ToolRun run = run_tool({testing::example_file().string(), "-o", pdf.string(), "--figure",
                                "page"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(testing::read_file(pdf).substr(0, 5), "%PDF-");
}

TEST(ChartToolTest, FileNamesWithCommandsRunNothing) {
  SKIP_WITHOUT_GNUPLOT();
  // gnuplot runs in a private directory under TMPDIR, here the scratch
  // directory, so "cd .." would put PWNED beside the input.
  const std::string names[] = {
      "x`touch PWNED`.csv",
      "x`cd ..;touch PWNED`.csv",
      "x'.system('cd ..;touch PWNED').'.csv",
      "x\nsystem('cd ..;touch PWNED')\n.csv",
      "x\"`cd ..;touch PWNED`\".csv",
      "x$(cd ..;touch PWNED);@x.csv",
  };
  const std::string example = testing::read_file(testing::example_file());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const ScratchDirectory scratch;
    testing::write_file(scratch.path() / name, example);

    const testing::ProcessResult run = testing::run_chart_binary(
        {"-o", "out.svg", "--", name}, scratch.path(), {{"TMPDIR", scratch.path().string()}});

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"out.svg", name}));
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile((scratch.path() / "out.svg").c_str()), tinyxml2::XML_SUCCESS);
    std::vector<std::string> texts;
    collect_texts(document.RootElement(), texts);
    std::string shown = name;
    std::replace(shown.begin(), shown.end(), '\n', '?');
    EXPECT_EQ(count(texts, "Aggregated results of " + shown), 1u);
  }
}

struct Failure {
  const char* what;
  std::vector<std::string> arguments;
  int status;
  std::string message;  // expected part of stderr
};

TEST(ChartToolTest, ErrorsExplainThemselvesAndSetTheExitStatus) {
  const ScratchDirectory scratch;
  testing::write_file(scratch.path() / "empty_aggr.csv", "");
  // An aggregated file named like an image, and a link to it.
  testing::write_file(scratch.path() / "chart.svg", testing::read_file(testing::example_file()));
  std::filesystem::create_symlink("chart.svg", scratch.path() / "link.png");
  testing::write_file(scratch.path() / "RESULTS_raw.csv",
                      "RUN,DUPLIC,UNIQUE,CONSTR,S_TYPE,C_VALUE,C_MULTIP,C_MVALUE,M,B,#PLOTS,"
                      "SST,SSR,SSE,MSE,F,R-SQUARE,R,P_1,\n");
  const std::string example = testing::example_file().string();
  const Failure failures[] = {
      {"empty file", {"empty_aggr.csv", "-o", "c.png"}, 1,
       "tavio-chart: empty_aggr.csv is empty\n"},
      {"raw file", {"RESULTS_raw.csv", "-o", "c.png"}, 1,
       "RESULTS_raw.csv is not an aggregated result file"},
      {"missing file", {"none_aggr.csv", "-o", "c.png"}, 1,
       "cannot open none_aggr.csv: No such file or directory"},
      {"directory", {".", "-o", "c.png"}, 1, "is a directory"},
      {"unknown quantity", {example, "R", "RSQ", "-o", "c.png"}, 1,
       "cannot open RSQ: No such file or directory; nor is it a known quantity: PLT (plots "
       "per sample), SST"},
      {"labels not one per file", {example, example, "--label", "a", "-o", "c.png"}, 2,
       "2 file(s) but 1 label(s): give one --label per file"},
      {"no arguments", {}, 2, "no aggregated result file given\nusage: tavio-chart"},
      {"no output", {example}, 2, "no output file given"},
      {"output without value", {example, "-o"}, 2, "option -o needs a value"},
      {"wrong extension", {example, "-o", "c.jpg"}, 2, "must end in .png, .svg or .pdf: c.jpg"},
      {"output is the input", {"chart.svg", "-o", "./chart.svg"}, 2,
       "the output ./chart.svg is the input chart.svg; choose another output file"},
      {"output is a link to the input", {"chart.svg", "-o", "link.png"}, 2,
       "the output link.png is the input chart.svg"},
      {"bad figure width", {example, "-o", "c.png", "--figure", "half"}, 2,
       "the figure width must be column (8.5 cm) or page (17 cm): half"},
      {"figure width and size", {example, "-o", "c.png", "--figure=page", "--size", "80x80"}, 2,
       "give either --figure or --size"},
      {"y titles not one per panel", {example, "R", "MI-P05", "-o", "c.png", "--ylabel", "R"}, 2,
       "2 panel(s) but 1 y axis title(s)"},
      {"a column the file lacks", {example, "MI-P05", "-o", "c.png"}, 1,
       "has no column MI-P05; a run with SpatialAutocorrelation/Enable yes writes it"},
      {"bad size", {example, "-o", "c.png", "--size", "800by600"}, 2,
       "WIDTHxHEIGHT in pixels"},
      {"size too small", {example, "-o", "c.png", "--size=800x100"}, 2,
       "size 800x100 is too small for 2 panel(s)"},
      {"unknown option", {example, "-o", "c.png", "--log"}, 2, "unknown option --log"},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.what);
    const testing::ProcessResult run =
        testing::run_chart_binary(failure.arguments, scratch.path());
    EXPECT_EQ(run.status, failure.status);
    EXPECT_NE(run.err.find(failure.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "c.png"));
  EXPECT_EQ(testing::read_file(scratch.path() / "chart.svg"),
            testing::read_file(testing::example_file()));
}

TEST(ChartToolTest, MissingOrFailingGnuplotIsReported) {
  const ScratchDirectory scratch;
  const std::filesystem::path empty = scratch.path() / "empty";
  const std::filesystem::path failing = scratch.path() / "failing";
  std::filesystem::create_directories(empty);
  std::filesystem::create_directories(failing);
  testing::write_file(failing / "gnuplot", "#!/bin/sh\necho 'line 3: broken' >&2\nexit 3\n");
  ::chmod((failing / "gnuplot").c_str(), 0755);
  const std::vector<std::string> arguments = {testing::example_file().string(), "-o", "c.png"};

  const testing::ProcessResult missing =
      testing::run_chart_binary(arguments, scratch.path(), {{"PATH", empty.string()}});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "tavio-chart: gnuplot was not found; install it with: apt-get install gnuplot-nox\n");

  const testing::ProcessResult failed = testing::run_chart_binary(
      arguments, scratch.path(), {{"PATH", failing.string()}, {"TMPDIR", scratch.path().string()}});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "tavio-chart: gnuplot failed with exit status 3:\nline 3: broken\n");
  EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"empty", "failing"}));
}

TEST(ChartToolTest, HelpPrintsTheUsage) {
  const ScratchDirectory scratch;
  for (const char* option : {"--help", "-h"}) {
    const testing::ProcessResult run = testing::run_chart_binary({option}, scratch.path());
    EXPECT_EQ(run.status, 0) << option;
    EXPECT_TRUE(run.out.starts_with("usage: tavio-chart RESULTS_aggr.csv... [QUANTITY|COLUMN...]"))
        << option << "\n" << run.out;
    for (const char* named : {"MI (Moran's I", "MI-P05", "SE_BEST_250", "--figure", ".pdf"}) {
      EXPECT_NE(run.out.find(named), std::string::npos) << named;
    }
    EXPECT_EQ(run.err, "") << option;
  }
}

}  // namespace
}  // namespace tavio::chart
