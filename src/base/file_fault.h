// SPDX-License-Identifier: GPL-3.0-or-later
// The detail a user needs when a file cannot be opened, read or written: the
// absolute path that was tried and the system's reason. Relative names are
// resolved against the working directory, which is often not the directory
// the user had in mind.
#ifndef TAVIO_BASE_FILE_FAULT_H_
#define TAVIO_BASE_FILE_FAULT_H_

#include <string>

namespace tavio {

// "path tried: '<absolute path>'; reason: <strerror(error)>".
std::string file_fault_detail(const std::string& path, int error);
// The same with a reason of the program's own ("not a regular file").
std::string file_fault_detail(const std::string& path, const std::string& reason);

// The same for a file that could not be opened or read for reading, with the
// reason found by looking at the path now: it does not exist, is no regular
// file, may not be read, or could not be read. For a relative name that
// does not lead to a file, also the working directory it is taken from.
std::string unreadable_file_detail(const std::string& path);

}  // namespace tavio

#endif  // TAVIO_BASE_FILE_FAULT_H_
