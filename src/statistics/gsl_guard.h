// SPDX-License-Identifier: GPL-3.0-or-later
// Safe use of GSL from the statistics code. GSL reports errors through one
// process-wide handler whose default aborts the program.
// install_gsl_error_handler replaces it by a handler that only records the
// error of the calling thread,
// so that no exception is thrown through GSL's C frames; the calling code
// then checks each GSL call with check_gsl, which turns a failure into a
// TavioException naming the operation and GSL's reason. The owning handles
// free GSL objects on every path, the exceptional one included.
#ifndef TAVIO_STATISTICS_GSL_GUARD_H_
#define TAVIO_STATISTICS_GSL_GUARD_H_

#include <gsl/gsl_errno.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit.h>
#include <gsl/gsl_vector.h>

#include <cstddef>
#include <memory>
#include <string_view>

namespace tavio {

// Installs the recording handler in place of GSL's aborting default, once
// per process, and never puts the old one back: two analyses on two threads
// (or inside R or Python) then never restore each other's handler. Each
// thread's errors are recorded apart.
void install_gsl_error_handler();

// Forgets an error recorded by the handler so far.
void clear_gsl_error();

// Throws a TavioException with the text `caller` + "GSL error in " +
// `function` + ": " + reason + " Aborted!" when `status` is not GSL_SUCCESS
// or the handler recorded an error since the last clear or check (GSL does
// not pass every internal error on as a status). Clears the record.
void check_gsl(int status, std::string_view caller, std::string_view function);

struct GslMatrixFree {
  void operator()(gsl_matrix* matrix) const { gsl_matrix_free(matrix); }
};
struct GslVectorFree {
  void operator()(gsl_vector* vector) const { gsl_vector_free(vector); }
};
struct GslMultifitFree {
  void operator()(gsl_multifit_linear_workspace* workspace) const {
    gsl_multifit_linear_free(workspace);
  }
};
using GslMatrix = std::unique_ptr<gsl_matrix, GslMatrixFree>;
using GslVector = std::unique_ptr<gsl_vector, GslVectorFree>;
using GslMultifitWorkspace = std::unique_ptr<gsl_multifit_linear_workspace, GslMultifitFree>;

// Allocations; a failed one throws as check_gsl does, naming `caller`.
GslMatrix make_gsl_matrix(std::size_t rows, std::size_t columns, std::string_view caller);
GslVector make_gsl_vector(std::size_t size, std::string_view caller);
GslMultifitWorkspace make_gsl_multifit_workspace(std::size_t observations,
                                                 std::size_t parameters, std::string_view caller);

}  // namespace tavio

#endif  // TAVIO_STATISTICS_GSL_GUARD_H_
