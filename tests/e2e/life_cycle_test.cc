// SPDX-License-Identifier: GPL-3.0-or-later
// A run's life cycle under what a batch user meets: signals at any moment,
// a killed process, a closed console, a file-size limit, a full disk, two
// runs on one base name, a link swapped in while the program looks, an
// unexpected fault, and links between the log and the inputs. After each,
// every result file must end in a whole line, the raw file must hold every
// line the log says was made, and the run record must be whole JSON that
// says how the run ended.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <csignal>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/life_cycle_support.h"

namespace tavio::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// What a run writes.
enum class Output { kStatistics, kPlots, kStatisticsAndPlots, kStatisticsAndMoran };

// A Plot-Plot run of 400 plots that lasts seconds: 65,535 iterations a
// constraint.
ConfigurationText long_run(Output output, int constraints = 2) {
  ConfigurationText configuration;
  configuration.type = "Plot-Plot";
  configuration.input_files =
      "<Predictor_Variables>p.csv</Predictor_Variables><Response_Variables>r.csv</Response_Variables>";
  configuration.iterations = "65535";
  configuration.maximum_plots = "20";
  configuration.distances = constraints == 1 ? "<Value>10</Value>" : "<Value>10</Value><Value>20</Value>";
  configuration.statistics = output == Output::kPlots ? "no" : "yes";
  configuration.write_plots =
      output == Output::kPlots || output == Output::kStatisticsAndPlots ? "yes" : "no";
  if (output == Output::kStatisticsAndMoran) {
    configuration.further_settings = "<SpatialAutocorrelation><Enable>yes</Enable></SpatialAutocorrelation>";
  }
  return configuration;
}

// The run numbers of the raw lines that the log says were made, in order.
std::vector<std::string> runs_made(const std::string& log) {
  static const std::regex made(R"(OutputWriter::write_raw_statistics\((\d+)\) DONE\.)");
  std::vector<std::string> runs;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), made); it != std::sregex_iterator();
       ++it) {
    runs.push_back((*it)[1]);
  }
  return runs;
}

// The RUN fields of the raw file's lines after its header.
std::vector<std::string> runs_written(const std::string& raw) {
  std::vector<std::string> runs;
  const std::vector<std::string> lines = lines_of(raw);
  for (std::size_t i = 1; i < lines.size(); ++i) runs.push_back(lines[i].substr(0, lines[i].find(',')));
  return runs;
}

// What holds after every run, however it ended: every CSV file ends in a
// whole line, the raw file holds the lines the log says were made (when the
// log could be written whole: `log_whole`), no temporary record or lock is
// left, and a record, when there is one, is whole JSON. Returns the record
// (null when there is none).
json expect_whole_files(const ScratchDirectory& directory, bool log_whole = true) {
  for (const std::string& name : directory.entries()) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(name.ends_with(".lock")) << "a lock was left";
    EXPECT_FALSE(contains(name, ".json.")) << "a temporary record was left";
    if (name.ends_with(".csv") && name.starts_with("out_")) {
      EXPECT_TRUE(ends_in_whole_line(directory.read(name)));
    }
  }
  if (log_whole && directory.exists("out_raw.csv")) {
    EXPECT_EQ(runs_written(directory.read("out_raw.csv")), runs_made(directory.read("tavio23.log")));
  }
  if (!directory.exists("out_run.json")) return nullptr;
  const std::string text = directory.read("out_run.json");
  EXPECT_TRUE(json::accept(text)) << text;
  return json::accept(text) ? json::parse(text) : json(nullptr);
}

// When the signal is sent.
enum class Moment { kStartUp, kQuestions, kMidConstraint, kPlotsFile };

struct SignalCase {
  const char* label;
  int signal;
  const char* name;
  Moment moment;
  Output output;
};

class StopSignal : public ::testing::TestWithParam<SignalCase> {};

