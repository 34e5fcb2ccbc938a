// SPDX-License-Identifier: GPL-3.0-or-later
// Awkward input files as people write them by hand or export them from
// spreadsheets and GIS tools, run through the real program. A faulty file
// must end the run with exit status 1, one complete ERROR line that names
// the file (or the part of the data set it plays) and no result file. A
// file that is merely unusual in form (Windows line ends, a byte-order mark,
// very long lines, a huge commented configuration) must give exactly the
// results of the plain files, and so must values the data rules allow (a
// minus zero, a repeated Plot-Plot id) run normally.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tavio::e2e {
namespace {

namespace fs = std::filesystem;

enum class Kind { kPlotBuffer, kPlotPlot };

constexpr char kPlotPredictors[] = "A1;10;20;3.5\nA2;40;60;4.0\nA3;70;100;2.2\nA4;15;90;1.5\n";
constexpr char kPlotResponses[] = "B1;0;0;1.0\nB2;30;40;2.0\nB3;60;80;3.5\nB4;90;10;2.5\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kLongLine = 10'000'000;
constexpr std::size_t kHugeConfiguration = 50'000'000;

const std::vector<std::string> kResultFiles = {"out_raw.csv", "out_aggr.csv", "out_plots.csv"};

std::vector<std::string> data_files(Kind kind) {
  if (kind == Kind::kPlotPlot) return {"predictors.csv", "responses.csv"};
  return {"matrix.csv", "predictors.csv", "responses.csv"};
}

std::string configuration(Kind kind) {
  ConfigurationText text;
  if (kind == Kind::kPlotPlot) {
    text.type = "Plot-Plot";
    text.input_files =
        "<Predictor_Variables>predictors.csv</Predictor_Variables>"
        "<Response_Variables>responses.csv</Response_Variables>";
    text.distances = "<Value>20</Value><Value>50</Value>";
  }
  return text.text();
}

// The plain data set of the kind and its configuration, in `directory`.
void write_plain_set(const ScratchDirectory& directory, Kind kind) {
  directory.write("config.xml", configuration(kind));
  if (kind == Kind::kPlotBuffer) {
    write_three_plot_buffer_set(directory);
  } else {
    directory.write("predictors.csv", kPlotPredictors);
    directory.write("responses.csv", kPlotResponses);
  }
}

// Rewrites the file `name` of `directory` through `change`.
void edit(const ScratchDirectory& directory, const std::string& name,
          const std::function<std::string(std::string)>& change) {
  directory.write(name, change(directory.read(name)));
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

void replace_in(const ScratchDirectory& directory, const std::string& name, const std::string& from,
                const std::string& to) {
  edit(directory, name, [&](std::string text) { return replaced(std::move(text), from, to); });
}

std::string utf16le(const std::string& text) {
  std::string wide;
  for (const char c : text) wide += std::string{c, '\0'};
  return wide;
}

// The start of a spreadsheet saved in its own format (a zip archive) where a
// text export was meant.
std::string spreadsheet_bytes() {
  static constexpr char kZipHeader[] = "PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00";
  std::string bytes(kZipHeader, sizeof kZipHeader - 1);
  for (int i = 0; i < 2048; ++i) bytes += static_cast<char>((i * 151 + 7) % 256);
  return bytes;
}

// A configuration with a comment of `size` bytes (in lines of text) at the
// top and, for good measure, one inside the Constraints element.
std::string with_huge_comments(const std::string& text, std::size_t size) {
  const std::string line = "  field campaign notes: plots revisited, nothing to report here\n";
  std::string comment = "<!--\n";
  comment.reserve(size / 2 + line.size() + 8);
  while (comment.size() < size / 2) comment += line;
  comment += "-->";
  std::string result = replaced(text, "<Tavio>", "<Tavio>" + comment);
  return replaced(result, "<Constraints>", "<Constraints>" + comment);
}

struct AwkwardInput {
  std::string label;
  Kind kind;
  // Turns the plain data set of `kind` into the awkward one.
  std::function<void(const ScratchDirectory&)> make_awkward;
  // Empty: the run must give the plain set's results. Otherwise the pieces
  // the ERROR line of the exception must hold.
  std::vector<std::string> error;
  // A further console line that must come before it (the ERROR line of a
  // malformed field), or empty.
  std::string field_error = "";
  bool needs_non_root = false;
};

void PrintTo(const AwkwardInput& c, std::ostream* out) { *out << c.label; }

std::vector<AwkwardInput> awkward_inputs() {
  using D = const ScratchDirectory&;
  const auto crlf = [](std::string text) { return replaced(text, "\n", "\r\n"); };
  const auto bom = [](std::string text) { return std::string(kByteOrderMark) + text; };
  return {
      // Unusual in form, same numbers.
      {"windows_line_ends", Kind::kPlotBuffer,
       [=](D d) { for (const auto& f : data_files(Kind::kPlotBuffer)) edit(d, f, crlf); }, {}},
      {"windows_line_ends_plot_plot", Kind::kPlotPlot,
       [=](D d) { for (const auto& f : data_files(Kind::kPlotPlot)) edit(d, f, crlf); }, {}},
      // The response file's first id would otherwise carry the mark.
      {"byte_order_marks", Kind::kPlotBuffer,
       [=](D d) { for (const auto& f : data_files(Kind::kPlotBuffer)) edit(d, f, bom); }, {}},
      {"byte_order_marks_and_line_ends_plot_plot", Kind::kPlotPlot,
       [=](D d) {
         for (const auto& f : data_files(Kind::kPlotPlot)) {
           edit(d, f, [=](std::string t) { return bom(crlf(std::move(t))); });
         }
       },
       {}},
      // Separators that add no field, a header far beyond 999 characters and
      // a number written with ten million digits.
      {"lines_of_ten_megabytes", Kind::kPlotBuffer,
       [](D d) {
         const std::string blanks(kLongLine, ' ');
         replace_in(d, "matrix.csv", "P2;120.5;0;95", "P2;120.5;0;95" + blanks);
         replace_in(d, "predictors.csv", "ID;100;250;500", "ID" + blanks + ";100;250;500" + blanks);
         replace_in(d, "responses.csv", "P2;8.9", "P2;8.9" + std::string(kLongLine, '0'));
       },
       {}},
      {"configuration_of_fifty_megabytes", Kind::kPlotBuffer,
       [](D d) {
         edit(d, "config.xml",
              [](std::string t) { return with_huge_comments(t, kHugeConfiguration); });
       },
       {}},

      // Faulty files.
      {"empty_matrix", Kind::kPlotBuffer, [](D d) { d.write("matrix.csv", ""); },
       {"InputReader::create_plots_from_distance_matrix() the header of the distance matrix "
        "'matrix.csv' names no plot!"}},
      {"empty_response_file", Kind::kPlotBuffer, [](D d) { d.write("responses.csv", ""); },
       {"InputReader::validateDataSet(): # of response variables does not match # of plots in "
        "distance matrix!"}},
      {"spreadsheet_instead_of_text", Kind::kPlotBuffer,
       [](D d) { d.write("responses.csv", spreadsheet_bytes()); }, {"respons"}},
      {"utf16_text_with_nul_bytes", Kind::kPlotBuffer,
       [](D d) { edit(d, "predictors.csv", utf16le); }, {"predic"}},
      {"matrix_not_square", Kind::kPlotBuffer,
       [](D d) {
         edit(d, "matrix.csv", [](std::string t) { return t.substr(0, t.rfind("P3;")); });
       },
       {"InputReader::verify_distance_matrix_symmetry() distance matrix is not symmetrical!"}},
      {"distance_beyond_double", Kind::kPlotBuffer,
       [](D d) { replace_in(d, "matrix.csv", "P1;0;120.5", "P1;0;1e999"); },
       {"'matrix.csv'", "'P1'", "'P2'"},
       "InputReader::assign_distances(matrix.csv) malformed distance value: 1e999"},
      {"response_not_a_number", Kind::kPlotBuffer,
       [](D d) { replace_in(d, "responses.csv", "P2;8.9", "P2;NaN"); },
       {"'responses.csv'", "'P2'"},
       "InputReader::create_variables(responses.csv) malformed value: NaN"},
      {"plot_value_beyond_double", Kind::kPlotPlot,
       [](D d) { replace_in(d, "predictors.csv", "A2;40;60;4.0", "A2;40;60;1e999"); },
       {"'predictors.csv'", "'A2'"},
       "InputReader::create_plots_and_variables(predictors.csv) malformed value: 1e999"},
      {"decimal_comma_in_predictors", Kind::kPlotBuffer,
       [](D d) { replace_in(d, "predictors.csv", "P2;2.2;", "P2;2,2;"); },
       {"'predictors.csv'", "'P2'"}},
      // 120,5 reads as 120 and 5: every later distance of the row moves one
      // column to the right, so P1-P3 would be 5 instead of 300.
      {"decimal_comma_in_matrix", Kind::kPlotBuffer,
       [](D d) { replace_in(d, "matrix.csv", "P1;0;120.5;", "P1;0;120,5;"); },
       {"'matrix.csv'"}},
      {"directory_as_data_file", Kind::kPlotBuffer,
       [](D d) {
         fs::remove(d.path() / "matrix.csv");
         fs::create_directory(d.path() / "matrix.csv");
       },
       {"InputReader::validateDataSet() cannot open file 'matrix.csv'."}},
      // A device never ends: without the check for a regular file the run
      // would read it for ever.
      {"device_as_data_file", Kind::kPlotBuffer,
       [](D d) {
         fs::remove(d.path() / "responses.csv");
         fs::create_symlink("/dev/zero", d.path() / "responses.csv");
       },
       {"InputReader::validateDataSet() cannot open file 'responses.csv'."}},
      // The XML parser refuses a nesting this deep instead of overflowing
      // its stack.
      {"configuration_nested_too_deep", Kind::kPlotBuffer,
       [](D d) {
         std::string nested;
         for (int i = 0; i < 100'000; ++i) nested += "<a>";
         for (int i = 0; i < 100'000; ++i) nested += "</a>";
         d.write("config.xml", "<Tavio>" + nested + "</Tavio>");
       },
       {"InputReader::InputReader could not read 'config.xml'!"}},
      {"data_file_without_read_permission", Kind::kPlotBuffer,
       [](D d) { fs::permissions(d.path() / "responses.csv", fs::perms::none); },
       {"InputReader::validateDataSet() cannot open file 'responses.csv'."}, "", true},
  };
}

struct Outcome {
  RunResult run;
  std::map<std::string, std::string> results;  // result file name -> content
};

Outcome run_set(const ScratchDirectory& directory) {
  Outcome outcome{run_in(directory.path(), {"config.xml"}), {}};
  for (const std::string& name : kResultFiles) {
    if (directory.exists(name)) outcome.results[name] = directory.read(name);
  }
  return outcome;
}

// The results of the plain set of `kind`, computed once.
const Outcome& plain_outcome(Kind kind) {
  static std::map<Kind, Outcome> outcomes;
  if (!outcomes.contains(kind)) {
    const ScratchDirectory directory;
    write_plain_set(directory, kind);
    outcomes[kind] = run_set(directory);
  }
  return outcomes[kind];
}

// The console line that starts with `start`, or "" when there is none.
std::string line_starting(const std::string& console, const std::string& start) {
  for (const std::string& line : lines_of(console)) {
    if (line.starts_with(start)) return line;
  }
  return "";
}

std::string error_message(const std::string& console) {
  std::string found;
  for (const std::string& line : lines_of(console)) {
    const std::size_t at = line.find("TavioException: ");
    if (line.starts_with("ERROR [") && at != std::string::npos) found = line.substr(at);
  }
  return found;
}

class AwkwardInputTest : public testing::TestWithParam<AwkwardInput> {};

TEST_P(AwkwardInputTest, EndsWithAClearErrorOrTheResultsOfThePlainFiles) {
  const AwkwardInput& c = GetParam();
  if (c.needs_non_root && ::geteuid() == 0) GTEST_SKIP() << "root may read any file";
  const Outcome& plain = plain_outcome(c.kind);
  ASSERT_EQ(plain.run.exit_status, 0) << plain.run.console;

  const ScratchDirectory directory;
  write_plain_set(directory, c.kind);
  c.make_awkward(directory);
  const Outcome awkward = run_set(directory);

  if (c.error.empty()) {
    EXPECT_EQ(awkward.run.exit_status, 0) << awkward.run.console;
    EXPECT_EQ(error_message(awkward.run.console), "");
    EXPECT_NE(awkward.run.console.find("Tavio2.3.1 terminated successfully!"), std::string::npos);
    EXPECT_EQ(awkward.results, plain.results);
    return;
  }
  EXPECT_EQ(awkward.run.exit_status, 1);
  const std::string message = error_message(awkward.run.console);
  ASSERT_NE(message, "") << awkward.run.console;
  // A whole sentence: nothing of the message may be lost (a NUL byte of the
  // input once cut it short).
  EXPECT_TRUE(message.ends_with("!") || message.ends_with(".")) << message;
  for (const std::string& piece : c.error) {
    EXPECT_NE(message.find(piece), std::string::npos) << "missing " << piece << " in " << message;
  }
  if (!c.field_error.empty()) {
    EXPECT_NE(line_starting(awkward.run.console, "ERROR ").find(c.field_error), std::string::npos)
        << awkward.run.console;
  }
  EXPECT_TRUE(awkward.results.empty()) << "a faulty data set must not give result files";
}

INSTANTIATE_TEST_SUITE_P(DataFiles, AwkwardInputTest, testing::ValuesIn(awkward_inputs()),
                         [](const testing::TestParamInfo<AwkwardInput>& info) {
                           return info.param.label;
                         });

// Values the decisions allow: a minus zero, a repeated Plot-Plot id.
struct UnusualValue {
  std::string label;
  Kind kind;
  std::string file, from, to;
};

void PrintTo(const UnusualValue& c, std::ostream* out) { *out << c.label; }

class UnusualValueTest : public testing::TestWithParam<UnusualValue> {};

TEST_P(UnusualValueTest, RunsNormally) {
  const UnusualValue& c = GetParam();
  const ScratchDirectory directory;
  write_plain_set(directory, c.kind);
  const std::string before = directory.read(c.file);
  replace_in(directory, c.file, c.from, c.to);
  ASSERT_NE(directory.read(c.file), before) << "the case changes nothing";

  const Outcome outcome = run_set(directory);

  EXPECT_EQ(outcome.run.exit_status, 0) << outcome.run.console;
  EXPECT_EQ(error_message(outcome.run.console), "") << outcome.run.console;
  EXPECT_EQ(outcome.results.size(), kResultFiles.size());
}

INSTANTIATE_TEST_SUITE_P(
    DataFiles, UnusualValueTest,
    testing::Values(
        UnusualValue{"minus_zero_predictor", Kind::kPlotBuffer, "predictors.csv", "P3;1;2;3",
                     "P3;1;-0;3"},
        UnusualValue{"minus_zero_response", Kind::kPlotBuffer, "responses.csv", "P3;10.4",
                     "P3;-0"},
        UnusualValue{"minus_zero_coordinate", Kind::kPlotPlot, "predictors.csv", "A1;10;20",
                     "A1;-0;20"},
        UnusualValue{"repeated_plot_plot_id", Kind::kPlotPlot, "responses.csv", "B2;", "B1;"}),
    [](const testing::TestParamInfo<UnusualValue>& info) { return info.param.label; });

}  // namespace
}  // namespace tavio::e2e
