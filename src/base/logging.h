// SPDX-License-Identifier: GPL-3.0-or-later
// The trace of a run: the levels ERROR, INFO and DEBUG, and WARNING and
// DETAIL lines, which every level writes. Every line carries a local time
// stamp and reaches the sink at once; ERROR, WARNING and DETAIL lines also go
// to the console. The program's log is the file "tavio23.log" in the working
// directory. Components call Logging's static operations, which write
// through the logger their thread's run installed (Logger::Scope).
//
// Messages are built from pieces written one after the other: texts,
// integers (in decimal) and Decimals (a float in fixed notation with six
// decimals, as float_to_text writes it). Numbers are handed over as numbers,
// so that a line that is not written costs no formatting; a line that is
// written is assembled in one reused buffer, without printf-family calls.
//
// A DEBUG trace of a long run fills hundreds of megabytes, so the level can
// be lowered (set_level); below DEBUG a debug call returns before it touches
// any piece.
#ifndef TAVIO_BASE_LOGGING_H_
#define TAVIO_BASE_LOGGING_H_

#include <ctime>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/number_text.h"

namespace tavio {

// How much of the trace is written, from least to most.
enum class LogLevel {
  kError,  // ERROR lines only (and the lines written at every level)
  kInfo,   // ERROR and INFO lines
  kDebug,  // every line: the whole trace
};

// Where a logger's lines go. The program's sink is the log file and the
// console; the library's sinks keep the warnings and drop the rest.
class LogSink {
 public:
  virtual ~LogSink() = default;
  // A piece of the log: whole lines, or an INFO piece without a line end.
  virtual void writeLog(std::string_view /*text*/) {}
  // An ERROR, WARNING or DETAIL line for the console, the line break before
  // it included.
  virtual void writeConsole(std::string_view /*text*/) {}
  // The message of a WARNING line, without level word and stamp.
  virtual void warning(std::string_view /*message*/) {}
};

// The log file, opened for appending: each line reaches the file in one
// write(2) call, with no stream buffer between, so it is flushed as written.
// Console lines go to `console` when given.
class FileLogSink final : public LogSink {
 public:
  // A log larger than this many bytes is restarted empty by restart().
  static constexpr long long kRestartSize = 10'000'000;

  FileLogSink(const std::string& name, std::ostream* console);
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;
  ~FileLogSink() override;

  // When the file is larger than kRestartSize, reopens it truncated; then
  // writes "\n\n" to set this run's lines apart. False when the file's size
  // cannot be read (nothing is changed then).
  bool restart();

  void writeLog(std::string_view text) override;
  void writeConsole(std::string_view text) override;

 private:
  void open(bool truncate);

  std::string name_;
  std::ostream* console_;
  int fd_ = -1;
};

// A run's log: the level, the lines held at the start of a run, and the
// time-stamp cache, writing into its sink. Each thread writes through the
// logger of its innermost Logger::Scope (Logging's operations find it), so
// that two runs on two threads keep two logs; without a scope a thread's
// lines are dropped.
class Logger {
 public:
  // Writes into `sink`, which must outlive the logger; null drops every line.
  explicit Logger(LogSink* sink) : sink_(sink) {}
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // Makes `logger` the one this thread writes through while the scope lasts.
  class Scope {
   public:
    explicit Scope(Logger& logger);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();

   private:
    Logger* previous_;
  };

  // The logger of this thread's innermost scope, or one that drops lines.
  static Logger& current();

  LogSink* sink() const { return sink_; }
  LogLevel level() const { return level_; }
  void set_level(LogLevel level);
  void hold_debug() { holding_ = true; }

  enum class ConsoleLine { kError, kWarning, kDetail };
  void write_to_log_and_console(ConsoleLine kind, const std::string& message, bool to_console);
  void write_info(bool with_prefix, const std::string& message);
  // The buffer of the DEBUG line being assembled, holding its level word and
  // stamp; the message follows, and write_debug completes the line with its
  // escapes and the line end.
  std::string& debug_line();
  void write_debug(std::string& line, std::size_t message_start);
  // "[MM/DD/YYYY hh:mm:ss] " of the current second.
  const std::string& stamp();

 private:
  // A log line held while hold_debug is in force; `kept` lines are written
  // at every level.
  struct HeldLine {
    std::string text;
    bool kept;
  };
  void write_line(std::string_view line);
  void release_held_debug();

  LogSink* sink_;
  LogLevel level_ = LogLevel::kDebug;
  bool holding_ = false;
  std::vector<HeldLine> held_;
  std::time_t stamp_second_ = -1;
  std::string stamp_;
  std::time_t debug_second_ = -1;
  std::size_t debug_prefix_length_ = 0;
  std::string debug_line_;
};

// The operations components log through, on the current thread's logger.
class Logging {
 public:
  // Name of the program's log file.
  static constexpr std::string_view kDefaultLogFile = "tavio23.log";

