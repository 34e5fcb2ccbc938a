// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/e2e_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace tavio::e2e {

namespace fs = std::filesystem;

RunResult run_in(const fs::path& directory, const std::vector<std::string>& arguments,
                 const std::string& input, const std::string& program) {
  // A child that ends before it has read all its input must not take the
  // test down with SIGPIPE; the child itself gets the default action back.
  std::signal(SIGPIPE, SIG_IGN);
  int to_child[2];
  int from_child[2];
  if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    ::dup2(to_child[0], STDIN_FILENO);
    ::dup2(from_child[1], STDOUT_FILENO);
    ::close(to_child[0]);
    ::close(to_child[1]);
    ::close(from_child[0]);
    ::close(from_child[1]);
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv;
    std::string program_copy = program;
    argv.push_back(program_copy.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program_copy.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  // Feed the input from a thread so that a child that writes much before it
  // reads cannot dead-lock against us.
  std::thread feeder([fd = to_child[1], &input] {
    std::size_t written = 0;
    while (written < input.size()) {
      const ssize_t n = ::write(fd, input.data() + written, input.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  RunResult result;
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(from_child[0], buffer, sizeof buffer)) > 0) {
    result.console.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(from_child[0]);
  feeder.join();
  int status = 0;
  ::waitpid(child, &status, 0);
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string ConfigurationText::text() const {
  return "<Tavio><Configuration>"
         "<Number_Of_Iterations>" + iterations + "</Number_Of_Iterations>"
         "<Maximum_Plots_Per_Iteration>" + maximum_plots + "</Maximum_Plots_Per_Iteration>"
         "<Report_Zero_Regressions>" + report_zero_regressions + "</Report_Zero_Regressions>"
         "<DuplicateSamples><Allow>" + duplicates_allowed + "</Allow><Retrials>" + retrials +
         "</Retrials></DuplicateSamples>"
         "<UniqueSamples><Enforce>" + unique + "</Enforce></UniqueSamples>"
         "<FunctionalStability><Enable>" + functional_stability +
         "</Enable><Maximum_Order>2</Maximum_Order>"
         "<Percentage_Of_Runs>" + percentage + "</Percentage_Of_Runs></FunctionalStability>"
         "<Statistics>" + statistics + "</Statistics><WritePlots>" + write_plots +
         "</WritePlots><Random_Seed>" + seed + "</Random_Seed>" + further_settings +
         (log_level.empty() ? "" : "<Log_Level>" + log_level + "</Log_Level>") +
         "</Configuration>"
         "<PlotSet><Type>" + type + "</Type>" +
         (coordinates.empty() ? "" : "<Coordinates>" + coordinates + "</Coordinates>") +
         plot_set_settings + "<InputFiles>" + input_files +
         "</InputFiles><OutputFiles><BaseName>" + base_name + "</BaseName><TimeStamp>" +
         time_stamp + "</TimeStamp>" + output_settings + "</OutputFiles><Constraints><Multiplier>1</Multiplier>"
         "<SampleType>" + sample_type + "</SampleType><Distance>" + distances +
         "</Distance></Constraints></PlotSet></Tavio>";
}

void write_three_plot_buffer_set(const ScratchDirectory& directory) {
  directory.write("matrix.csv",
                  "ID;P1;P2;P3\nP1;0;120.5;300\nP2;120.5;0;95\nP3;300;95;0\n");
  directory.write("predictors.csv", "ID;100;250;500\nP1;3.2;4.1;5.0\nP2;2.2;3.3;4.4\nP3;1;2;3\n");
  directory.write("responses.csv", "P1;12.7\nP2;8.9\nP3;10.4\n");
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

RunResult run_script_in(const fs::path& directory, const std::string& script,
                        const std::string& input) {
  return run_in(directory, {"-c", script, "sh", TAVIO_BINARY}, input, "/bin/sh");
}

std::map<std::string, std::string> entries_of(const ScratchDirectory& directory) {
  std::map<std::string, std::string> entries;
  for (const std::string& name : directory.entries()) {
    if (name == "tavio23.log") continue;
    const fs::path path = directory.path() / name;
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status)) {
      entries[name] = "-> " + fs::read_symlink(path).string();
    } else if (fs::is_regular_file(status)) {
      entries[name] = directory.read(name);
    } else if (fs::is_fifo(status)) {
      entries[name] = "(fifo)";
    } else {
      entries[name] = fs::is_directory(status) ? "(directory)" : "(other)";
    }
  }
  return entries;
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t comma = line.find(','); comma != std::string::npos;
       comma = line.find(',', start)) {
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  EXPECT_EQ(start, line.size()) << "line does not end with a comma: " << line;
  return fields;
}

}  // namespace tavio::e2e
