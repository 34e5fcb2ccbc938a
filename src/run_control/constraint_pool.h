// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the constraints of one run on several threads while the result files,
// the console and the log get exactly what one thread would give them.
//
// Each worker runs whole constraints on a thread of its own. It hands on
// nothing directly: its log lines, console texts, sink pieces and progress
// steps are held, in the order made, with the constraint they belong to.
// The calling thread hands them on in configuration order: the oldest
// constraint's pieces as they come (so its progress dots appear while it
// runs), each later one's once every earlier one is written. A worker starts
// a constraint only while it lies fewer constraints ahead of the oldest
// unwritten one than there are workers, which bounds what is held.
//
// The caller's control is asked whether to stop on the calling thread only
// (a binding's interrupt check may not run on another thread), after every
// iteration it is handed, as one thread asks it. A stop, or a fault in a
// constraint, ends the workers after their current iteration. What is
// handed on then is every constraint before the first one that did not
// finish, and that one's pieces so far (up to the iteration after which the
// stop was asked); the fault (or RunCancelled) leaves the call afterwards.
#ifndef TAVIO_RUN_CONTROL_CONSTRAINT_POOL_H_
#define TAVIO_RUN_CONTROL_CONSTRAINT_POOL_H_

#include <cstddef>
#include <functional>
#include <span>

#include "base/logging.h"
#include "base/run_control.h"
#include "output/result_sink.h"
#include "output/run_record.h"
#include "run_control/constraint_worker.h"

namespace tavio {

class PlotList;

// Where the pieces of a run go on the calling thread.
struct RunOutlets {
  ResultSink& sink;
  // The caller's control, or null.
  RunControl* control;
  // The calling thread's log sink (null drops the lines) and level.
  LogSink* log;
  LogLevel level;
  // The run's shared plot lists, which the sink's iteration views name.
  const PlotList& predictors;
  const PlotList& responses;
};

// Runs job k, 0 <= k < jobs, on `worker`, handing its pieces to `sink` and
// `control`; returns the constraint's record and Moran share.
using ConstraintJob = std::function<ConstraintResult(ConstraintWorker& worker, std::size_t job,
                                                     ResultSink& sink, RunControl& control)>;

// Runs `jobs` jobs on `workers` (two or more, one thread each, each with
// plot sets of its own), hands their pieces to `out` in job order and each
// finished job's result to `finished`, on the calling thread. Returns when
// every job is handed on; a fault or a stop leaves as described above, after
// every worker thread has ended.
void run_constraints_in_parallel(std::span<ConstraintWorker* const> workers, std::size_t jobs,
                                 const ConstraintJob& job, const RunOutlets& out,
                                 const std::function<void(ConstraintResult)>& finished);

}  // namespace tavio

#endif  // TAVIO_RUN_CONTROL_CONSTRAINT_POOL_H_
