// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_control/constraint_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "model/constraint.h"
#include "run_control/recorded_iteration.h"

namespace tavio {

namespace {

// The pieces a worker hands on, in the forms they are held in.
struct LogText {
  std::string text;
};
struct ConsoleText {
  std::string text;
};
struct LogWarning {
  std::string message;
};
struct RawRow {
  std::shared_ptr<const RecordedIteration> iteration;
  std::uint16_t run;
};
// The lines of consecutive reported iterations, made by the sink's maker on
// the worker's thread, with where each iteration's lines end and the
// progress step that followed it. One piece holds many iterations, so that
// handing them on costs no allocation per iteration on either thread.
struct IterationBatch {
  struct Step {
    std::size_t raw_end = 0;
    std::size_t moran_end = 0;
    std::size_t scale_end = 0;
    // The progress step after the iteration's lines; absent when another
    // piece came between them.
    std::optional<RunProgress> progress;
  };
  MadeLines lines;
  std::vector<Step> steps;

  // Whether the next iteration's lines may join: the last one's progress
  // step has come.
  bool open() const { return steps.empty() || steps.back().progress.has_value(); }
  // Empties the batch for reuse; its buffers keep their room.
  void clear() {
    lines.clear();
    steps.clear();
  }
  void add(const MadeLines& made) {
    lines.raw.append(made.raw);
    lines.moran.append(made.moran);
    lines.scale.append(made.scale);
    if (!lines.scale_header) lines.scale_header = made.scale_header;
    steps.push_back({lines.raw.size(), lines.moran.size(), lines.scale.size(), std::nullopt});
  }
  // The lines up to the end of step `last`.
  MadeLines linesThrough(std::size_t last) const {
    const Step& step = steps[last];
    return {lines.raw.substr(0, step.raw_end), lines.moran.substr(0, step.moran_end),
            lines.scale.substr(0, step.scale_end), lines.scale_header};
  }
};
struct SampleDrawn {
  std::shared_ptr<const RecordedIteration> iteration;
  std::uint16_t run;
};
struct Aggregated {
  std::uint16_t number;
  const DistanceConstraint* constraint;
  std::vector<AggregatedColumn> columns;
};
struct ConstraintStarted {
  std::size_t number;
  std::string distance;
  std::uint32_t iterations;
};
struct Progress {
  RunProgress where;
};
struct ConstraintFinished {};

using Piece = std::variant<LogText, ConsoleText, LogWarning, RawRow, IterationBatch, SampleDrawn,
                           Aggregated, ConstraintStarted, Progress, ConstraintFinished>;

// Hands held pieces on, in their order.
class Replay {
 public:
  explicit Replay(const RunOutlets& out) : out_(out) {}

  void operator()(const LogText& piece) const {
    if (out_.log != nullptr) out_.log->writeLog(piece.text);
  }
  void operator()(const ConsoleText& piece) const {
    if (out_.log != nullptr) out_.log->writeConsole(piece.text);
  }
  void operator()(const LogWarning& piece) const {
    if (out_.log != nullptr) out_.log->warning(piece.message);
  }
  void operator()(const RawRow& piece) const { out_.sink.rawRow(*piece.iteration, piece.run); }
  // The control is asked after every iteration, as one thread asks it, so
  // that a stop keeps exactly the iterations handed on. The lines go on
  // together after the steps; where a step ends the run, those up to it go
  // first.
  void operator()(const IterationBatch& piece) const {
    for (std::size_t s = 0; s < piece.steps.size(); ++s) {
      const std::optional<RunProgress>& step = piece.steps[s].progress;
      if (!step) continue;
      try {
        (*this)(Progress{*step});
        if (cancelled(*step)) throw RunCancelled("the run was cancelled");
      } catch (...) {
        out_.sink.madeLines(piece.linesThrough(s));
        throw;
      }
    }
    out_.sink.madeLines(piece.lines);
  }
  void operator()(const SampleDrawn& piece) const {
    out_.sink.sampleDrawn(*piece.iteration, piece.run);
  }
  void operator()(const Aggregated& piece) const {
    out_.sink.aggregatedRow(AggregatedRow{piece.number, *piece.constraint, piece.columns});
  }
  void operator()(const ConstraintStarted& piece) const {
    if (out_.control != nullptr) {
      out_.control->constraintStarted(piece.number, piece.distance, piece.iterations);
    }
  }
  void operator()(const Progress& piece) const {
    if (out_.control != nullptr) out_.control->progress(piece.where);
  }
  void operator()(const ConstraintFinished&) const {
    if (out_.control != nullptr) out_.control->constraintFinished();
  }
  // Whether the control asks to stop after the iteration of `step`.
  bool cancelled(const RunProgress& step) const {
    return step.iteration > 0 && out_.control != nullptr && out_.control->cancelRequested();
  }

