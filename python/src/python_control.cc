// SPDX-License-Identifier: GPL-3.0-or-later
#include "python_control.h"

namespace tavio::python {

namespace {

// Polls Python for signals and draws a progress bar while a run works without the interpreter's
// lock. cancelRequested moves an exception raised by a handler into three owned pointers;
// restoreException gives it back, or the destructor drops it. The mutex lets one thread at a time
// poll or draw.
constexpr int kBarWidth = 40;

}  // namespace

PythonControl::PythonControl(const PythonControlOptions& options)
    : options_(options), next_poll_(std::chrono::steady_clock::now() + options.poll_interval) {}

PythonControl::~PythonControl() {
  Py_XDECREF(type_);
  Py_XDECREF(value_);
  Py_XDECREF(traceback_);
}

bool PythonControl::cancelRequested() {
  if (cancelled_.load(std::memory_order_relaxed)) return true;
  if (!options_.on_main_thread) return false;
  const auto now = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_, std::try_to_lock);
  // Another thread of the run is polling right now.
  if (!lock.owns_lock() || now < next_poll_) return false;
  next_poll_ = now + options_.poll_interval;
  const PyGILState_STATE state = PyGILState_Ensure();
  // Handlers run only on the interpreter's main thread; elsewhere this is 0.
  if (PyErr_CheckSignals() != 0) {
    // PyErr_Fetch clears the interpreter's error and hands over its references, so it has to run
    // before the lock is released.
    PyErr_Fetch(&type_, &value_, &traceback_);
    cancelled_.store(true);
  }
  PyGILState_Release(state);
  return cancelled_.load();
}

void PythonControl::progress(const RunProgress& where) {
  if (!options_.progress || where.constraints == 0) return;
  // With constraint 1 of 4 at iteration 50 of 100, done is (1 + 0.5) / 4 = 0.375, drawn as 37%
  // with 14 of 40 marks.
  const double done = (static_cast<double>(where.constraint) +
                       (where.iterations == 0 ? 1.0
                                              : static_cast<double>(where.iteration) /
                                                    static_cast<double>(where.iterations))) /
                      static_cast<double>(where.constraints);
  const int percent = static_cast<int>(done * 100.0);
  std::lock_guard lock(mutex_);
  if (percent == shown_percent_) return;
  shown_percent_ = percent;
  const int filled = percent * kBarWidth / 100;
  std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################",
               kBarWidth - filled, "", percent);
  std::fflush(stderr);
}

void PythonControl::finishProgress() {
  if (shown_percent_ < 0) return;
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

bool PythonControl::restoreException() {
  if (type_ == nullptr) return false;
  PyErr_Restore(type_, value_, traceback_);
  // PyErr_Restore took the references over; without the nulls the destructor would release them a
  // second time.
  type_ = value_ = traceback_ = nullptr;
  return true;
}

}  // namespace tavio::python