// The run ends after its iteration: the ERROR line, exit status 128 + the
// signal's number, whole files with every line made, and a record that says
// interrupted once the files were open.
TEST_P(StopSignal, EndsTheRunWithEveryLineWritten) {
  const SignalCase& c = GetParam();
  ScratchDirectory directory;
  write_plot_plot_set(directory, 400, 5);
  const bool plots_moment = c.moment == Moment::kPlotsFile;
  ConfigurationText configuration = long_run(c.output, plots_moment ? 1 : 2);
  // A shorter run reaches its plots file soon.
  if (plots_moment) configuration.iterations = "15000";
  directory.write("run.xml", configuration.text());
  const bool questions = c.moment == Moment::kQuestions;
  if (questions) {
    for (const char* name : {"out_raw.csv", "out_aggr.csv", "out_moran.csv", "out_plots.csv"}) {
      directory.write(name, "earlier results\n");
    }
  }
  // The moment within the stretch is drawn from a seed of the case's own.
  std::mt19937 random(static_cast<unsigned>(c.signal * 10 + static_cast<int>(c.moment)));
  const auto delay = [&](int most_ms) {
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(0, most_ms)(random));
  };
  WatchedRun run(directory.path(), WatchedRun::Options{{"run.xml"}, "", questions, false, TAVIO_BINARY});
  switch (c.moment) {
    case Moment::kStartUp:
      ASSERT_TRUE(run.waitFor("Tavio 2.3.1"));
      std::this_thread::sleep_for(delay(20));
      break;
    case Moment::kQuestions:
      ASSERT_TRUE(run.waitFor("Do you want to overwrite it (y/n)? "));
      std::this_thread::sleep_for(delay(50));
      break;
    case Moment::kMidConstraint:
      ASSERT_TRUE(run.waitFor("Processing constraint: "));
      std::this_thread::sleep_for(20ms + delay(500));
      break;
    case Moment::kPlotsFile:
      ASSERT_TRUE(run.waitFor("Writing plot data"));
      std::this_thread::sleep_for(delay(30));
      break;
  }
  run.signal(c.signal);
  const WatchedRun::End end = run.wait();
  ASSERT_TRUE(end.exited) << "killed by signal " << end.signal;
  EXPECT_EQ(end.status, 128 + c.signal);
  const std::string line = std::string("] Tavio interrupted by signal ") + c.name + "\n";
  EXPECT_TRUE(contains(end.console, line)) << end.console;
  EXPECT_TRUE(contains(directory.read("tavio23.log"), line));
  const json record = expect_whole_files(directory);
  if (questions) {
    // Stopped before any file was touched.
    EXPECT_EQ(directory.read("out_raw.csv"), "earlier results\n");
    EXPECT_EQ(directory.read("out_plots.csv"), "earlier results\n");
    EXPECT_TRUE(record.is_null());
  }
  if (c.moment == Moment::kMidConstraint || plots_moment) {
    ASSERT_FALSE(record.is_null());
  }
  if (!record.is_null()) {
    EXPECT_EQ(record["outcome"], "interrupted");
    EXPECT_EQ(record["signal"], c.name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignal,
    ::testing::Values(
        SignalCase{"int_start_up", SIGINT, "SIGINT", Moment::kStartUp, Output::kStatisticsAndPlots},
        SignalCase{"int_questions", SIGINT, "SIGINT", Moment::kQuestions, Output::kStatistics},
        SignalCase{"int_mid_constraint", SIGINT, "SIGINT", Moment::kMidConstraint,
                   Output::kStatisticsAndPlots},
        SignalCase{"int_plots_file", SIGINT, "SIGINT", Moment::kPlotsFile, Output::kPlots},
        SignalCase{"term_start_up", SIGTERM, "SIGTERM", Moment::kStartUp, Output::kPlots},
        SignalCase{"term_questions", SIGTERM, "SIGTERM", Moment::kQuestions,
                   Output::kStatisticsAndPlots},
        SignalCase{"term_mid_constraint", SIGTERM, "SIGTERM", Moment::kMidConstraint,
                   Output::kStatisticsAndMoran},
        SignalCase{"term_plots_file", SIGTERM, "SIGTERM", Moment::kPlotsFile,
                   Output::kStatisticsAndPlots},
        SignalCase{"hup_start_up", SIGHUP, "SIGHUP", Moment::kStartUp, Output::kStatisticsAndMoran},
        SignalCase{"hup_questions", SIGHUP, "SIGHUP", Moment::kQuestions, Output::kPlots},
        SignalCase{"hup_mid_constraint", SIGHUP, "SIGHUP", Moment::kMidConstraint,
                   Output::kStatistics},
        SignalCase{"hup_plots_file", SIGHUP, "SIGHUP", Moment::kPlotsFile,
                   Output::kStatisticsAndPlots}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.label); });

