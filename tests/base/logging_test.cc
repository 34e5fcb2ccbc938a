// SPDX-License-Identifier: GPL-3.0-or-later
// The log line layout, the restart of an oversized log, both time-stamp
// layouts and the number-to-text conversions.
#include "base/logging.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_log.h"

namespace tavio {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string current_log() { return read_file(testing_support::test_log_path()); }

const char* const kStamp = R"(\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\] )";

TEST(Logging, DebugWritesOneLineWithLevelStampAndJoinedPieces) {
  Logging::debug("logging-test-A", "B", std::string("C"));
  const std::regex line(std::string("(^|\n)DEBUG ") + kStamp + "logging-test-ABC\n");
  EXPECT_TRUE(std::regex_search(current_log(), line));
}

TEST(Logging, ErrorWarningAndDetailGoToLogAndConsoleAfterALineBreak) {
  struct Case {
    void (*write)();
    const char* word;
  };
  const Case cases[] = {
      {[] { Logging::error("logging-test-console ", "piece"); }, "ERROR"},
      {[] { Logging::warning("logging-test-console ", "piece"); }, "WARNING"},
      {[] { Logging::detail("logging-test-console ", "piece"); }, "DETAIL"},
  };
  for (const Case& c : cases) {
    const testing_support::LogCapture log;
    testing::internal::CaptureStdout();
    c.write();
    const std::string console = testing::internal::GetCapturedStdout();
    const std::string line = std::string(c.word) + " " + kStamp + "logging-test-console piece\n";
    EXPECT_TRUE(std::regex_match(console, std::regex("\n" + line))) << console;
    EXPECT_TRUE(std::regex_match(log.text(), std::regex(line))) << log.text();
  }
}

TEST(Logging, InfoWithoutPrefixContinuesTheLine) {
  Logging::info(true, "logging-test-info ");
  Logging::info(false, "x");
  Logging::info(false, "\n");
  const std::regex line(std::string("(^|\n)INFO ") + kStamp + "logging-test-info x\n");
  EXPECT_TRUE(std::regex_search(current_log(), line));
}

// Bytes below 0x20 and 0x7F from a data file or a path reach ERROR and
// DEBUG lines as \xNN, so every line stays whole and readable.
TEST(Logging, ErrorAndDebugLinesEscapeControlBytes) {
  const std::string piece = std::string("field\x01\x7Fline\nbreak") + '\0' + "end";
  const std::string escaped = R"(field\x01\x7Fline\x0Abreak\x00end)";
  const testing_support::LogCapture log;
  testing::internal::CaptureStdout();
  Logging::error("escape-test ", piece);
  const std::string console = testing::internal::GetCapturedStdout();
  Logging::debug("escape-test ", piece);
  constexpr std::size_t kStampLength = 22;  // "[MM/DD/YYYY hh:mm:ss] "
  ASSERT_GT(console.size(), 7 + kStampLength);
  EXPECT_EQ(console.substr(0, 7), "\nERROR ");
  EXPECT_EQ(console.substr(7 + kStampLength), "escape-test " + escaped + "\n");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR escape-test " + escaped,
                                                    "DEBUG escape-test " + escaped}));
}

// Lines are checked eight bytes at a time: every byte value is judged alike
// at every position of a word and of the rest after the last whole word.
TEST(Logging, EveryControlByteIsFoundWhereverItStands) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool control = byte < 0x20 || byte == 0x7F;
    for (std::size_t position = 0; position < 19; ++position) {
      std::string text(19, 'a');
      text[position] = static_cast<char>(byte);
      ASSERT_EQ(needs_escapes(text), control) << "byte " << byte << " at " << position;
      ASSERT_EQ(printable(text) != text, control) << "byte " << byte << " at " << position;
    }
  }
}

// Below DEBUG a debug call writes nothing, INFO goes at ERROR, and the lines
// that every level keeps and ERROR lines are still written.
TEST(Logging, LevelsDecideWhichLinesAreWritten) {
  struct Case {
    LogLevel level;
    bool debug;
    bool info;
  };
  for (const Case& c : {Case{LogLevel::kDebug, true, true}, Case{LogLevel::kInfo, false, true},
                        Case{LogLevel::kError, false, false}}) {
    const testing_support::LogCapture log;
    Logging::set_level(c.level);
    testing::internal::CaptureStdout();
    Logging::debug("logging-test-level debug");
    Logging::info(true, "logging-test-level info\n");
    Logging::debug_at_every_level("logging-test-level kept");
    Logging::error("logging-test-level error");
    testing::internal::GetCapturedStdout();
    Logging::set_level(LogLevel::kDebug);
    const std::vector<std::string> expected_lines = [&] {
      std::vector<std::string> lines;
      if (c.debug) lines.push_back("DEBUG logging-test-level debug");
      if (c.info) lines.push_back("INFO logging-test-level info");
      lines.push_back("DEBUG logging-test-level kept");
      lines.push_back("ERROR logging-test-level error");
      return lines;
    }();
    EXPECT_EQ(log.lines(), expected_lines) << static_cast<int>(c.level);
  }
}

