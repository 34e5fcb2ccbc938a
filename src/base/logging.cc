// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/logging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <vector>

namespace tavio {

namespace {

// The log file, opened for appending. A line is flushed by being written:
// each goes to the file in one write(2) call, with no stream buffer between.
class LogFile {
 public:
  explicit LogFile(const std::string& name) { open(name, false); }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile() { close(); }

  // Closes the file and opens `name` for appending, emptied first when
  // `truncate` is set; without a file, later lines are dropped.
  void open(const std::string& name, bool truncate) {
    close();
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0),
                 0666);
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Writes all of `text`; a write error drops the rest of it.
  void write(std::string_view text) const {
    while (fd_ >= 0 && !text.empty()) {
      const ssize_t written = ::write(fd_, text.data(), text.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;
      text.remove_prefix(static_cast<std::size_t>(written));
    }
  }

 private:
  int fd_ = -1;
};

// The log file lives for the whole program. It is opened during static
// initialisation through this function-local static, so that it exists
// before main and before any other static object logs.
LogFile& log_file() {
  static LogFile file{std::string(Logging::kDefaultLogFile)};
  return file;
}

// Opens the file before main runs even when nothing logs during start-up.
[[maybe_unused]] const bool kLogOpenedAtStart = (log_file(), true);

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string stamp_text(const char* format, const std::tm& t) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, format, t.tm_mon + 1, t.tm_mday,
                                   t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// Every log line carries the stamp of its second; lines come in bursts of
// thousands a second, so the text is formatted once per second.
struct LogStamp {
  std::time_t second = -1;
  std::string text;
};

const LogStamp& current_stamp() {
  static LogStamp stamp;
  const std::time_t now = std::time(nullptr);
  if (now != stamp.second) {
    std::tm local{};
    localtime_r(&now, &local);
    stamp.text = Logging::log_time_stamp_text(local);
    stamp.second = now;
  }
  return stamp;
}

const std::string& current_log_stamp() { return current_stamp().text; }

// A log line held while hold_debug is in force; `kept` lines are written at
// every level.
struct HeldLine {
  std::string text;
  bool kept;
};

// The log lines of the start of a run, held while hold_debug is in force.
struct HeldDebug {
  bool holding = false;
  std::vector<HeldLine> lines;
};

HeldDebug& held_debug() {
  static HeldDebug held;
  return held;
}

void write_line(std::string_view line) { log_file().write(line); }

}  // namespace

void Logging::set_level(LogLevel level) {
  level_ = level;
  HeldDebug& held = held_debug();
  if (level != LogLevel::kDebug) {
    std::erase_if(held.lines, [](const HeldLine& line) { return !line.kept; });
  }
  release_held_debug();
}

void Logging::hold_debug() { held_debug().holding = true; }

void Logging::release_held_debug() {
  HeldDebug& held = held_debug();
  if (!held.holding) return;
  held.holding = false;
  for (const HeldLine& line : held.lines) write_line(line.text);
  held.lines.clear();
}

std::string Logging::log_time_stamp_text(const std::tm& local) {
  return stamp_text("[%02d/%02d/%02d %02d:%02d:%02d] ", local);
}

std::string Logging::file_time_stamp_text(const std::tm& local) {
  return stamp_text("_%02d_%02d_%02d_%02d_%02d_%02d", local);
}

std::ostream& Logging::log_time_stamp(std::ostream& out) { return out << current_log_stamp(); }

std::string Logging::file_time_stamp() { return file_time_stamp_text(local_now()); }

void Logging::set_destination(const std::string& name) {
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) {
    error("Logging::set_destination(", name, ") cannot access logfile for rotation!");
    return;
  }
  if (static_cast<long long>(status.st_size) > kRestartSize) log_file().open(name, true);
  write_line("\n\n");
}

void Logging::write_to_log_and_console(ConsoleLine kind, const std::string& message,
                                       bool to_console) {
  // A fault ends the run before the level is known, so the held trace is
  // written before it; a warning waits with the trace.
  if (kind != ConsoleLine::kWarning) release_held_debug();
  const std::string_view level = kind == ConsoleLine::kError     ? "ERROR "
                                 : kind == ConsoleLine::kWarning ? "WARNING "
                                                                 : "DETAIL ";
  const std::string text = printable(message);
  std::string line(level);
  line.append(current_log_stamp()).append(text).push_back('\n');
  if (held_debug().holding) {
    held_debug().lines.push_back({line, true});
  } else {
    write_line(line);
  }
  if (to_console) std::cout << '\n' << level << current_log_stamp() << text << '\n' << std::flush;
}

void Logging::write_info(bool with_prefix, const std::string& message) {
  if (!with_prefix) {
    write_line(message);
    return;
  }
  std::string line("INFO ");
  line.append(current_log_stamp()).append(message);
  write_line(line);
}

// The run writes thousands of DEBUG lines a second: each is assembled in
// this buffer, which keeps its storage from line to line, and its level word
// and stamp while the second lasts.
std::string& Logging::debug_line() {
  static std::string line;
  static std::time_t line_second = -1;
  static std::size_t prefix_length = 0;
  const LogStamp& stamp = current_stamp();
  if (stamp.second != line_second) {
    line.assign("DEBUG ").append(stamp.text);
    line_second = stamp.second;
    prefix_length = line.size();
  } else {
    line.resize(prefix_length);
  }
  return line;
}

void Logging::write_debug(std::string& line, std::size_t message_start) {
  const std::string_view message = std::string_view(line).substr(message_start);
  if (needs_escapes(message)) {
    const std::string escaped = printable(message);
    line.replace(message_start, std::string::npos, escaped);
  }
  line.push_back('\n');
  if (held_debug().holding) {
    held_debug().lines.push_back({line, false});
  } else {
    write_line(line);
  }
}

void Logging::open(const std::string& name) { log_file().open(name, false); }

void Logging::close() { log_file().close(); }

bool needs_escapes(std::string_view text) {
  // Every DEBUG line is checked, so the bytes are looked at eight at a time:
  // a word has a byte below `limit` (at most 0x80) exactly when
  // (word - limit * ones) & ~word & highs is not zero.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const auto has_byte_below = [](std::uint64_t word, std::uint64_t limit) {
    return ((word - limit * kOnes) & ~word & kHighs) != 0;
  };
  std::size_t at = 0;
  for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    // 0x7F is the one control byte above the others: in word ^ 0x7F..7F it
    // is the zero byte.
    if (has_byte_below(word, 0x20) || has_byte_below(word ^ (0x7F * kOnes), 1)) return true;
  }
  return std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), is_control);
}

std::string printable(std::string_view text) {
  if (!needs_escapes(text)) return std::string(text);
  std::string result;
  result.reserve(text.size() + 16);
  for (const char c : text) {
    if (is_control(c)) {
      constexpr std::string_view kHex = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      result.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0xF]);
    } else {
      result += c;
    }
  }
  return result;
}

std::string int_to_text(long long value) { return std::to_string(value); }

std::string float_to_text(float value) {
  std::string text;
  append_decimals(text, value);
  return text;
}

}  // namespace tavio
