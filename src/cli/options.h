// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: the configuration argument and the options
// that place, answer, split and spread a run. Parsing is kept apart from
// running, so that every option's rules live in one place and a bad command
// line is refused before any file is touched.
#ifndef TAVIO_CLI_OPTIONS_H_
#define TAVIO_CLI_OPTIONS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavio {

// The usage text that -h prints and a usage error shows.
extern const std::string_view kUsage;

// A command line the program cannot run; what() says why. The program
// prints it with the usage and ends with exit status 2.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& why) : std::runtime_error(why) {}
};

enum class ProgramAction { kRun, kHelp, kVersion, kMerge };

struct CommandLineOptions {
  ProgramAction action = ProgramAction::kRun;
  // The configuration; absent, TavioConfig.xml in the working directory.
  std::optional<std::string> configuration;
  // More than one configuration argument was given (the default is read).
  bool several_configurations = false;
  // --threads N: 1 to 1024, wins over Configuration/Threads.
  std::optional<std::uint16_t> threads;
  // --output-dir DIR: the directory of the result files, record, lock and
  // log.
  std::optional<std::string> output_dir;
  // --yes: every overwrite question is answered yes.
  bool yes = false;
  // --constraints LIST: the 1-based constraints to run, ascending and
  // distinct; empty, all.
  std::vector<std::uint16_t> constraints;
  // --merge BASE PART...: the base name of the joined files and the parts'
  // output directories.
  std::string merge_base;
  std::vector<std::string> merge_parts;
};

// Parses the arguments after the program's name. "--merge" as the first
// argument takes every later one as BASE and the PARTs. -h, --help and --version
// are options only as the only argument and when no file of that name
// exists; a word that begins with "--" and names no option is an option
// all the same (and unknown) unless a file of that name exists. Throws a
// UsageError for an unknown option, a missing value or a bad value.
CommandLineOptions parse_command_line(std::span<const std::string> arguments);

// The constraints of a LIST such as "2-4,7": numbers and ranges from 1 to
// 65535 separated by commas, ascending and distinct in the result. Throws a
// UsageError naming the part that is none.
std::vector<std::uint16_t> parse_constraint_list(std::string_view list);

}  // namespace tavio

#endif  // TAVIO_CLI_OPTIONS_H_
