// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the container tests: feeding standard input from a string,
// running a statement with the console captured, and making memory run out.
#ifndef TAVIO_TESTS_CONTAINERS_CONTAINERS_SUPPORT_H_
#define TAVIO_TESTS_CONTAINERS_CONTAINERS_SUPPORT_H_

#include <functional>
#include <sstream>
#include <streambuf>
#include <string>

namespace tavio::testing_support {

// While alive, std::cin reads from `input`; rest() takes what was not read.
class FakeStandardInput {
 public:
  explicit FakeStandardInput(const std::string& input);
  ~FakeStandardInput();
  FakeStandardInput(const FakeStandardInput&) = delete;
  FakeStandardInput& operator=(const FakeStandardInput&) = delete;

  std::string rest();

 private:
  std::istringstream input_;
  std::streambuf* saved_;
};

// Limits the address space of the calling process to its current size plus
// 64 MiB, so that a large allocation fails; for the child of a death test.
void limit_address_space();

// Everything `action` writes to standard output.
std::string console_of(const std::function<void()>& action);

// The console text of the ERROR line `action` writes: its message and line
// end, without the line break before it, the level word and the stamp.
std::string error_line_of(const std::function<void()>& action);

// What `action` writes to standard output before it throws
// ReportedOutOfMemory; a test failure when it throws nothing of that kind.
std::string out_of_memory_console_of(const std::function<void()>& action);

// Runs `allocate`; ends the process with status 1 when it throws
// ReportedOutOfMemory (for the child of a death test).
void exit_when_out_of_memory(const std::function<void()>& allocate);

}  // namespace tavio::testing_support

#endif  // TAVIO_TESTS_CONTAINERS_CONTAINERS_SUPPORT_H_
