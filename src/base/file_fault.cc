// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/file_fault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tavio {

std::string file_fault_detail(const std::string& path, const std::string& reason) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return "path tried: '" + (ignored ? path : absolute.lexically_normal().string()) +
         "'; reason: " + reason;
}

std::string file_fault_detail(const std::string& path, int error) {
  return file_fault_detail(path, std::string(std::strerror(error)));
}

std::string unreadable_file_detail(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    std::string detail = file_fault_detail(path, errno);
    // A name that works from one directory fails from another.
    if (std::filesystem::path(path).is_relative()) {
      std::error_code ignored;
      detail += "; a relative name is taken from the working directory '" +
                std::filesystem::current_path(ignored).string() +
                "', not from the configuration file's directory";
    }
    return detail;
  }
  if (!S_ISREG(status.st_mode)) return file_fault_detail(path, std::string("not a regular file"));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return file_fault_detail(path, errno);
  ::close(fd);
  return file_fault_detail(path, std::string("the file could not be read"));
}

}  // namespace tavio