 private:
  const RunOutlets& out_;
};

constexpr std::size_t kNoJob = std::numeric_limits<std::size_t>::max();

class Schedule {
 public:
  Schedule(std::size_t workers, std::size_t jobs, const ConstraintJob& job, const RunOutlets& out)
      : window_(workers), job_(job), out_(out), slots_(jobs) {}

  // The thread of one worker: jobs in increasing order while the window lets
  // it, until none is left or the run stops. `lines` makes the sink's raw
  // lines on this thread, when the sink gave a maker.
  void work(ConstraintWorker& worker, IterationLines* lines);
  // The calling thread's part: every job's pieces in order.
  void handOn(const std::function<void(ConstraintResult)>& finished);
  // Ends the workers after their current iteration.
  void stop() {
    {
      const std::lock_guard lock(mutex_);
      stopped_ = true;
      stopped_flag_ = true;
    }
    window_open_.notify_all();
  }

 private:
  struct Slot {
    std::vector<Piece> pieces;
    bool done = false;
    std::optional<ConstraintResult> record;
    std::exception_ptr fault;
  };

  // Records one job's pieces for the schedule; the worker's logger writes
  // into it too. Pieces reach the job's slot in batches at progress steps
  // and at the end of the job.
  class Recorder final : public ResultSink, public RunControl, public LogSink {
   public:
    Recorder(Schedule& schedule, IterationLines* lines)
        : schedule_(schedule), lines_(lines), reads_samples_(schedule.out_.sink.readsSamples()) {}

    void start(std::size_t job) {
      job_ = job;
      current_.reset();
    }
    void deliver() {
      schedule_.deliver(job_, pieces_, spare_);
      held_steps_ = 0;
    }

    void rawRow(const IterationView& view, std::uint16_t run) override {
      if (lines_ == nullptr) {
        pieces_.emplace_back(RawRow{record(view, run), run});
        return;
      }
      // The log lines the maker writes come before the lines it made.
      made_.clear();
      lines_->append(view, run, made_);
      IterationBatch* batch = lastBatch();
      if (batch == nullptr || !batch->open()) {
        batch = &std::get<IterationBatch>(
            pieces_.emplace_back(spare_ ? std::move(*spare_) : IterationBatch{}));
        spare_.reset();
      }
      batch->add(made_);
      ++held_steps_;
    }
    void sampleDrawn(const IterationView& view, std::uint16_t run) override {
      if (!reads_samples_) return;
      pieces_.emplace_back(SampleDrawn{record(view, run), run});
    }
    void aggregatedRow(const AggregatedRow& row) override {
      pieces_.emplace_back(Aggregated{row.constraint_number, &row.constraint,
                                      std::vector<AggregatedColumn>(row.columns.begin(),
                                                                    row.columns.end())});
    }

    void constraintStarted(std::size_t number, const std::string& distance,
                           std::uint32_t iterations) override {
      pieces_.emplace_back(ConstraintStarted{number, distance, iterations});
    }
    void progress(const RunProgress& where) override {
      IterationBatch* batch = lastBatch();
      if (batch != nullptr && !batch->open()) {
        batch->steps.back().progress = where;
      } else {
        pieces_.emplace_back(Progress{where});
      }
      current_.reset();
      // Handing pieces on costs a lock and a wake-up, more than a quick
      // iteration: they go in batches, often enough that the progress dots
      // keep up with the iterations as the eye sees them.
      const auto now = std::chrono::steady_clock::now();
      if (pieces_.size() + held_steps_ >= kBatchPieces || now - delivered_ >= kBatchTime) {
        deliver();
        delivered_ = now;
      }
    }
    void constraintFinished() override { pieces_.emplace_back(ConstraintFinished{}); }
    bool cancelRequested() override { return schedule_.cancelled(job_); }

