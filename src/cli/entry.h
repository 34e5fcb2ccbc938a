// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry logic, apart from main so that tests can drive it.
#ifndef TAVIO_RUN_CONTROL_ENTRY_H_
#define TAVIO_RUN_CONTROL_ENTRY_H_

namespace tavio {

// Runs Tavio with the command line of main and returns the exit status:
// 0 after a completed run, 1 after a run ended by a TavioException (its text
// is logged as an ERROR line, on the console too) or by exhausted memory.
int run_program(int argc, const char* const* argv);

}  // namespace tavio

#endif  // TAVIO_RUN_CONTROL_ENTRY_H_
