// SPDX-License-Identifier: GPL-3.0-or-later
// The result files' names, the console dialogue before they are opened (the
// program's console questions), and their listing at the end of a run.
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/tavio_exception.h"
#include "cli/console.h"
#include "observers/plot_observer.h"
#include "output/output_support.h"
#include "output/output_writer.h"

namespace tavio {
namespace {

using output_test::read_file;
using output_test::ScratchDirectory;
using output_test::write_file;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

class OutputFilesTest : public ::testing::Test {
 protected:
  // Builds a writer on base name "results" in the scratch directory with
  // `answers` as the console input.
  OutputWriter make_writer(bool time_stamp, bool write_plots, bool statistics,
                           const std::string& answers = "", bool moran = false) {
    input_.clear();
    input_.str(answers);
    RunSettings settings;
    settings.output = {base_, time_stamp, write_plots};
    settings.statistics.enabled = statistics;
    settings.statistics.moran = moran;
    return OutputWriter(settings, inputs_, OutputWriter::makePlotObserver(settings, 1, console_),
                        questions_, console_);
  }
  // The text of the TavioException the construction throws, or "" when none.
  std::string construction_fault(bool write_plots, bool statistics, const std::string& answers,
                                 bool moran = false) {
    try {
      make_writer(false, write_plots, statistics, answers, moran);
    } catch (const TavioException& fault) {
      return fault.what();
    }
    return "";
  }

