// SPDX-License-Identifier: GPL-3.0-or-later
// What every use of GDAL in the program shares: the drivers registered once
// per process, and GDAL's messages kept for the program's own details
// instead of being printed to the standard error, where they would stand
// apart from the log. Only the layers that link GDAL include this header.
#ifndef TAVIO_BASE_GDAL_SESSION_H_
#define TAVIO_BASE_GDAL_SESSION_H_

#include <cpl_error.h>
#include <gdal.h>

#include <mutex>
#include <string>

namespace tavio {

// While it lives, GDAL's messages on this thread are kept, the last one for
// lastMessage(); the drivers are registered on first use.
class GdalSession {
 public:
  GdalSession() {
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
  }
  ~GdalSession() { CPLPopErrorHandler(); }
  GdalSession(const GdalSession&) = delete;
  GdalSession& operator=(const GdalSession&) = delete;

  // GDAL's last message, or "no reason given".
  static std::string lastMessage() {
    const char* message = CPLGetLastErrorMsg();
    return message == nullptr || *message == '\0' ? "no reason given" : message;
  }
};

}  // namespace tavio

#endif  // TAVIO_BASE_GDAL_SESSION_H_
