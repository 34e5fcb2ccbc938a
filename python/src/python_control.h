// SPDX-License-Identifier: GPL-3.0-or-later
// PythonControl is the RunControl of a run started from Python. The run
// goes on with the interpreter's lock released; every few milliseconds of
// it, cancelRequested takes the lock for a moment and lets the interpreter
// run its signal handlers, so Ctrl-C (KeyboardInterrupt) ends the run after
// the current iteration. Only the interpreter's main thread runs them, so
// a run started on another thread never waits for the lock, which another
// thread's Python code may hold for long. The exception a handler raised is
// kept and raised again once the run has stopped. In an interactive session
// it also draws a progress bar on standard error.
#ifndef TAVIO_PYTHON_PYTHON_CONTROL_H_
#define TAVIO_PYTHON_PYTHON_CONTROL_H_

#include <Python.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "base/run_control.h"

namespace tavio::python {

struct PythonControlOptions {
  // Draw the progress bar.
  bool progress = false;
  // How often the signal handlers are given a chance to run.
  std::chrono::milliseconds poll_interval{20};
  // Whether the run was started on the interpreter's main thread, the one
  // that runs signal handlers.
  bool on_main_thread = true;
};

class PythonControl : public RunControl {
 public:
  explicit PythonControl(const PythonControlOptions& options);
  PythonControl(const PythonControl&) = delete;
  PythonControl& operator=(const PythonControl&) = delete;
  // Drops a kept exception; call with the lock held.
  ~PythonControl() override;

  void progress(const RunProgress& where) override;
  bool cancelRequested() override;

  // After the run, with the lock held: sets the kept exception as the
  // interpreter's current one; false when there is none.
  bool restoreException();
  // Ends the progress bar's line, when one was drawn.
  void finishProgress();

 private:
  const PythonControlOptions options_;
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::chrono::steady_clock::time_point next_poll_;
  PyObject* type_ = nullptr;
  PyObject* value_ = nullptr;
  PyObject* traceback_ = nullptr;
  int shown_percent_ = -1;
};

}  // namespace tavio::python

#endif  // TAVIO_PYTHON_PYTHON_CONTROL_H_
