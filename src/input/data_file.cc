// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/data_file.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "input/regular_file.h"

#include "base/logging.h"

namespace tavio {

namespace {

constexpr bool isSeparator(char c) { return c == ';' || c == ',' || c == ' '; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view withoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::optional<std::string> readRegularFile(const std::string& path) {
  const std::unique_ptr<RegularFile> file = RegularFile::open(path);
  std::string text;
  if (file == nullptr || !file->readAll(text)) return std::nullopt;
  return text;
}

std::unique_ptr<DataFile> DataFile::load(const std::string& path) {
  std::optional<std::string> text = readRegularFile(path);
  if (!text) return nullptr;
  return std::make_unique<DataFile>(path, std::move(*text));
}

DataFile::DataFile(std::string path, std::string text)
    : path_(std::move(path)), text_(std::move(text)) {
  splitLines();
}

void DataFile::splitLines() {
  std::string_view rest(text_);
  if (rest.starts_with(kByteOrderMark)) rest.remove_prefix(kByteOrderMark.size());
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
      const std::string_view last = withoutCarriageReturn(rest);
      if (!last.empty()) lines_.push_back(last);
      break;
    }
    lines_.push_back(withoutCarriageReturn(rest.substr(0, end)));
    rest.remove_prefix(end + 1);
  }
}

std::optional<std::string_view> FieldSplitter::next() {
  const char* position = rest_.data();
  const char* const end = position + rest_.size();
  while (position != end && isSeparator(*position)) ++position;
  if (position == end) {
    rest_ = {};
    return std::nullopt;
  }
  const char* const start = position;
  while (position != end && !isSeparator(*position)) ++position;
  rest_ = std::string_view(position, static_cast<std::size_t>(end - position));
  return std::string_view(start, static_cast<std::size_t>(position - start));
}

// The loop of next() without making the fields: a matrix row passes over
// half its fields this way.
std::size_t FieldSplitter::skip(std::size_t count) {
  const char* position = rest_.data();
  const char* const end = position + rest_.size();
  std::size_t skipped = 0;
  for (; skipped < count; ++skipped) {
    while (position != end && isSeparator(*position)) ++position;
    if (position == end) break;
    while (position != end && !isSeparator(*position)) ++position;
  }
  rest_ = std::string_view(position, static_cast<std::size_t>(end - position));
  return skipped;
}

std::optional<std::string_view> firstField(std::string_view line) {
  return FieldSplitter(line).next();
}

std::size_t countFields(std::string_view line) {
  FieldSplitter fields(line);
  std::size_t count = 0;
  while (fields.next()) ++count;
  return count;
}

bool looksNumeric(std::string_view field, Sign sign) {
  if (sign == Sign::kMinusAllowed && field.starts_with('-')) field.remove_prefix(1);
  return !field.empty() && isDigit(field.front());
}

namespace {

// A field's number and whether its text goes on after the decimal number
// at its start.
struct NumberRead {
  double value;
  bool goes_on;
};

std::optional<NumberRead> readNumberText(std::string_view field, Sign sign) {
  if (!looksNumeric(field, sign)) return std::nullopt;
  // from_chars reads decimal numbers exactly as strtod does, only faster; it
  // does not read hexadecimal numbers and reports values out of range
  // without strtod's result, so those go to strtod on a terminated copy.
  const char* const end = field.data() + field.size();
  double value = 0.0;
  const auto [stop, status] = std::from_chars(field.data(), end, value);
  const bool hexadecimal = stop != end && (*stop == 'x' || *stop == 'X');
  if (status != std::errc() || hexadecimal) value = std::strtod(std::string(field).c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  return NumberRead{value, stop != end};
}

}  // namespace

std::optional<double> readNumber(std::string_view field, Sign sign) {
  const std::optional<NumberRead> read = readNumberText(field, sign);
  if (!read) return std::nullopt;
  return read->value;
}

std::optional<double> readNumber(std::string_view field, Sign sign, TextAfterNumbers& notes,
                                 std::size_t line) {
  const std::optional<NumberRead> read = readNumberText(field, sign);
  if (!read) return std::nullopt;
  if (read->goes_on) notes.count(line, field, read->value);
  return read->value;
}

void TextAfterNumbers::count(std::size_t line, std::string_view field, double value) {
  if (fields_++ != 0 && line >= first_line_) return;
  first_line_ = line;
  first_field_.assign(field);
  first_value_ = value;
}

void TextAfterNumbers::merge(const TextAfterNumbers& other) {
  if (other.fields_ == 0) return;
  const std::size_t fields = fields_;
  count(other.first_line_, other.first_field_, other.first_value_);
  fields_ = fields + other.fields_;
}

void TextAfterNumbers::warn(std::string_view operation, std::string_view path,
                            ValuePlace place) const {
  if (fields_ == 0) return;
  std::string value;
  append_general(value, first_value_);
  const bool line = place == ValuePlace::kLine;
  Logging::warning("InputReader::", operation, "(", path, ") ", fields_,
                   fields_ == 1 ? " number goes" : " numbers go",
                   " on with other text, the first of them '", first_field_,
                   line ? "' in line " : "' in feature ", first_line_ + (line ? 1 : 0),
                   ", read as ", value,
                   "; write numbers with digits, a point and an exponent only (1000, 12.5, 1.2e3)");
}

void SurplusFields::count(std::size_t line) {
  if (lines_++ == 0) first_line_ = line;
}

void SurplusFields::warn(std::string_view operation, std::string_view path,
                         std::string_view used) const {
  if (lines_ == 0) return;
  Logging::warning("InputReader::", operation, "(", path, ") ", lines_,
                   lines_ == 1 ? " line holds" : " lines hold", " more fields than ", used,
                   ", which are read, the first of them line ", first_line_ + 1,
                   "; the fields after them are not used. A decimal comma splits a value in two "
                   "(12,7 is read as 12 and 7): write decimals with a point");
}

}  // namespace tavio
