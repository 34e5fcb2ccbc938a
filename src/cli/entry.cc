// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/entry.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/logging.h"
#include "base/tavio_exception.h"
#include "cli/console.h"
#include "cli/options.h"
#include "cli/run_log_file.h"
#include "cli/stop_signals.h"
#include "output/output_writer.h"
#include "output/part_merge.h"
#include "run_control/controller.h"

namespace tavio {

namespace {

constexpr std::string_view kVersion =
    "tavio " TAVIO_VERSION "\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The log file's path: in the output directory when one is given, which is
// made here when missing.
std::string log_file_path(const CommandLineOptions& options) {
  if (!options.output_dir) return std::string(Logging::kDefaultLogFile);
  std::error_code error;
  std::filesystem::create_directories(*options.output_dir, error);
  if (error) {
    throw UsageError("--output-dir '" + *options.output_dir + "' cannot be made: " +
                     error.message());
  }
  return (std::filesystem::path(*options.output_dir) / Logging::kDefaultLogFile).string();
}

// A command line the program cannot run: why, then the usage; status 2.
int usage_error(const UsageError& usage) {
  std::cout << "tavio: " << usage.what() << "\n\n" << kUsage << std::flush;
  return 2;
}

// The distance from which the residuals are independent, in the form the
// constraints are shown in, or "none".
void report_independence(std::ostream& out, std::optional<double> distance) {
  out << "Residuals independent from distance: "
      << (distance ? float_to_text(static_cast<float>(*distance)) : std::string("none"))
      << "\n\n";
}

// tavio --merge: joins the parts' files and lists them; a refusal is an
// ERROR line on the console and exit status 1.
int merge(const CommandLineOptions& options, const std::vector<std::string>& command_line) {
  try {
    const MergedFiles merged = merge_parts(options.merge_base, options.merge_parts, command_line);
    std::cout << "The results have been merged into the following files:\n\n";
    for (const std::string& file : merged.files) std::cout << printable(file) << '\n';
    std::cout << "\n\n";
    if (merged.independence) report_independence(std::cout, *merged.independence);
    std::cout << std::flush;
    return 0;
  } catch (const TavioException& fault) {
    std::cout << "ERROR " << fault.what() << '\n';
    if (!fault.detail().empty()) std::cout << "DETAIL " << fault.detail() << '\n';
    std::cout << std::flush;
    return 1;
  }
}

}  // namespace

int run_program(int argc, const char* const* argv) { return run_program(argc, argv, {}); }

int run_program(int argc, const char* const* argv, const TestHooks& hooks) {
  CommandLineOptions options;
  std::string log_path;
  try {
    options = parse_command_line(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    log_path = log_file_path(options);
  } catch (const UsageError& usage) {
    return usage_error(usage);
  }
  if (options.action == ProgramAction::kMerge) {
    return merge(options, std::vector<std::string>(argv, argv + argc));
  }
  if (options.action != ProgramAction::kRun) {
    std::cout << (options.action == ProgramAction::kVersion ? kVersion : kUsage);
    return 0;
  }
  StopSignals signals;
  RunLogFile log_file(log_path,
                      options.configuration.value_or(std::string(Controller::kDefaultConfiguration)),
                      &std::cout);
  Logger logger(&log_file);
  const Logger::Scope log_scope(logger);
  try {
    std::cout << "Tavio " TAVIO_VERSION " -- distance-constrained sampling of spatial plot data\n"
              << std::flush;
    if (options.several_configurations) {
      Logging::warning("more than one configuration was given; TavioConfig.xml is read");
    }
    ConsoleQuestions questions(
        std::cin, std::cout, signals,
        ::isatty(STDIN_FILENO) == 1 ? AnswerSource::kTerminal : AnswerSource::kStream,
        options.yes);
    ConsoleProgress progress(std::cout, signals, hooks.after_iteration);
    // The files outlive the controller; leaving this scope, also by an
    // exception, closes the result streams so that every line written so
    // far is in its file before the fault is reported.
    ResultFiles files(questions, std::cout, log_file, signals, options.output_dir);
    Controller controller(options.configuration, files, &progress,
                          ControllerOptions{options.threads, options.constraints});
    controller.setCommandLine(std::vector<std::string>(argv, argv + argc));
    controller.run();
    std::cout << "\n\nTavio" TAVIO_VERSION " terminated successfully!\n\n" << std::flush;
    files.writer().report_output_files(std::cout);
    if (const auto& independence = controller.independence()) {
      report_independence(std::cout, independence->distance);
    }
    std::cout << std::flush;
  } catch (const UsageError& usage) {
    std::cout << '\n';
    return usage_error(usage);
  } catch (const TavioException& fault) {
    Logging::error(fault.what());
    if (!fault.detail().empty()) Logging::detail(fault.detail());
    return 1;
  } catch (const RunCancelled&) {
    Logging::error("Tavio interrupted by signal ", signals.name());
    return 128 + signals.received();
  } catch (const ReportedOutOfMemory&) {
    return 1;
  } catch (const std::bad_alloc&) {
    Logging::error(Controller::kOutOfMemoryText);
    return 1;
  } catch (const std::exception& fault) {
    Logging::error(Controller::unexpected_fault_text(fault.what()));
    return 1;
  } catch (...) {
    Logging::error(Controller::unexpected_fault_text("unknown exception"));
    return 1;
  }
  return 0;
}

}  // namespace tavio
