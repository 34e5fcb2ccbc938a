// SPDX-License-Identifier: GPL-3.0-or-later
// RunControl is how the caller of an analysis follows and stops it: the run
// reports its progress and its steps here, and asks after every iteration
// whether it should stop. The command-line program shows the steps as the
// console's dots and texts and stops on a signal; the R and Python
// interfaces draw a progress bar and stop on an interrupt. Every operation
// has a default that does nothing, so a caller overrides only what it needs.
#ifndef TAVIO_BASE_RUN_CONTROL_H_
#define TAVIO_BASE_RUN_CONTROL_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tavio {

// Where a run stands, after an iteration.
struct RunProgress {
  std::size_t constraint = 0;    // 0-based position of the current constraint
  std::size_t constraints = 0;   // how many constraints the run has
  std::uint32_t iteration = 0;   // 1-based iteration just done
  std::uint32_t iterations = 0;  // iterations per constraint
};

class RunControl {
 public:
  virtual ~RunControl() = default;

  // One step of the start-up is done (the configuration, the statistics,
  // each data file, the output).
  virtual void startupStep() {}
  // The start-up is done; the constraints follow.
  virtual void runStarted() {}
  // Constraint `number` (1-based) with the distance text `distance` starts;
  // it will run `iterations` iterations.
  virtual void constraintStarted(std::size_t /*number*/, const std::string& /*distance*/,
                                 std::uint32_t /*iterations*/) {}
  // An iteration is done (and, with iteration 0, a constraint is about to
  // start its first).
  virtual void progress(const RunProgress& /*where*/) {}
  // The current constraint is done.
  virtual void constraintFinished() {}
  // Asked after every iteration (and between start-up steps); true ends the
  // run, after the iteration's lines are handed on, with RunCancelled.
  virtual bool cancelRequested() { return false; }
  // The name of the signal that asked the stop ("SIGINT"), for the run
  // record; "" when the stop was asked otherwise.
  virtual std::string cancelSignal() const { return {}; }
};

// Thrown by a run that its RunControl asked to stop; what() names why.
class RunCancelled : public std::runtime_error {
 public:
  explicit RunCancelled(const std::string& why) : std::runtime_error(why) {}
};

}  // namespace tavio

#endif  // TAVIO_BASE_RUN_CONTROL_H_
