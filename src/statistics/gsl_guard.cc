// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/gsl_guard.h"

#include <mutex>
#include <string>

#include "base/tavio_exception.h"

namespace tavio {

namespace {

// The error recorded by the handler since the last check, per thread: GSL
// calls the handler on the thread of the failing call.
struct RecordedError {
  bool raised = false;
  std::string reason;
};

RecordedError& recorded_error() {
  thread_local RecordedError error;
  return error;
}

void record_error(const char* reason, const char* /*file*/, int /*line*/, int /*gsl_errno*/) {
  RecordedError& error = recorded_error();
  // The first error of a call is the cause; later ones follow from it.
  if (error.raised) return;
  error.raised = true;
  error.reason = reason != nullptr ? reason : "unknown error";
}

// Throws when `object` is null (GSL allocations report failure that way).
template <typename Handle>
Handle checked(Handle object, std::string_view caller, std::string_view function) {
  check_gsl(object ? GSL_SUCCESS : GSL_ENOMEM, caller, function);
  return object;
}

}  // namespace

void install_gsl_error_handler() {
  static std::once_flag installed;
  std::call_once(installed, [] { gsl_set_error_handler(&record_error); });
}

void clear_gsl_error() { recorded_error() = RecordedError{}; }

void check_gsl(int status, std::string_view caller, std::string_view function) {
  RecordedError& error = recorded_error();
  if (status == GSL_SUCCESS && !error.raised) return;
  const std::string reason = error.raised ? error.reason : std::string(gsl_strerror(status));
  clear_gsl_error();
  throw TavioException(caller, "GSL error in " + std::string(function) + ": ", reason,
                       " Aborted!");
}

GslMatrix make_gsl_matrix(std::size_t rows, std::size_t columns, std::string_view caller) {
  return checked(GslMatrix(gsl_matrix_alloc(rows, columns)), caller, "gsl_matrix_alloc");
}

GslVector make_gsl_vector(std::size_t size, std::string_view caller) {
  return checked(GslVector(gsl_vector_alloc(size)), caller, "gsl_vector_alloc");
}

GslMultifitWorkspace make_gsl_multifit_workspace(std::size_t observations,
                                                 std::size_t parameters, std::string_view caller) {
  return checked(GslMultifitWorkspace(gsl_multifit_linear_alloc(observations, parameters)),
                 caller, "gsl_multifit_linear_alloc");
}

}  // namespace tavio