  ScratchDirectory directory_;
  std::string base_ = directory_.path("results");
  std::vector<RunFile> inputs_;
  std::istringstream input_;
  std::ostringstream console_;
  StopSignals signals_;
  ConsoleQuestions questions_{input_, console_, signals_, AnswerSource::kStream};
};

TEST_F(OutputFilesTest, NamesWithoutStampCreateTheFlaggedFilesOnly) {
  const OutputWriter writer = make_writer(false, false, true);
  EXPECT_EQ(writer.getRawFileName(), base_ + "_raw.csv");
  EXPECT_EQ(writer.getAggregatedFileName(), base_ + "_aggr.csv");
  EXPECT_EQ(writer.getPlotsFileName(), "");
  EXPECT_TRUE(fs::exists(base_ + "_raw.csv"));
  EXPECT_TRUE(fs::exists(base_ + "_aggr.csv"));
  EXPECT_FALSE(fs::exists(base_ + "_plots.csv"));
  EXPECT_EQ(console_.str(), "");
}

TEST_F(OutputFilesTest, EveryFileCarriesTheSameStampBeforeTheExtension) {
  const OutputWriter writer = make_writer(true, true, true);
  const std::regex stamped(std::regex_replace(base_, std::regex(R"([.\\/])"), R"(\$&)") +
                           "_(raw|aggr|plots)(_\\d\\d_\\d\\d_\\d{4}_\\d\\d_\\d\\d_\\d\\d)\\.csv");
  std::smatch raw, aggregated, plots;
  ASSERT_TRUE(std::regex_match(writer.getRawFileName(), raw, stamped));
  ASSERT_TRUE(std::regex_match(writer.getAggregatedFileName(), aggregated, stamped));
  ASSERT_TRUE(std::regex_match(writer.getPlotsFileName(), plots, stamped));
  EXPECT_EQ(raw[2], aggregated[2]);
  EXPECT_EQ(raw[2], plots[2]);
  EXPECT_TRUE(fs::exists(writer.getPlotsFileName()));
}

TEST_F(OutputFilesTest, LongBaseNamesAreKeptWhole) {
  base_ = directory_.path(std::string(120, 'b'));
  const OutputWriter writer = make_writer(true, true, false);
  EXPECT_EQ(writer.getPlotsFileName().rfind(base_ + "_plots_", 0), 0u);
  EXPECT_TRUE(fs::exists(writer.getPlotsFileName()));
}

// Both result files exist with old content; the answers decide.
struct OverwriteCase {
  const char* answers;
  const char* fault;  // expected exception text, "" when the run goes on
  int questions;      // overwrite questions asked
};

class OverwriteDialogueTest : public OutputFilesTest,
                              public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(OverwriteDialogueTest, AsksBothQuestionsBeforeTouchingEitherFile) {
  const OverwriteCase& c = GetParam();
  const std::string raw = base_ + "_raw.csv";
  const std::string aggregated = base_ + "_aggr.csv";
  write_file(raw, "old raw\n");
  write_file(aggregated, "old aggregated\n");
  const std::string fault = construction_fault(false, true, c.answers);

  const std::string question_raw =
      "\n\n'" + raw + "' already exists!\n\tDo you want to overwrite it (y/n)? ";
  const std::string question_aggregated =
      "\n\n'" + aggregated + "' already exists!\n\tDo you want to overwrite it (y/n)? ";
  std::string expected_console = question_raw;
  if (c.questions == 2) expected_console += question_aggregated;
  if (*c.fault != '\0') {
    expected_console += "\nModel terminated.\n";
    EXPECT_EQ(fault, "TavioException: OutputWriter::confirmFileName(" +
                         (c.questions == 2 ? aggregated : raw) + ") user exit!");
    EXPECT_EQ(read_file(raw), "old raw\n");
    EXPECT_EQ(read_file(aggregated), "old aggregated\n");
  } else {
    EXPECT_EQ(fault, "");
    EXPECT_EQ(read_file(raw), "");
    EXPECT_EQ(read_file(aggregated), "");
  }
  EXPECT_EQ(console_.str(), expected_console);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OverwriteDialogueTest,
    ::testing::Values(OverwriteCase{"y\nY\n", "", 2},
                      OverwriteCase{"  \n\ty   y", "", 2},
                      OverwriteCase{"y\nn\n", "refused", 2},
                      // "yes" answers y, and the second question reads the e.
                      OverwriteCase{"yes\ny\n", "refused", 2},
                      OverwriteCase{"n\n", "refused", 1},
                      // the end of the input answers a blank: a refusal
                      OverwriteCase{"", "refused", 1},
                      OverwriteCase{"y", "refused", 2}));

TEST_F(OutputFilesTest, TheNoOutputQuestionEndsTheRunOnlyOnLowerCaseN) {
  const std::string question =
      "\n\nYou set 'Statistics' = no and 'WritePlots' = no. No ouput will be written!\n"
      "\tDo you want want to proceed (y/n)? ";
  for (const char* answers : {"N\n", "y\n", "", "x"}) {
    console_.str("");
    EXPECT_EQ(construction_fault(false, false, answers), "") << answers;
    EXPECT_EQ(console_.str(), question) << answers;
  }
  console_.str("");
  EXPECT_EQ(construction_fault(false, false, " n\n"),
            "TavioException: OutputWriter::init_output_streams() user exit!");
  EXPECT_EQ(console_.str(), question + "\nModel terminated.\n");
  EXPECT_TRUE(fs::is_empty(fs::path(base_).parent_path()));
}

TEST_F(OutputFilesTest, ABaseNameInAMissingDirectoryNamesTheFirstFileTried) {
  base_ = directory_.path("missing/results");
  EXPECT_EQ(construction_fault(true, true, ""),
            "TavioException: OutputWriter::init_output_streams() '" + base_ +
                "_raw.csv' could not be opened!");
  EXPECT_EQ(construction_fault(true, false, ""),
            "TavioException: OutputWriter::init_output_streams() '" + base_ +
                "_plots.csv' could not be opened!");
}

TEST_F(OutputFilesTest, ReportListsTheWrittenFiles) {
  {
    OutputWriter writer = make_writer(false, true, true);
    writer.close_output_streams();
    writer.close_output_streams();
    writer.report_output_files(console_);
  }
  EXPECT_EQ(console_.str(),
            "The results have been written into the following files:\n\n" + base_ +
                "_raw.csv\n" + base_ + "_aggr.csv\n" + base_ + "_plots.csv\n" + base_ +
                "_run.json\n\n\n");
  console_.str("");
  make_writer(false, false, false, "y").report_output_files(console_);
  EXPECT_THAT(console_.str(), ::testing::EndsWith("(y/n)? \n\n"));
}

// The Moran file joins the statistics files: named with their stamp, asked
// about after them and before any is opened, listed after them; statistics
// off leaves it out.
TEST_F(OutputFilesTest, TheMoranFileJoinsTheStatisticsFiles) {
  const std::string moran = base_ + "_moran.csv";
  write_file(moran, "old moran\n");
  write_file(base_ + "_aggr.csv", "old aggregated\n");
  const std::string question = "' already exists!\n\tDo you want to overwrite it (y/n)? ";
  EXPECT_EQ(construction_fault(false, true, "y\nn\n", true),
            "TavioException: OutputWriter::confirmFileName(" + moran + ") user exit!");
  EXPECT_EQ(console_.str(), "\n\n'" + base_ + "_aggr.csv" + question + "\n\n'" + moran +
                                question + "\nModel terminated.\n");
  EXPECT_EQ(read_file(base_ + "_aggr.csv"), "old aggregated\n");
  EXPECT_EQ(read_file(moran), "old moran\n");
  EXPECT_FALSE(fs::exists(base_ + "_raw.csv"));

  console_.str("");
  {
    OutputWriter writer = make_writer(true, true, true, "y\ny\n", true);
    EXPECT_EQ(writer.getMoranFileName(),
              std::string(writer.getRawFileName()).replace(base_.size(), 4, "_moran"));
    EXPECT_TRUE(fs::exists(writer.getMoranFileName()));
    writer.close_output_streams();
    console_.str("");
    writer.report_output_files(console_);
    EXPECT_EQ(console_.str(), "The results have been written into the following files:\n\n" +
                                  writer.getRawFileName() + "\n" +
                                  writer.getAggregatedFileName() + "\n" +
                                  writer.getMoranFileName() + "\n" +
                                  writer.getPlotsFileName() + "\n" +
                                  writer.getRunRecordFileName() + "\n\n\n");
  }
  fs::remove(moran);
  EXPECT_EQ(make_writer(false, true, false, "", true).getMoranFileName(), "");
  EXPECT_FALSE(fs::exists(moran));
}

}  // namespace
}  // namespace tavio
