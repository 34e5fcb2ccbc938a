// SPDX-License-Identifier: GPL-3.0-or-later
#include "containers/containers_support.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>

#include "base/tavio_exception.h"

namespace tavio::testing_support {

FakeStandardInput::FakeStandardInput(const std::string& input)
    : input_(input), saved_(std::cin.rdbuf(input_.rdbuf())) {
  std::cin.clear();
}

FakeStandardInput::~FakeStandardInput() {
  std::cin.rdbuf(saved_);
  std::cin.clear();
}

std::string FakeStandardInput::rest() {
  return std::string(std::istreambuf_iterator<char>(input_.rdbuf()), {});
}

void limit_address_space() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  statm >> pages;
  const rlim_t limit =
      static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{64} << 20);
  const rlimit value{limit, limit};
  setrlimit(RLIMIT_AS, &value);
}

std::string console_of(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

std::string error_line_of(const std::function<void()>& action) {
  static const std::regex lead(R"(^\nERROR \[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\] )");
  return std::regex_replace(console_of(action), lead, "");
}

std::string out_of_memory_console_of(const std::function<void()>& action) {
  return console_of([&] { EXPECT_THROW(action(), ReportedOutOfMemory); });
}

void exit_when_out_of_memory(const std::function<void()>& allocate) {
  try {
    allocate();
  } catch (const ReportedOutOfMemory&) {
    std::exit(1);
  }
}

}  // namespace tavio::testing_support
