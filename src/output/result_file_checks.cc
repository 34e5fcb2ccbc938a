// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/result_file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/file_fault.h"
#include "base/tavio_exception.h"

namespace tavio {

namespace {

// The could-not-be-opened fault, with the path tried and `reason` as detail.
template <typename Reason>
TavioException could_not_be_opened(const RunFile& result, const Reason& reason) {
  return TavioException("OutputWriter::init_output_streams() '", result.path,
                        "' could not be opened!")
      .with_detail(file_fault_detail(result.path, reason));
}

// The status of the file `path` names, following symbolic links; false when
// there is none.
bool status_of(const std::string& path, struct stat& status) {
  return ::stat(path.c_str(), &status) == 0;
}

// The fault of a result that is another file of the run: `result` is the
// file `other` names.
TavioException same_file(const RunFile& result, const RunFile& other) {
  return TavioException("OutputWriter::init_output_streams() the " + result.role + " '",
                        result.path, "' is the " + other.role + " '" + other.path, "'!");
}

[[noreturn]] void close_and_throw(const std::vector<OpenedResult>& opened,
                                  const TavioException& fault) {
  for (const OpenedResult& file : opened) ::close(file.fd);
  throw fault;
}

bool same_identity(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void refuse_inputs_as_results(const std::vector<RunFile>& results,
                              const std::vector<RunFile>& inputs) {
  for (const RunFile& result : results) {
    struct stat result_status {};
    // A result that does not exist yet cannot be an input that was read.
    if (!status_of(result.path, result_status)) continue;
    for (const RunFile& input : inputs) {
      struct stat input_status {};
      if (status_of(input.path, input_status) && same_identity(input_status, result_status)) {
        throw same_file(result, input);
      }
    }
  }
}

void refuse_shared_results(const std::vector<RunFile>& results) {
  for (std::size_t i = 0; i < results.size(); ++i) {
    struct stat first {};
    if (!status_of(results[i].path, first)) continue;
    for (std::size_t j = i + 1; j < results.size(); ++j) {
      struct stat second {};
      if (status_of(results[j].path, second) && same_identity(first, second)) {
        throw same_file(results[j], results[i]);
      }
    }
  }
}

void refuse_irregular_results(const std::vector<RunFile>& results) {
  for (const RunFile& result : results) {
    struct stat status {};
    if (status_of(result.path, status) && !S_ISREG(status.st_mode)) {
      throw could_not_be_opened(result, std::string("not a regular file"));
    }
  }
}

void check_results_writable(const std::vector<RunFile>& results) {
  std::vector<const RunFile*> created;
  for (const RunFile& result : results) {
    struct stat status {};
    const bool existed = ::lstat(result.path.c_str(), &status) == 0;
    // Without O_TRUNC the file stays as it is; O_NONBLOCK keeps a named
    // pipe put in its place since the last check from blocking.
    const int fd =
        ::open(result.path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
      const int error = errno;
      for (const RunFile* made : created) ::unlink(made->path.c_str());
      throw could_not_be_opened(result, error);
    }
    ::close(fd);
    if (!existed) created.push_back(&result);
  }
}

std::vector<OpenedResult> open_checked_results(const std::vector<RunFile>& results,
                                               const std::vector<RunFile>& inputs) {
  std::vector<OpenedResult> opened;
  for (const RunFile& result : results) {
    const int fd =
        ::open(result.path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) close_and_throw(opened, could_not_be_opened(result, int{errno}));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
      ::close(fd);
      close_and_throw(opened, could_not_be_opened(result, std::string("not a regular file")));
    }
    opened.push_back({result, status.st_dev, status.st_ino, fd});
    for (const RunFile& input : inputs) {
      struct stat input_status {};
      if (status_of(input.path, input_status) && same_identity(input_status, status)) {
        close_and_throw(opened, same_file(result, input));
      }
    }
    for (std::size_t i = 0; i + 1 < opened.size(); ++i) {
      if (opened[i].device == status.st_dev && opened[i].inode == status.st_ino) {
        close_and_throw(opened, same_file(result, opened[i].file));
      }
    }
  }
  return opened;
}

}  // namespace tavio
