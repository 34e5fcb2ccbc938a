// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry logic, apart from main so that tests can drive it.
#ifndef TAVIO_RUN_CONTROL_ENTRY_H_
#define TAVIO_RUN_CONTROL_ENTRY_H_

#include <functional>

#include "base/run_control.h"

namespace tavio {

// What a test program may add to a run of the program; no setting of the
// program reaches it.
struct TestHooks {
  // Called after every iteration; a hook that throws raises a fault inside
  // the run.
  std::function<void(const RunProgress&)> after_iteration;
};

// Runs Tavio with the command line of main and returns the exit status:
// 0 after a completed run, 1 after a run ended by a TavioException (its text
// is logged as an ERROR line, on the console too), by exhausted memory or by
// any other exception ("Tavio stopped by an unexpected fault: " and its
// text); 128 + the signal's number after a run stopped by SIGINT, SIGTERM
// or SIGHUP.
int run_program(int argc, const char* const* argv);
// The same, with `hooks`.
int run_program(int argc, const char* const* argv, const TestHooks& hooks);

}  // namespace tavio

#endif  // TAVIO_RUN_CONTROL_ENTRY_H_
