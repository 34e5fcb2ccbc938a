// SPDX-License-Identifier: GPL-3.0-or-later
// The checks the output writer makes on the result files' paths before it
// truncates any of them, so that opening the results can neither destroy
// data nor hang:
// - a result file that is one of the run's input files (the same path, or
//   the same device and inode through a hard or symbolic link) is refused,
//   since truncating it would destroy that input;
// - an existing result path that is not a regular file (a named pipe, a
//   directory, a device) is refused, since opening a named pipe for writing
//   waits for a reader for ever;
// - two result names that are one file are refused, since the file would
//   hold both streams mixed;
// - every result file is opened for writing, unchanged, before any of them
//   is truncated, so that a file that cannot be written ends the run while
//   all earlier results are still whole;
// - the files opened are checked again through their descriptors, so that a
//   link put in a result's place after the checks by name is refused before
//   anything is written through it.
#ifndef TAVIO_OUTPUT_RESULT_FILE_CHECKS_H_
#define TAVIO_OUTPUT_RESULT_FILE_CHECKS_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace tavio {

// A file of the run, named by its role ("configuration file", "raw file")
// and its path.
struct RunFile {
  std::string role;
  std::string path;
};

// Throws a TavioException naming both roles and both paths when a result
// file is the same file as an input file.
void refuse_inputs_as_results(const std::vector<RunFile>& results,
                              const std::vector<RunFile>& inputs);

// Throws a TavioException naming both roles and both paths when two results
// are the same file.
void refuse_shared_results(const std::vector<RunFile>& results);

// Throws the "could not be opened!" TavioException of
// OutputWriter::init_output_streams() for the first result path that exists
// and is not a regular file (a symbolic link counts as its target).
void refuse_irregular_results(const std::vector<RunFile>& results);

// Opens every result file for writing without truncating it, creating the
// missing ones. On the first that cannot be opened, removes the files this
// call created and throws the "could not be opened!" TavioException for it;
// existing files are never changed.
void check_results_writable(const std::vector<RunFile>& results);

// A result file opened for writing, by its descriptor.
struct OpenedResult {
  RunFile file;
  dev_t device = 0;
  ino_t inode = 0;
  int fd = -1;
};

// Opens each of `results` for writing without truncating it (creating the
// missing ones) and checks the files opened through their descriptors: each
// must be a regular file, none of `inputs` and none of the other results.
// Throws, having closed what it opened, the exceptions of
// refuse_irregular_results, refuse_inputs_as_results and
// refuse_shared_results; else returns the open files, whose descriptors the
// caller closes.
std::vector<OpenedResult> open_checked_results(const std::vector<RunFile>& results,
                                               const std::vector<RunFile>& inputs);

}  // namespace tavio

#endif  // TAVIO_OUTPUT_RESULT_FILE_CHECKS_H_
