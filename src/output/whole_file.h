// SPDX-License-Identifier: GPL-3.0-or-later
// A file that is written whole or not at all. The run record is replaced
// while the run goes on and again at its end; a reader, a killed run or a
// full disk must never meet it cut short. So each version is written into a
// temporary file beside it and then renamed over it, which replaces the
// name in one step (and replaces a link put in its place rather than
// writing through it). After each version a spare temporary file with room
// for the next is made ready, so that a disk that fills meanwhile (often the
// very fault the last version reports) cannot keep that version out.
#ifndef TAVIO_OUTPUT_WHOLE_FILE_H_
#define TAVIO_OUTPUT_WHOLE_FILE_H_

#include <string>
#include <string_view>
#include <utility>

namespace tavio {

class WholeFile {
 public:
  // The file at `path`; nothing is written yet.
  explicit WholeFile(std::string path) : path_(std::move(path)) {}
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  // Removes the spare.
  ~WholeFile();

  // Replaces the file by `text`, then makes a spare ready with room for a
  // version of twice its size and 64 KiB more. Throws the TavioException
  // "OutputWriter::<operation>() '<path>' could not be written!" with the
  // system's reason when any step of the replacement fails; the file is
  // then as it was.
  void replace(std::string_view text, std::string_view operation);

 private:
  // A new temporary file beside the file, open; -1 when none can be made
  // (errno says why).
  int make_temporary(std::string& name) const;

  std::string path_;
  // The spare temporary file, with its room taken; "" when there is none.
  std::string spare_;
};

}  // namespace tavio

#endif  // TAVIO_OUTPUT_WHOLE_FILE_H_
