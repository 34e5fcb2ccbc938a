// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the chart tests: scratch directories, aggregated files built
// from the layout with chosen cells, running the tavio-chart binary with
// its own environment, and reading image sizes.
#ifndef TAVIO_TESTS_CHART_CHART_TEST_SUPPORT_H_
#define TAVIO_TESTS_CHART_CHART_TEST_SUPPORT_H_

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_directory.h"

namespace tavio::chart::testing {

using testing_support::ScratchDirectory;

void write_file(const std::filesystem::path& path, const std::string& text);
std::string read_file(const std::filesystem::path& path);

// An aggregated file with the layout's 54 columns, and the columns of the
// optional quantities (MI) when asked for. Every summary cell starts with a
// plausible number (MEAN 0.5, MIN 0.1, MAX 0.9, VAR 0.01, KON 0.02, SDE
// 0.01); set() replaces one cell by any text.
class AggregatedFile {
 public:
  explicit AggregatedFile(bool optional_quantities = false)
      : optional_quantities_(optional_quantities) {}
  // Adds a constraint row; returns its index (0 for the first row).
  std::size_t row(const std::string& sample_type, const std::string& distance, int runs,
                  const std::string& multiplier = "1");
  void set(std::size_t row, const std::string& column, const std::string& text);
  // Adds a column after the others, value in every row, those to come too.
  void add_column(const std::string& column, const std::string& value);
  std::string header() const;
  std::string text() const;

 private:
  std::vector<std::string> all_columns() const;

  bool optional_quantities_;
  std::vector<std::pair<std::string, std::string>> added_;  // column and value
  std::vector<std::map<std::string, std::string>> rows_;
};

// The example file shipped with the tests (OUTSIDE and INSIDE rows, one
// OUTSIDE row with RUNS 0).
std::filesystem::path example_file();

struct ProcessResult {
  int status = -1;  // exit status; -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Runs program (default: the built tavio-chart) with arguments in directory,
// standard input from /dev/null, its environment the test's with the given
// variables replaced.
ProcessResult run_chart_binary(const std::vector<std::string>& arguments,
                               const std::filesystem::path& directory,
                               const std::map<std::string, std::string>& environment = {},
                               const std::string& program = TAVIO_CHART_BINARY);

// Whether an executable gnuplot is on PATH.
bool gnuplot_available();

// A text of an SVG image as gnuplot writes it: a <text> inside a <g> whose
// transform places it ("translate(x,y)", maybe "rotate(270)"), with the
// font size and the anchor that the enclosing elements give.
struct SvgText {
  std::string text;
  double x = 0.0, y = 0.0;  // the anchor on the baseline, y growing downwards
  double font_size = 0.0;
  std::string anchor;       // start, middle or end
  bool vertical = false;    // rotated by a quarter turn, reading upwards
};

// Every text of an SVG file; empty when it does not parse.
std::vector<SvgText> svg_texts(const std::filesystem::path& svg);

// A text's box estimated from its font size and its length: 0.6 of the size
// per character, from 0.8 of the size above the baseline to 0.2 below.
struct TextBox {
  double left, top, right, bottom;  // y growing downwards
  bool overlaps(const TextBox& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};
TextBox estimated_box(const SvgText& text);

// Width and height from a PNG file's IHDR chunk; (0, 0) when it is no PNG.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::filesystem::path& path);

}  // namespace tavio::chart::testing

#endif  // TAVIO_TESTS_CHART_CHART_TEST_SUPPORT_H_