// Held lines wait for the level: written in their order at DEBUG, DEBUG
// lines dropped below it while a warning stays, and all written before an
// ERROR line that comes first.
TEST(Logging, HeldDebugLinesWaitForTheLevel) {
  for (const LogLevel level : {LogLevel::kDebug, LogLevel::kInfo}) {
    const testing_support::LogCapture log;
    Logging::hold_debug();
    Logging::debug("logging-test-held 1");
    testing::internal::CaptureStdout();
    Logging::warning("logging-test-held warning");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("logging-test-held warning"),
              std::string::npos)
        << "the console is not held";
    Logging::debug("logging-test-held 2");
    EXPECT_EQ(log.count("logging-test-held"), 0);
    Logging::set_level(level);
    Logging::debug("logging-test-held 3");
    Logging::set_level(LogLevel::kDebug);
    const std::vector<std::string> expected =
        level == LogLevel::kDebug
            ? std::vector<std::string>{"DEBUG logging-test-held 1",
                                       "WARNING logging-test-held warning",
                                       "DEBUG logging-test-held 2", "DEBUG logging-test-held 3"}
            : std::vector<std::string>{"WARNING logging-test-held warning"};
    EXPECT_EQ(log.lines(), expected);
  }
  const testing_support::LogCapture log;
  Logging::hold_debug();
  Logging::debug("logging-test-held before");
  testing::internal::CaptureStdout();
  Logging::error("logging-test-held fault");
  testing::internal::GetCapturedStdout();
  Logging::debug("logging-test-held after");
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"DEBUG logging-test-held before",
                                      "ERROR logging-test-held fault",
                                      "DEBUG logging-test-held after"}));
}

TEST(Logging, TimeStampLayouts) {
  std::tm t{};
  t.tm_year = 2007 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 15;
  t.tm_hour = 14;
  t.tm_min = 3;
  t.tm_sec = 9;
  EXPECT_EQ(Logging::log_time_stamp_text(t), "[12/15/2007 14:03:09] ");
  EXPECT_EQ(Logging::file_time_stamp_text(t), "_12_15_2007_14_03_09");
  std::tm midnight{};
  midnight.tm_year = 2027 - 1900;
  midnight.tm_mday = 1;
  EXPECT_EQ(Logging::file_time_stamp_text(midnight), "_01_01_2027_00_00_00");
  EXPECT_EQ(Logging::file_time_stamp().size(), 20u);
}

TEST(Logging, TextConversions) {
  EXPECT_EQ(int_to_text(-42), "-42");
  EXPECT_EQ(int_to_text(4294967295LL), "4294967295");
  EXPECT_EQ(float_to_text(0.5f), "0.500000");
  EXPECT_EQ(float_to_text(250.0f), "250.000000");
  EXPECT_EQ(float_to_text(-0.125f), "-0.125000");
  EXPECT_EQ(float_to_text(1e20f), "100000002004087734272.000000") << "no length limit";
}

// The restart threshold is exactly 10,000,000 bytes: a log of that size is
// kept and appended to, one byte more is emptied; a log whose size cannot be
// read is left alone.
TEST(Logging, RestartsOnlyALogLargerThanTenMillionBytes) {
  const fs::path directory = fs::temp_directory_path() / ("tavio_log_" + std::to_string(getpid()));
  fs::create_directories(directory);
  const fs::path kept = directory / "kept.log";
  const fs::path restarted = directory / "restarted.log";
  { std::ofstream(kept, std::ios::binary) << std::string(10'000'000, 'k'); }
  { std::ofstream(restarted, std::ios::binary) << std::string(10'000'001, 'r'); }

  {
    FileLogSink sink(kept.string(), nullptr);
    EXPECT_TRUE(sink.restart());
  }
  EXPECT_EQ(fs::file_size(kept), 10'000'002u) << "kept, with the run's two line ends appended";

  {
    FileLogSink sink(restarted.string(), nullptr);
    ASSERT_TRUE(sink.restart());
    Logger logger(&sink);
    const Logger::Scope scope(logger);
    Logging::debug("after restart");
  }
  const std::string content = read_file(restarted);
  EXPECT_EQ(content.rfind("\n\nDEBUG [", 0), 0u) << content.substr(0, 40);
  EXPECT_LT(content.size(), 100u);

  const fs::path missing = directory / "missing" / "missing.log";
  FileLogSink sink(missing.string(), nullptr);
  EXPECT_FALSE(sink.restart());
  EXPECT_FALSE(fs::exists(missing));

  fs::remove_all(directory);
}

}  // namespace
}  // namespace tavio