// A second signal does not wait for the plots file: the process ends at
// once, by the signal, with its files cut back to whole lines and the
// record still saying the run was going on.
TEST(LifeCycle, ASecondSignalEndsTheRunAtOnceWithWholeLines) {
  // The second signal must come while the plots file is written; on a busy
  // machine it can come late, after the run has ended by the first one, and
  // then the case is tried again.
  for (int attempt = 1;; ++attempt) {
    ScratchDirectory directory;
    write_plot_plot_set(directory, 400, 5);
    ConfigurationText configuration = long_run(Output::kPlots, 1);
    configuration.log_level = "ERROR";
    // Samples of many plots make a plots file that takes long to write.
    configuration.maximum_plots = "80";
    directory.write("run.xml", configuration.text());
    WatchedRun run(directory.path(), std::vector<std::string>{"run.xml"});
    ASSERT_TRUE(run.waitFor("Writing plot data"));
    run.signal(SIGINT);
    std::this_thread::sleep_for(5ms);
    run.signal(SIGINT);
    const WatchedRun::End end = run.wait();
    if (end.exited && end.status == 128 + SIGINT && attempt < 3) continue;
    EXPECT_FALSE(end.exited) << "status " << end.status << "\n" << end.console;
    EXPECT_EQ(end.signal, SIGINT);
    EXPECT_TRUE(ends_in_whole_line(directory.read("out_plots.csv")));
    const json record = json::parse(directory.read("out_run.json"));
    EXPECT_EQ(record["outcome"], "running");
    break;
  }
}

// One signal while the plots file is written: the file is finished once,
// whole, and the run ends as interrupted, not with a write fault.
TEST(LifeCycle, OneSignalWhileThePlotsFileIsWrittenFinishesItOnce) {
  ScratchDirectory directory;
  write_plot_plot_set(directory, 400, 5);
  ConfigurationText configuration = long_run(Output::kPlots, 1);
  configuration.log_level = "ERROR";
  directory.write("run.xml", configuration.text());
  WatchedRun run(directory.path(), std::vector<std::string>{"run.xml"});
  ASSERT_TRUE(run.waitFor("Writing plot data"));
  run.signal(SIGINT);
  const WatchedRun::End end = run.wait();
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 128 + SIGINT);
  const std::string log = directory.read("tavio23.log");
  EXPECT_EQ(log.find("could not be written"), std::string::npos) << log;
  EXPECT_TRUE(ends_in_whole_line(directory.read("out_plots.csv")));
  EXPECT_EQ(json::parse(directory.read("out_run.json"))["outcome"], "interrupted");
}

// SIGKILL cannot be handled: the record written when the files were opened
// is left, whole, saying the run was going on.
TEST(LifeCycle, AKilledRunLeavesAWholeRecordThatSaysRunning) {
  ScratchDirectory directory;
  write_plot_plot_set(directory, 400, 5);
  directory.write("run.xml", long_run(Output::kStatisticsAndPlots).text());
  WatchedRun run(directory.path(), std::vector<std::string>{"run.xml"});
  ASSERT_TRUE(run.waitFor("Processing constraint: "));
  std::this_thread::sleep_for(100ms);
  run.signal(SIGKILL);
  EXPECT_EQ(run.wait().signal, SIGKILL);
  const json record = json::parse(directory.read("out_run.json"));
  EXPECT_EQ(record["outcome"], "running");
  EXPECT_TRUE(record["end_time"].is_null());
  EXPECT_EQ(record["seed"], 7);
}

// The files of an undisturbed run of `configuration` on the 400 plots.
std::map<std::string, std::string> reference_files(const ConfigurationText& configuration) {
  ScratchDirectory directory;
  write_plot_plot_set(directory, 400, 5);
  directory.write("run.xml", configuration.text());
  EXPECT_EQ(run_in(directory.path(), {"run.xml"}).exit_status, 0);
  std::map<std::string, std::string> files;
  for (const auto& [name, content] : entries_of(directory)) {
    if (name.ends_with(".csv") && name != "p.csv" && name != "r.csv") files[name] = content;
  }
  return files;
}

