// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace tavio {

const std::string_view kUsage =
    "Usage: tavio [CONFIGURATION] [OPTION]...\n"
    "\n"
    "Runs the distance-constrained sampling described by the XML file\n"
    "CONFIGURATION (default: TavioConfig.xml in the working directory).\n"
    "The result files are named by the configuration's BaseName (relative\n"
    "names land in the working directory, or in the --output-dir); the log\n"
    "tavio23.log is written to the working directory (or the --output-dir).\n"
    "\n"
    "  --threads N          run constraints on N threads at once (1 to 1024;\n"
    "                       default: Configuration/Threads, else the\n"
    "                       processors); every count gives the same results\n"
    "  --output-dir DIR     write the result files, the run record, the lock\n"
    "                       and the log into DIR (made when missing); data\n"
    "                       file names stay relative to the working directory\n"
    "  --yes                answer yes to every overwrite question\n"
    "  --constraints LIST   run only these constraints, such as 2-4,7; each\n"
    "                       gives the lines a whole run gives it\n"
    "\n"
    "       tavio --merge BASE PART...\n"
    "\n"
    "Joins the result files of part runs (each PART the --output-dir of a run\n"
    "with --constraints) that hold every constraint once into the files of a\n"
    "whole run, named by BASE (BASE_raw.csv, ..., BASE_run.json).\n"
    "\n"
    "  -h, --help           print this text and exit\n"
    "  --version            print the version and the licence and exit\n"
    "\n"
    "Exit status: 0 after a completed run, 1 after a run ended by an error,\n"
    "2 after a usage error.\n";

namespace {

bool file_exists(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::path(name), ignored);
}

std::optional<unsigned long> whole_number(std::string_view text) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::uint16_t thread_count(const std::string& text) {
  const std::optional<unsigned long> value = whole_number(text);
  if (!value || *value < 1 || *value > 1024) {
    throw UsageError("--threads needs a whole number from 1 to 1024, not '" + text + "'");
  }
  return static_cast<std::uint16_t>(*value);
}

}  // namespace

std::vector<std::uint16_t> parse_constraint_list(std::string_view list) {
  std::set<std::uint16_t> numbers;
  const auto number = [&](std::string_view part, std::string_view text) {
    const std::optional<unsigned long> value = whole_number(text);
    if (!value || *value < 1 || *value > 65535) {
      throw UsageError("--constraints: '" + std::string(part) +
                       "' is no constraint number (1 to 65535) or range such as 2-4");
    }
    return static_cast<std::uint16_t>(*value);
  };
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view part = list.substr(start, comma - start);
    const std::size_t dash = part.find('-');
    const std::uint16_t first = number(part, part.substr(0, dash));
    const std::uint16_t last =
        dash == std::string_view::npos ? first : number(part, part.substr(dash + 1));
    if (last < first) {
      throw UsageError("--constraints: the range '" + std::string(part) + "' runs backwards");
    }
    for (unsigned n = first; n <= last; ++n) numbers.insert(static_cast<std::uint16_t>(n));
    start = comma + 1;
  }
  return {numbers.begin(), numbers.end()};
}

CommandLineOptions parse_command_line(std::span<const std::string> arguments) {
  CommandLineOptions options;
  if (arguments.size() == 1 && !file_exists(arguments[0])) {
    const std::string& only = arguments[0];
    if (only == "-h" || only == "--help") {
      options.action = ProgramAction::kHelp;
      return options;
    }
    if (only == "--version") {
      options.action = ProgramAction::kVersion;
      return options;
    }
  }
  if (!arguments.empty() && arguments[0] == "--merge") {
    if (arguments.size() < 3) throw UsageError("--merge needs BASE and at least one PART");
    options.action = ProgramAction::kMerge;
    options.merge_base = arguments[1];
    options.merge_parts.assign(arguments.begin() + 2, arguments.end());
    return options;
  }
  // The options that take a value, and what each does with it.
  const std::map<std::string_view, std::function<void(const std::string&)>> with_value = {
      {"--threads", [&](const std::string& value) { options.threads = thread_count(value); }},
      {"--output-dir",
       [&](const std::string& value) {
         if (value.empty()) throw UsageError("--output-dir needs a directory");
         options.output_dir = value;
       }},
      {"--constraints",
       [&](const std::string& value) { options.constraints = parse_constraint_list(value); }},
  };
  std::vector<std::string> configurations;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!argument.starts_with("--") || file_exists(argument)) {
      configurations.push_back(argument);
      continue;
    }
    if (argument == "--yes") {
      options.yes = true;
      continue;
    }
    const std::size_t equals = argument.find('=');
    const auto option = with_value.find(std::string_view(argument).substr(0, equals));
    if (option == with_value.end()) throw UsageError("unknown option '" + argument + "'");
    if (equals != std::string::npos) {
      option->second(argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      option->second(arguments[++i]);
    } else {
      throw UsageError(std::string(option->first) + " needs a value");
    }
  }
  if (configurations.size() == 1) options.configuration = configurations.front();
  options.several_configurations = configurations.size() > 1;
  return options;
}

}  // namespace tavio
