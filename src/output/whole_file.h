// SPDX-License-Identifier: GPL-3.0-or-later
// A file that is written whole or not at all. The run record is replaced
// while the run goes on and again at its end; a reader, a killed run or a
// full disk must never meet it cut short. So each version is written into a
// temporary file beside it and then renamed over it, which replaces the
// name in one step (and replaces a link put in its place rather than
// writing through it).
#ifndef TAVIO_OUTPUT_WHOLE_FILE_H_
#define TAVIO_OUTPUT_WHOLE_FILE_H_

#include <string>
#include <string_view>

namespace tavio {

// Replaces the file at `path` by one holding `text`. Throws the
// TavioException "OutputWriter::<operation>() '<path>' could not be
// written!" with the system's reason when any step fails; the file at
// `path` is then as it was, and no temporary file is left.
void replace_file_whole(const std::string& path, std::string_view text,
                        std::string_view operation);

}  // namespace tavio

#endif  // TAVIO_OUTPUT_WHOLE_FILE_H_