ConfigurationText short_run() {
  ConfigurationText configuration = long_run(Output::kStatisticsAndPlots);
  configuration.iterations = "3000";
  configuration.log_level = "INFO";
  return configuration;
}

// A closed console pipe neither kills the run nor changes its results.
TEST(LifeCycle, AClosedConsoleLeavesTheRunToComplete) {
  const ConfigurationText configuration = short_run();
  ScratchDirectory directory;
  write_plot_plot_set(directory, 400, 5);
  directory.write("run.xml", configuration.text());
  WatchedRun run(directory.path(), WatchedRun::Options{{"run.xml"}, "", false, true, TAVIO_BINARY});
  const WatchedRun::End end = run.wait();
  ASSERT_TRUE(end.exited) << "killed by signal " << end.signal;
  EXPECT_EQ(end.status, 0);
  for (const auto& [name, content] : reference_files(configuration)) {
    EXPECT_EQ(directory.read(name), content) << name;
  }
  EXPECT_EQ(json::parse(directory.read("out_run.json"))["outcome"], "completed");
}

// A file-size limit without a trap: the write error is reported as such
// and every file is cut back to whole lines of what an undisturbed run
// writes.
TEST(LifeCycle, AFileSizeLimitIsAWriteError) {
  const ConfigurationText configuration = short_run();
  ScratchDirectory directory;
  write_plot_plot_set(directory, 400, 5);
  directory.write("run.xml", configuration.text());
  const RunResult result =
      run_script_in(directory.path(), "ulimit -f 8 && exec \"$1\" run.xml");
  EXPECT_EQ(result.exit_status, 1) << result.console;
  EXPECT_TRUE(contains(result.console,
                       "OutputWriter::write_raw_statistics() 'out_raw.csv' could not be written!"))
      << result.console;
  const json record = expect_whole_files(directory, false);
  ASSERT_FALSE(record.is_null());
  EXPECT_NE(record["outcome"], "completed");
  for (const auto& [name, content] : reference_files(configuration)) {
    const std::string cut = directory.read(name);
    EXPECT_EQ(content.substr(0, cut.size()), cut) << name;
  }
}

// A full disk, reached at the raw file, the plots file or the record, on a
// small file system of its own.
TEST(LifeCycle, AFullDiskLeavesWholeLinesAndAWholeRecord) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  ScratchDirectory directory;
  const fs::path disk = directory.path() / "disk";
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=4m") != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  struct Unmount {
    fs::path path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{disk};
  ConfigurationText configuration = short_run();
  configuration.iterations = "6000";
  // Free room from none to more than the raw file takes, so that the disk
  // fills at the record, the raw file and the plots file.
  for (const std::size_t free_kib : {0, 8, 512, 2900}) {
    SCOPED_TRACE(free_kib);
    for (const fs::directory_entry& entry : fs::directory_iterator(disk)) fs::remove_all(entry);
    ScratchDirectory inputs;
    write_plot_plot_set(inputs, 400, 5);
    for (const char* name : {"p.csv", "r.csv"}) fs::copy_file(inputs.path(name), disk / name);
    std::ofstream(disk / "run.xml") << configuration.text();
    // The record of an earlier run, which this run replaces whole or not at all.
    std::ofstream(disk / "out_run.json") << "{\"outcome\": \"completed\"}\n";
    // Filling to the last byte; then the room asked for is given back.
    {
      std::ofstream filler(disk / "filler", std::ios::binary);
      const std::string block(4096, 'x');
      while (filler.write(block.data(), block.size())) {
      }
    }
    const auto filled = fs::file_size(disk / "filler");
    fs::resize_file(disk / "filler", filled > free_kib * 1024 ? filled - free_kib * 1024 : 0);
    const RunResult result = run_in(disk, {"run.xml"}, "y\ny\ny\ny\n");
    EXPECT_EQ(result.exit_status, 1) << result.console;
    EXPECT_TRUE(contains(result.console, "' could not be written!")) << result.console;
    for (const fs::directory_entry& entry : fs::directory_iterator(disk)) {
      const std::string name = entry.path().filename().string();
      SCOPED_TRACE(name);
      EXPECT_FALSE(name.ends_with(".lock") || contains(name, ".json."));
      if (name.starts_with("out_") && name.ends_with(".csv")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(ends_in_whole_line(content));
      }
    }
    std::ifstream in(disk / "out_run.json");
    const std::string record((std::istreambuf_iterator<char>(in)), {});
    ASSERT_TRUE(json::accept(record)) << record << result.console;
    // The earlier record when not even the first could be written, else the
    // one that says how the run ended: room for it was kept.
    EXPECT_NE(json::parse(record)["outcome"], "running") << result.console;
  }
}

