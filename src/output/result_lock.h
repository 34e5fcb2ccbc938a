// SPDX-License-Identifier: GPL-3.0-or-later
// ResultLock keeps two runs from writing the same result files at once. Two
// runs in one directory on one base name would otherwise truncate and write
// each other's files, splicing rows and leaving holes. A run holds an
// exclusive advisory lock on a file named after its result names (base
// name + "_run" + stamp + ".lock") from before its first question until its
// files are closed, and removes the file when it lets go. A lock file left
// by a run that was killed holds no lock and is taken over.
#ifndef TAVIO_OUTPUT_RESULT_LOCK_H_
#define TAVIO_OUTPUT_RESULT_LOCK_H_

#include <string>

namespace tavio {

class ResultLock {
 public:
  // Takes the lock on `path`, creating the file, and writes this process's
  // id into it. Throws a TavioException naming the lock and the other run's
  // process id when another run holds it, and the could-not-be-opened
  // exception when the path is a symbolic link or no regular file. Where
  // the file cannot be made at all, no result file can be either: the lock
  // then holds nothing.
  explicit ResultLock(const std::string& path);
  ResultLock(const ResultLock&) = delete;
  ResultLock& operator=(const ResultLock&) = delete;
  // Removes the file and lets go of the lock.
  ~ResultLock();

  const std::string& path() const { return path_; }

 private:
  // Opens and locks the file; false when the file was removed or replaced
  // by its holder meanwhile (then the caller tries again).
  bool try_take();

  std::string path_;
  int fd_ = -1;
};

}  // namespace tavio

#endif  // TAVIO_OUTPUT_RESULT_LOCK_H_
