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
#include <vector>

namespace tavio {

namespace {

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

// The logger of each thread's innermost scope.
thread_local Logger* t_current = nullptr;

}  // namespace

FileLogSink::FileLogSink(const std::string& name, std::ostream* console)
    : name_(name), console_(console) {
  open(false);
}

FileLogSink::~FileLogSink() {
  if (fd_ >= 0) ::close(fd_);
}

void FileLogSink::open(bool truncate) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0),
               0666);
}

bool FileLogSink::restart() {
  struct stat status {};
  if (::stat(name_.c_str(), &status) != 0) return false;
  if (static_cast<long long>(status.st_size) > kRestartSize) open(true);
  writeLog("\n\n");
  return true;
}

void FileLogSink::writeLog(std::string_view text) {
  // A write error drops the rest of the text.
  while (fd_ >= 0 && !text.empty()) {
    const ssize_t written = ::write(fd_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void FileLogSink::writeConsole(std::string_view text) {
  if (console_ != nullptr) *console_ << text << std::flush;
}

Logger::Scope::Scope(Logger& logger) : previous_(t_current) { t_current = &logger; }

Logger::Scope::~Scope() { t_current = previous_; }

Logger& Logger::current() {
  if (t_current != nullptr) [[likely]] return *t_current;
  thread_local Logger dropping(nullptr);
  return dropping;
}

void Logger::write_line(std::string_view line) {
  if (sink_ != nullptr) sink_->writeLog(line);
}

void Logger::set_level(LogLevel level) {
  level_ = level;
  if (level != LogLevel::kDebug) {
    std::erase_if(held_, [](const HeldLine& line) { return !line.kept; });
  }
  release_held_debug();
}

void Logger::release_held_debug() {
  if (!holding_) return;
  holding_ = false;
  for (const HeldLine& line : held_) write_line(line.text);
  held_.clear();
}

// Every log line carries the stamp of its second; lines come in bursts of
// thousands a second, so the text is formatted once per second.
const std::string& Logger::stamp() {
  const std::time_t now = std::time(nullptr);
  if (now != stamp_second_) {
    std::tm local{};
    localtime_r(&now, &local);
    stamp_ = Logging::log_time_stamp_text(local);
    stamp_second_ = now;
  }
  return stamp_;
}

void Logger::write_to_log_and_console(ConsoleLine kind, const std::string& message,
                                      bool to_console) {
  // A fault ends the run before the level is known, so the held trace is
  // written before it; a warning waits with the trace.
  if (kind != ConsoleLine::kWarning) release_held_debug();
  const std::string_view level = kind == ConsoleLine::kError     ? "ERROR "
                                 : kind == ConsoleLine::kWarning ? "WARNING "
                                                                 : "DETAIL ";
  const std::string text = printable(message);
  std::string line(level);
  line.append(stamp()).append(text).push_back('\n');
  if (holding_) {
    held_.push_back({line, true});
  } else {
    write_line(line);
  }
  if (sink_ == nullptr) return;
  if (kind == ConsoleLine::kWarning) sink_->warning(text);
  if (to_console) sink_->writeConsole("\n" + line);
}

void Logger::write_info(bool with_prefix, const std::string& message) {
  if (!with_prefix) {
    write_line(message);
    return;
  }
  std::string line("INFO ");
  line.append(stamp()).append(message);
  write_line(line);
}

// The run writes thousands of DEBUG lines a second: each is assembled in
// this buffer, which keeps its storage from line to line, and its level word
// and stamp while the second lasts.
std::string& Logger::debug_line() {
  const std::string& text = stamp();
  if (stamp_second_ != debug_second_) {
    debug_line_.assign("DEBUG ").append(text);
    debug_second_ = stamp_second_;
    debug_prefix_length_ = debug_line_.size();
  } else {
    debug_line_.resize(debug_prefix_length_);
  }
  return debug_line_;
}

void Logger::write_debug(std::string& line, std::size_t message_start) {
  const std::string_view message = std::string_view(line).substr(message_start);
  if (needs_escapes(message)) {
    const std::string escaped = printable(message);
    line.replace(message_start, std::string::npos, escaped);
  }
  line.push_back('\n');
  if (holding_) {
    held_.push_back({line, false});
  } else {
    write_line(line);
  }
}

std::string Logging::log_time_stamp_text(const std::tm& local) {
  return stamp_text("[%02d/%02d/%02d %02d:%02d:%02d] ", local);
}

std::string Logging::file_time_stamp_text(const std::tm& local) {
  return stamp_text("_%02d_%02d_%02d_%02d_%02d_%02d", local);
}

std::ostream& Logging::log_time_stamp(std::ostream& out) {
  return out << Logger::current().stamp();
}

std::string Logging::file_time_stamp() { return file_time_stamp_text(local_now()); }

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