// A second run on the same result names ends at once, naming the lock and
// the first run's process id; the first run's files and log stay whole.
// Runs on different base names in one directory do not meet.
TEST(LifeCycle, TwoRunsOnOneBaseNameDoNotMeet) {
  ConfigurationText configuration = short_run();
  configuration.iterations = "20000";
  ScratchDirectory directory;
  write_plot_plot_set(directory, 400, 5);
  directory.write("a.xml", configuration.text());
  configuration.base_name = "other";
  directory.write("c.xml", configuration.text());
  WatchedRun first(directory.path(), std::vector<std::string>{"a.xml"});
  ASSERT_TRUE(first.waitFor("Processing constraint: "));
  WatchedRun beside(directory.path(), std::vector<std::string>{"c.xml"});
  const RunResult second = run_in(directory.path(), {"a.xml"}, "y\ny\ny\ny\n");
  EXPECT_EQ(second.exit_status, 1);
  EXPECT_TRUE(contains(second.console, "'out_run.lock' is locked by process " +
                                           std::to_string(first.pid()) + "!"))
      << second.console;
  EXPECT_FALSE(contains(second.console, "Do you want to overwrite"));
  const WatchedRun::End end = first.wait();
  EXPECT_EQ(end.status, 0) << end.console;
  EXPECT_EQ(beside.wait().status, 0);
  configuration.base_name = "out";
  for (const auto& [name, content] : reference_files(configuration)) {
    EXPECT_EQ(directory.read(name), content) << name;
    EXPECT_EQ(directory.read("other" + name.substr(3)), content) << name;
  }
  const std::string log = directory.read("tavio23.log");
  EXPECT_TRUE(contains(log, "Controller::initialize() random seed: 7"));
  EXPECT_TRUE(contains(log, "is locked by process"));
}

