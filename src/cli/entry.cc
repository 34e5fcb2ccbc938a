// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/entry.h"

#include <unistd.h>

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
#include "cli/run_log_file.h"
#include "cli/stop_signals.h"
#include "output/output_writer.h"
#include "run_control/controller.h"

namespace tavio {

namespace {

constexpr std::string_view kUsage =
    "Usage: tavio [CONFIGURATION]\n"
    "\n"
    "Runs the distance-constrained sampling described by the XML file\n"
    "CONFIGURATION (default: TavioConfig.xml in the working directory).\n"
    "The result files are named by the configuration's BaseName (relative\n"
    "names land in the working directory); the log tavio23.log is written to\n"
    "the working directory.\n"
    "\n"
    "  -h, --help  print this text and exit\n"
    "  --version   print the version and the licence and exit\n"
    "\n"
    "Exit status: 0 after a completed run, 1 after a run ended by an error.\n";

constexpr std::string_view kVersion =
    "tavio " TAVIO_VERSION "\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// "-h", "--help" and "--version" are options only when no file of that name
// exists in the working directory, so that a configuration so named still runs.
bool print_option(std::string_view argument) {
  if (argument != "-h" && argument != "--help" && argument != "--version") return false;
  std::error_code ignored;
  if (std::filesystem::exists(std::filesystem::path(argument), ignored)) return false;
  if (argument == "--version") {
    std::cout << kVersion;
  } else {
    std::cout << kUsage;
  }
  return true;
}

// The distance from which the residuals are independent, in the form the
// constraints are shown in, or "none".
void report_independence(std::ostream& out, std::optional<double> distance) {
  out << "Residuals independent from distance: "
      << (distance ? float_to_text(static_cast<float>(*distance)) : std::string("none"))
      << "\n\n";
}

}  // namespace

int run_program(int argc, const char* const* argv) { return run_program(argc, argv, {}); }

int run_program(int argc, const char* const* argv, const TestHooks& hooks) {
  if (argc == 2 && print_option(argv[1])) return 0;
  std::optional<std::string> configuration_path;
  if (argc == 2) configuration_path = argv[1];
  StopSignals signals;
  RunLogFile log_file(std::string(Logging::kDefaultLogFile),
                      configuration_path.value_or(std::string(Controller::kDefaultConfiguration)),
                      &std::cout);
  Logger logger(&log_file);
  const Logger::Scope log_scope(logger);
  try {
    std::cout << "Tavio " TAVIO_VERSION " -- distance-constrained sampling of spatial plot data\n"
              << std::flush;
    ConsoleQuestions questions(
        std::cin, std::cout, signals,
        ::isatty(STDIN_FILENO) == 1 ? AnswerSource::kTerminal : AnswerSource::kStream);
    ConsoleProgress progress(std::cout, signals, hooks.after_iteration);
    // The files outlive the controller; leaving this scope, also by an
    // exception, closes the result streams so that every line written so
    // far is in its file before the fault is reported.
    ResultFiles files(questions, std::cout, log_file, signals);
    Controller controller(configuration_path, files, &progress);
    controller.setCommandLine(std::vector<std::string>(argv, argv + argc));
    controller.run();
    std::cout << "\n\nTavio" TAVIO_VERSION " terminated successfully!\n\n" << std::flush;
    files.writer().report_output_files(std::cout);
    if (const auto& independence = controller.independence()) {
      report_independence(std::cout, independence->distance);
    }
    std::cout << std::flush;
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
