// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the output writer's tests: a scratch directory for result
// files, reading them back, questions that are always answered yes, and an
// iteration view whose current iteration the test sets.
#ifndef TAVIO_TESTS_OUTPUT_OUTPUT_SUPPORT_H_
#define TAVIO_TESTS_OUTPUT_OUTPUT_SUPPORT_H_

#include <cstdint>
#include <filesystem>
#include <string>

#include "observers/plot_observer.h"
#include "output/output_writer.h"
#include "support/fake_controller.h"
#include "support/scratch_directory.h"

namespace tavio::output_test {

using testing_support::ScratchDirectory;

// The whole content of `path`, or "" when it cannot be read.
std::string read_file(const std::string& path);
// Writes `content` to `path`, replacing what was there.
void write_file(const std::string& path, const std::string& content);

using testing_support::FakeController;

// Answers every question yes, for the tests whose result files are new.
class AgreeingQuestions final : public ResultFileQuestions {
 public:
  bool mayOverwrite(const std::string& /*file_name*/) override { return true; }
  bool goOnWithoutOutput() override { return true; }
};

}  // namespace tavio::output_test

#endif  // TAVIO_TESTS_OUTPUT_OUTPUT_SUPPORT_H_