// A loop swaps a link to an input in and out of a result's place while
// runs check and open their files: no run ever writes through it.
TEST(LifeCycle, ALinkSwappedInNeverWritesAnInput) {
  ScratchDirectory directory;
  write_three_plot_buffer_set(directory);
  ConfigurationText configuration;
  configuration.iterations = "2";
  configuration.write_plots = "no";
  configuration.log_level = "ERROR";
  directory.write("run.xml", configuration.text());
  const std::string predictors = directory.read("predictors.csv");
  std::atomic<bool> stop = false;
  std::thread toggler([&] {
    const fs::path raw = directory.path() / "out_raw.csv";
    const fs::path link = directory.path() / "link.tmp";
    const fs::path plain = directory.path() / "plain.tmp";
    for (bool to_link = true; !stop; to_link = !to_link) {
      std::error_code ignored;
      if (to_link) {
        fs::create_symlink("predictors.csv", link, ignored);
        fs::rename(link, raw, ignored);
      } else {
        std::ofstream(plain) << "old\n";
        fs::rename(plain, raw, ignored);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  int completed = 0;
  int refused = 0;
  for (int i = 0; i < 200; ++i) {
    const RunResult result = run_in(directory.path(), {"run.xml"}, "y\ny\ny\n");
    if (result.exit_status == 0) {
      ++completed;
    } else if (contains(result.console, "' is the predictor file 'predictors.csv'!")) {
      ++refused;
    } else {
      ADD_FAILURE() << result.console;
    }
    ASSERT_EQ(directory.read("predictors.csv"), predictors) << "run " << i;
  }
  stop = true;
  toggler.join();
  EXPECT_EQ(completed + refused, 200);
}

// The test program raises a fault of no known kind inside an iteration of
// the first constraint: alone, and with later constraints running ahead on
// other threads, whose lines are then not written; at level ERROR and
// without the plots file the workers hand on many iterations at once.
TEST(LifeCycle, AnUnexpectedFaultEndsTheRunLikeAnyFault) {
  for (const auto& [threads, level] : {std::pair{"1", ""}, {"3", ""}, {"3", "ERROR"}}) {
    SCOPED_TRACE(std::string(threads) + " threads, level " + level);
    ScratchDirectory directory;
    write_three_plot_buffer_set(directory);
    ConfigurationText configuration;
    configuration.distances = "<Value>15</Value><Value>16</Value><Value>17</Value>";
    configuration.further_settings = std::string("<Threads>") + threads + "</Threads>";
    configuration.log_level = level;
    if (configuration.log_level == "ERROR") configuration.write_plots = "no";
    directory.write("run.xml", configuration.text());
    const RunResult result = run_in(directory.path(), {"run.xml"}, "", TAVIO_FAULT_SEAM_BINARY);
    EXPECT_EQ(result.exit_status, 1);
    const std::string text =
        "Tavio stopped by an unexpected fault: fault raised by the test in run 7";
    EXPECT_TRUE(contains(result.console, "] " + text + "\n")) << result.console;
    EXPECT_TRUE(contains(directory.read("tavio23.log"), "] " + text + "\n"));
    // Only the debug lines tell which runs were made.
    const json record = expect_whole_files(directory, std::string_view(level).empty());
    ASSERT_FALSE(record.is_null());
    EXPECT_EQ(record["outcome"], "error");
    EXPECT_EQ(record["error"], text);
    EXPECT_EQ(lines_of(directory.read("out_raw.csv")).size(), 1u + 7u);
  }
}

// Options that print and exit touch no file.
TEST(LifeCycle, PrintingOptionsOpenNoLog) {
  for (const char* option : {"-h", "--help", "--version"}) {
    ScratchDirectory directory;
    EXPECT_EQ(run_in(directory.path(), {option}).exit_status, 0);
    EXPECT_TRUE(directory.entries().empty()) << option;
  }
}

// Links that would make one file two of the run's files: refused before
// anything is written, and the files stay as they were.
TEST(LifeCycle, OneFileInTwoRolesIsRefused) {
  const struct {
    const char* label;
    const char* link;
    const char* target;
    std::string message;
  } cases[] = {
      {"two result names", "out_aggr.csv", "out_raw.csv",
       "TavioException: OutputWriter::init_output_streams() the aggregated file 'out_aggr.csv' "
       "is the raw file 'out_raw.csv'!"},
      {"log as the configuration", "tavio23.log", "run.xml",
       "TavioException: Logging::set_destination() the log file 'tavio23.log' is the "
       "configuration file 'run.xml'!"},
      {"log as a data file", "tavio23.log", "predictors.csv",
       "TavioException: Logging::set_destination() the log file 'tavio23.log' is the "
       "predictor file 'predictors.csv'!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDirectory directory;
    write_three_plot_buffer_set(directory);
    directory.write("run.xml", ConfigurationText().text());
    directory.write("out_raw.csv", "earlier results\n");
    fs::create_symlink(c.target, directory.path() / c.link);
    const std::map<std::string, std::string> before = entries_of(directory);
    const std::string target_before = directory.read(c.target);
    const RunResult result = run_in(directory.path(), {"run.xml"}, "y\ny\ny\n");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(contains(result.console, c.message)) << result.console;
    EXPECT_EQ(directory.read(c.target), target_before);
    EXPECT_EQ(entries_of(directory), before);
  }
}

TEST(LifeCycle, AMultipliedDistanceBeyondTheRangeIsAConfigurationFault) {
  ScratchDirectory directory;
  write_three_plot_buffer_set(directory);
  std::string text = ConfigurationText().text();
  text.replace(text.find("<Multiplier>1<"), 14, "<Multiplier>1e308<");
  directory.write("run.xml", text);
  const RunResult result = run_in(directory.path(), {"run.xml"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(contains(result.console,
                       "TavioException: InputReader::getConstraints() the Multiplier 1e308 times "
                       "the distance 15 is not a finite number!"))
      << result.console;
  for (const std::string& name : directory.entries()) EXPECT_FALSE(name.starts_with("out_")) << name;
}

}  // namespace
}  // namespace tavio::e2e