  // "ERROR [stamp] pieces\n" to the log, "\nERROR [stamp] pieces\n" to the console.
  template <typename... Pieces>
  static void error(const Pieces&... pieces) {
    Logger::current().write_to_log_and_console(Logger::ConsoleLine::kError, join(pieces...), true);
  }
  // "ERROR [stamp] pieces\n" to the log only, for a fault whose console text
  // has a form of its own.
  template <typename... Pieces>
  static void error_to_log(const Pieces&... pieces) {
    Logger::current().write_to_log_and_console(Logger::ConsoleLine::kError, join(pieces...), false);
  }
  // An ERROR line to the log only, while the console gets `console_text`
  // as it stands, for a fault whose console text has a form of its own.
  template <typename... Pieces>
  static void error_with_console_text(std::string_view console_text, const Pieces&... pieces) {
    Logger& logger = Logger::current();
    logger.write_to_log_and_console(Logger::ConsoleLine::kError, join(pieces...), false);
    if (logger.sink() != nullptr) logger.sink()->writeConsole(console_text);
  }
  // A condition that does not stop the run but that the user must know of:
  // "WARNING [stamp] pieces\n" to the log and, after a line break, to the
  // console; the sink is told the message.
  template <typename... Pieces>
  static void warning(const Pieces&... pieces) {
    Logger::current().write_to_log_and_console(Logger::ConsoleLine::kWarning, join(pieces...),
                                               true);
  }
  // What an ERROR line that ended the run leaves out (the parser's own
  // message, the counts, the line, the system's reason): "DETAIL [stamp]
  // pieces\n" to the log and, after a line break, to the console.
  template <typename... Pieces>
  static void detail(const Pieces&... pieces) {
    Logger::current().write_to_log_and_console(Logger::ConsoleLine::kDetail, join(pieces...), true);
  }
  // With the prefix flag, "INFO [stamp] " then the pieces; no line end added.
  // Nothing at the ERROR level.
  template <typename... Pieces>
  static void info(bool with_prefix, const Pieces&... pieces) {
    Logger& logger = Logger::current();
    if (logger.level() == LogLevel::kError) return;
    logger.write_info(with_prefix, join(pieces...));
  }
  // "DEBUG [stamp] pieces\n" to the log only, at the DEBUG level; below it
  // nothing at all is done.
  template <typename... Pieces>
  static void debug(const Pieces&... pieces) {
    Logger& logger = Logger::current();
    if (logger.level() != LogLevel::kDebug) return;
    write_debug(logger, pieces...);
  }
  // A DEBUG line written whatever the level, for the few facts that every
  // log must hold (the seed a run used).
  template <typename... Pieces>
  static void debug_at_every_level(const Pieces&... pieces) {
    write_debug(Logger::current(), pieces...);
  }

  // Sets the level of the lines that follow. While DEBUG lines are held
  // (hold_debug), the held lines are written first when `level` is DEBUG and
  // dropped otherwise.
  static void set_level(LogLevel level) { Logger::current().set_level(level); }
  static LogLevel level() { return Logger::current().level(); }
  // Holds the DEBUG lines that follow in memory until set_level decides on
  // them, for the start of a run, before its configuration names the level.
  // An ERROR line written meanwhile writes the held lines before itself,
  // since the level is DEBUG until the configuration says otherwise; a
  // WARNING line is held with them, and kept at every level.
  static void hold_debug() { Logger::current().hold_debug(); }

  // Writes "[MM/DD/YYYY hh:mm:ss] " for the current local time to `out`.
  static std::ostream& log_time_stamp(std::ostream& out);
  // "_MM_DD_YYYY_hh_mm_ss" for the current local time (20 characters).
  static std::string file_time_stamp();

  // The two stamp layouts for a given broken-down local time.
  static std::string log_time_stamp_text(const std::tm& local);
  static std::string file_time_stamp_text(const std::tm& local);

 private:
  template <typename... Pieces>
  static std::string join(const Pieces&... pieces) {
    std::string text;
    append_pieces(text, pieces...);
    return text;
  }
  template <typename... Pieces>
  static void write_debug(Logger& logger, const Pieces&... pieces) {
    std::string& line = logger.debug_line();
    const std::size_t message_start = line.size();
    append_pieces(line, pieces...);
    logger.write_debug(line, message_start);
  }
};

// `text` with every control character (bytes below 0x20, and 0x7F) written
// as \xNN, so that a line of the log, the console or an exception text stays
// one whole, readable line whatever bytes a data file held.
std::string printable(std::string_view text);
// Whether `text` holds a character that printable() escapes.
bool needs_escapes(std::string_view text);

// Decimal form of `value` ("%d").
std::string int_to_text(long long value);
// `value` as a double in fixed notation with six decimals ("%f"), for
// example "250.000000" or "-0.125000"; no length limit.
std::string float_to_text(float value);

}  // namespace tavio

#endif  // TAVIO_BASE_LOGGING_H_
