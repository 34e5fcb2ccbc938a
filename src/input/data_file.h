// SPDX-License-Identifier: GPL-3.0-or-later
// DataFile holds one plot data file whole in memory, read from disk in one go,
// and its lines; the reading passes over a file (validation, squareness,
// building the model) all walk this one copy instead of reopening the file.
//
// The text rules shared by every data file live here as well:
// - a line is the run of characters up to a line feed; a final line without a
//   line feed is a line like any other; a carriage return before the line
//   feed (or at the very end of the file) is not part of the line;
// - a UTF-8 byte-order mark at the very start of the file is skipped;
// - fields are separated by runs of semicolons, commas and blanks (tabs are
//   not separators), so there are no empty fields;
// - a numeric field begins with a decimal digit (or, where signs are allowed,
//   a minus sign and a digit) and is read as strtod reads it, trailing
//   characters ignored; a number that overflows or is not finite is malformed.
#ifndef TAVIO_INPUT_DATA_FILE_H_
#define TAVIO_INPUT_DATA_FILE_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavio {

// The UTF-8 byte-order mark that a data file may start with.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The whole content of the regular file at `path`; nullopt when it cannot be
// opened or read (missing, no permission) or is not a regular file (a
// directory, a named pipe, a device). Never waits for a pipe's writer.
std::optional<std::string> readRegularFile(const std::string& path);

class DataFile {
 public:
  // Reads the whole file at `path`; nullptr when it cannot be opened or read
  // (missing, no permission) or is not a regular file (a directory, a named
  // pipe, a device).
  static std::unique_ptr<DataFile> load(const std::string& path);

  // A file whose content is `text` (for texts built in memory).
  DataFile(std::string path, std::string text);
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  const std::string& path() const { return path_; }
  std::size_t lineCount() const { return lines_.size(); }
  // Line `index` (0-based, below lineCount), without its line end.
  std::string_view line(std::size_t index) const { return lines_[index]; }

 private:
  void splitLines();

  std::string path_;
  std::string text_;
  std::vector<std::string_view> lines_;
};

// Walks the fields of one line from the first to the last.
class FieldSplitter {
 public:
  explicit FieldSplitter(std::string_view line) : rest_(line) {}

  // The next field, or nullopt after the last one.
  std::optional<std::string_view> next();
  // Passes over up to `count` fields; returns how many there were.
  std::size_t skip(std::size_t count);

 private:
  std::string_view rest_;
};

// The first field of `line`, or nullopt when the line has none.
std::optional<std::string_view> firstField(std::string_view line);
// The number of fields of `line`.
std::size_t countFields(std::string_view line);

// The lines of one file that hold more fields than the reader uses, counted
// so that they are reported once for the file: a decimal comma ("12,7")
// splits a value in two, and the part after it would pass unnoticed.
class SurplusFields {
 public:
  // Counts the line of index `line` (0-based).
  void count(std::size_t line);
  // When any line was counted, writes one WARNING line naming the file, the
  // fields the reader uses, how many lines hold more and the first of them.
  void warn(std::string_view operation, std::string_view path, std::string_view used) const;

 private:
  std::size_t lines_ = 0;
  std::size_t first_line_ = 0;
};

// Whether a field may carry a leading minus sign.
enum class Sign { kDigitFirst, kMinusAllowed };

// Where a data file keeps its values: lines, or the features of a layer.
enum class ValuePlace { kLine, kFeature };

// The numeric fields of one file whose text goes on after the number
// ("1_000", "12abc", "0x1f4", "5.5.5"), counted so that they are reported
// once for the file: the number is read from the field's leading part, as
// the text rules say, which is seldom what such a field meant.
class TextAfterNumbers {
 public:
  // Counts `field` of the line of index `line` (0-based; for a layer, the
  // feature's id), read as `value`.
  void count(std::size_t line, std::string_view field, double value);
  // Adds the fields `other` counted (of other lines of the same file).
  void merge(const TextAfterNumbers& other);
  // When any field was counted, writes one WARNING line naming the file,
  // how many fields go on after their number, and the first of them in
  // file order with its line and the value read.
  void warn(std::string_view operation, std::string_view path,
            ValuePlace place = ValuePlace::kLine) const;

 private:
  std::size_t fields_ = 0;
  std::size_t first_line_ = 0;
  std::string first_field_;
  double first_value_ = 0.0;
};

// Whether `field` has the form of a number: a digit first, or with
// kMinusAllowed also a minus sign followed by a digit.
bool looksNumeric(std::string_view field, Sign sign);
// The number `field` holds, read exactly as strtod reads the field's text;
// nullopt when the field does not look numeric or its value is not finite.
std::optional<double> readNumber(std::string_view field, Sign sign);
// The same, counting into `notes` a number that the field's text goes on
// after (the field of the line of index `line`).
std::optional<double> readNumber(std::string_view field, Sign sign, TextAfterNumbers& notes,
                                 std::size_t line);

}  // namespace tavio

#endif  // TAVIO_INPUT_DATA_FILE_H_