    void writeLog(std::string_view text) override {
      // A constraint's lines come by the thousand; consecutive ones share a
      // piece.
      if (!pieces_.empty()) {
        if (auto* last = std::get_if<LogText>(&pieces_.back())) {
          last->text.append(text);
          return;
        }
      }
      pieces_.emplace_back(LogText{std::string(text)});
    }
    void writeConsole(std::string_view text) override {
      pieces_.emplace_back(ConsoleText{std::string(text)});
    }
    void warning(std::string_view message) override {
      pieces_.emplace_back(LogWarning{std::string(message)});
    }

   private:
    IterationBatch* lastBatch() {
      return pieces_.empty() ? nullptr : std::get_if<IterationBatch>(&pieces_.back());
    }
    // The copy of the iteration `view` shows; the raw row and the drawn
    // sample of one iteration share one.
    std::shared_ptr<const RecordedIteration> record(const IterationView& view, std::uint16_t run) {
      if (!current_ || current_run_ != run) {
        // With the lines made here, the sink reads only the sample.
        const auto content = lines_ != nullptr ? RecordedIteration::Content::kSample
                                               : RecordedIteration::Content::kWhole;
        current_ = std::make_shared<const RecordedIteration>(view, schedule_.out_.predictors,
                                                             schedule_.out_.responses, content);
        current_run_ = run;
      }
      return current_;
    }

    static constexpr std::size_t kBatchPieces = 4096;
    static constexpr std::chrono::milliseconds kBatchTime{20};

    Schedule& schedule_;
    IterationLines* const lines_;
    const bool reads_samples_;
    std::chrono::steady_clock::time_point delivered_ = std::chrono::steady_clock::now();
    std::size_t job_ = 0;
    std::vector<Piece> pieces_;
    std::shared_ptr<const RecordedIteration> current_;
    std::uint16_t current_run_ = 0;
    // The maker's lines of the current iteration, kept for its buffers.
    MadeLines made_;
    // Iterations in held batches since the last delivery.
    std::size_t held_steps_ = 0;
    // An empty batch whose buffers the writing thread handed back, for the
    // next batch to fill.
    std::optional<IterationBatch> spare_;
  };

  // Moves `pieces` to the end of job's slot, and gives `spare` the buffers of
  // a batch already written when it has none.
  void deliver(std::size_t job, std::vector<Piece>& pieces, std::optional<IterationBatch>& spare) {
    if (pieces.empty()) return;
    {
      const std::lock_guard lock(mutex_);
      if (!spare && !spent_.empty()) {
        spare = std::move(spent_.back());
        spent_.pop_back();
      }
      std::vector<Piece>& held = slots_[job].pieces;
      if (held.empty()) {
        held.swap(pieces);
      } else {
        std::move(pieces.begin(), pieces.end(), std::back_inserter(held));
      }
    }
    pieces.clear();
    arrived_.notify_one();
  }
  // Whether job's worker should stop: the run stops, or an earlier job
  // failed, so that nothing of this one will be written.
  bool cancelled(std::size_t job) const {
    return stopped_flag_.load(std::memory_order_relaxed) ||
           job > first_fault_.load(std::memory_order_relaxed);
  }
  // The next job for a worker, or kNoJob when it should end.
  std::size_t takeJob();
  void finishJob(std::size_t job, std::optional<ConstraintResult> record,
                 std::exception_ptr fault);

