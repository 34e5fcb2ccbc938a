// SPDX-License-Identifier: GPL-3.0-or-later
// Logging is the process-wide trace of a run: one log file ("tavio23.log" in
// the working directory, opened for appending before main runs) with the
// levels ERROR, INFO and DEBUG, and WARNING and DETAIL lines, which every
// level writes. Every line carries a local time stamp and reaches the file at
// once, in one write call; ERROR, WARNING and DETAIL lines also go to the
// console. Components call the static operations directly.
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

#include "base/number_text.h"

namespace tavio {

// How much of the trace is written, from least to most.
enum class LogLevel {
  kError,  // ERROR lines only (and the lines written at every level)
  kInfo,   // ERROR and INFO lines
  kDebug,  // every line: the whole trace
};

class Logging {
 public:
  // Name of the log file opened before main runs.
  static constexpr std::string_view kDefaultLogFile = "tavio23.log";
  // A log larger than this many bytes is restarted empty by set_destination.
  static constexpr long long kRestartSize = 10'000'000;

  // Records `name`; when the file is larger than kRestartSize, reopens the log
  // on it truncated. Then writes "\n\n" to set this run's lines apart.
  // An unreadable file is reported with an ERROR line and changes nothing.
  static void set_destination(const std::string& name);

  // "ERROR [stamp] pieces\n" to the log, "\nERROR [stamp] pieces\n" to stdout.
  template <typename... Pieces>
  static void error(const Pieces&... pieces) {
    write_to_log_and_console(ConsoleLine::kError, join(pieces...));
  }
  // "ERROR [stamp] pieces\n" to the log only, for a fault whose console text
  // has a form of its own.
  template <typename... Pieces>
  static void error_to_log(const Pieces&... pieces) {
    write_to_log_and_console(ConsoleLine::kError, join(pieces...), false);
  }
  // A condition that does not stop the run but that the user must know of:
  // "WARNING [stamp] pieces\n" to the log and, after a line break, to stdout.
  template <typename... Pieces>
  static void warning(const Pieces&... pieces) {
    write_to_log_and_console(ConsoleLine::kWarning, join(pieces...));
  }
  // What an ERROR line that ended the run leaves out (the parser's own
  // message, the counts, the line, the system's reason): "DETAIL [stamp]
  // pieces\n" to the log and, after a line break, to stdout.
  template <typename... Pieces>
  static void detail(const Pieces&... pieces) {
    write_to_log_and_console(ConsoleLine::kDetail, join(pieces...));
  }
  // With the prefix flag, "INFO [stamp] " then the pieces; no line end added.
  // Nothing at the ERROR level.
  template <typename... Pieces>
  static void info(bool with_prefix, const Pieces&... pieces) {
    if (level_ == LogLevel::kError) return;
    write_info(with_prefix, join(pieces...));
  }
  // "DEBUG [stamp] pieces\n" to the log only, at the DEBUG level; below it
  // nothing at all is done.
  template <typename... Pieces>
  static void debug(const Pieces&... pieces) {
    if (level_ != LogLevel::kDebug) return;
    debug_at_every_level(pieces...);
  }
  // A DEBUG line written whatever the level, for the few facts that every
  // log must hold (the seed a run used).
  template <typename... Pieces>
  static void debug_at_every_level(const Pieces&... pieces) {
    std::string& line = debug_line();
    const std::size_t message_start = line.size();
    append_pieces(line, pieces...);
    write_debug(line, message_start);
  }

  // Sets the level of the lines that follow. While DEBUG lines are held
  // (hold_debug), the held lines are written first when `level` is DEBUG and
  // dropped otherwise.
  static void set_level(LogLevel level);
  static LogLevel level() { return level_; }
  // Holds the DEBUG lines that follow in memory until set_level decides on
  // them, for the start of a run, before its configuration names the level.
  // An ERROR line written meanwhile writes the held lines before itself,
  // since the level is DEBUG until the configuration says otherwise; a
  // WARNING line is held with them, and kept at every level.
  static void hold_debug();

  // Closes the log file and opens `name` instead, for appending.
  static void open(const std::string& name);
  // Closes the log file; later lines are dropped.
  static void close();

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
  // The buffer of the DEBUG line being assembled, holding its level word and
  // stamp; the message follows, and write_debug completes the line with its
  // escapes and the line end.
  static std::string& debug_line();
  // The lines that go to the console as well as to the log.
  enum class ConsoleLine { kError, kWarning, kDetail };
  // The line's level word + stamp + message to the log and, after a line
  // break, to the console (unless `to_console` is false).
  static void write_to_log_and_console(ConsoleLine kind, const std::string& message,
                                       bool to_console = true);
  static void write_info(bool with_prefix, const std::string& message);
  static void write_debug(std::string& line, std::size_t message_start);
  static void release_held_debug();

  static inline LogLevel level_ = LogLevel::kDebug;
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