  const std::size_t window_;
  const ConstraintJob& job_;
  const RunOutlets& out_;
  std::mutex mutex_;
  // The calling thread waits here for pieces; workers for the window.
  std::condition_variable arrived_;
  std::condition_variable window_open_;
  std::vector<Slot> slots_;
  // Batches written, emptied, for the workers' next ones: a batch's lines
  // take a megabyte or more, and fresh memory for every batch costs page
  // faults and frees on the other thread that every worker pays for.
  std::vector<IterationBatch> spent_;
  std::size_t next_ = 0;
  std::size_t oldest_ = 0;
  bool stopped_ = false;
  std::atomic<bool> stopped_flag_{false};
  std::atomic<std::size_t> first_fault_{kNoJob};
};

std::size_t Schedule::takeJob() {
  std::unique_lock lock(mutex_);
  window_open_.wait(lock, [&] {
    return stopped_ || next_ >= slots_.size() || next_ < oldest_ + window_;
  });
  if (stopped_ || next_ >= slots_.size() || next_ > first_fault_.load()) return kNoJob;
  return next_++;
}

void Schedule::finishJob(std::size_t job, std::optional<ConstraintResult> record,
                         std::exception_ptr fault) {
  {
    const std::lock_guard lock(mutex_);
    Slot& slot = slots_[job];
    slot.done = true;
    slot.record = std::move(record);
    slot.fault = fault;
    if (fault && job < first_fault_.load()) first_fault_.store(job);
  }
  arrived_.notify_one();
}

void Schedule::work(ConstraintWorker& worker, IterationLines* lines) {
  Recorder recorder(*this, lines);
  Logger logger(&recorder);
  logger.set_level(out_.level);
  const Logger::Scope scope(logger);
  for (std::size_t job = takeJob(); job != kNoJob; job = takeJob()) {
    recorder.start(job);
    std::optional<ConstraintResult> record;
    std::exception_ptr fault;
    try {
      record = job_(worker, job, recorder, recorder);
    } catch (...) {
      fault = std::current_exception();
    }
    recorder.deliver();
    finishJob(job, std::move(record), fault);
  }
}

void Schedule::handOn(const std::function<void(ConstraintResult)>& finished) {
  const Replay replay(out_);
  std::vector<Piece> pieces;
  std::vector<IterationBatch> spent;
  for (std::size_t job = 0; job < slots_.size(); ++job) {
    Slot& slot = slots_[job];
    for (bool done = false; !done;) {
      {
        std::unique_lock lock(mutex_);
        for (IterationBatch& batch : spent) {
          if (spent_.size() < 2 * window_) spent_.push_back(std::move(batch));
        }
        spent.clear();
        arrived_.wait(lock, [&] { return !slot.pieces.empty() || slot.done; });
        pieces.swap(slot.pieces);
        done = slot.done;
      }
      for (Piece& piece : pieces) {
        std::visit(replay, piece);
        if (auto* batch = std::get_if<IterationBatch>(&piece)) {
          batch->clear();
          spent.push_back(std::move(*batch));
        }
        const auto* step = std::get_if<Progress>(&piece);
        if (step != nullptr && replay.cancelled(step->where)) {
          throw RunCancelled("the run was cancelled");
        }
      }
      pieces.clear();
    }
    if (slot.fault) std::rethrow_exception(slot.fault);
    finished(std::move(*slot.record));
    slot.record.reset();
    {
      const std::lock_guard lock(mutex_);
      oldest_ = job + 1;
    }
    window_open_.notify_all();
  }
}

}  // namespace

void run_constraints_in_parallel(std::span<ConstraintWorker* const> workers, std::size_t jobs,
                                 const ConstraintJob& job, const RunOutlets& out,
                                 const std::function<void(ConstraintResult)>& finished) {
  Schedule schedule(workers.size(), jobs, job, out);
  // Each worker makes the sink's lines on its own thread, when the sink can
  // have them made.
  std::vector<std::unique_ptr<IterationLines>> lines;
  for (std::size_t w = 0; w < workers.size(); ++w) lines.push_back(out.sink.makeIterationLines());
  std::vector<std::jthread> threads;
  // Leaving by any path ends the workers first; the threads join as they go.
  struct Stopper {
    Schedule& schedule;
    ~Stopper() { schedule.stop(); }
  };
  threads.reserve(workers.size());
  const Stopper stopper{schedule};
  for (std::size_t w = 0; w < workers.size(); ++w) {
    threads.emplace_back(
        [&schedule, worker = workers[w], made = lines[w].get()] { schedule.work(*worker, made); });
  }
  schedule.handOn(finished);
}

}  // namespace tavio
