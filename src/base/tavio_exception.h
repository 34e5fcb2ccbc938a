// SPDX-License-Identifier: GPL-3.0-or-later
// TavioException is the one exception type of the program: every fault that
// ends a run is thrown as one, and the entry point logs its text. The text
// always starts with "TavioException: ", followed by the message pieces; a
// fault in the input may carry a detail besides, for the DETAIL line.
#ifndef TAVIO_BASE_TAVIO_EXCEPTION_H_
#define TAVIO_BASE_TAVIO_EXCEPTION_H_

#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "base/number_text.h"

namespace tavio {

class TavioException : public std::exception {
 public:
  // Text "TavioException: no message defined".
  TavioException();
  // Text "TavioException: " followed by the pieces (texts, integers and
  // Decimals, as append_pieces writes them), with control characters written
  // as \xNN. By convention the first piece names the class and operation
  // ("Class::operation() ...") and the others insert values and close the
  // sentence.
  template <typename First, typename... Pieces>
  explicit TavioException(const First& first, const Pieces&... pieces) {
    std::string text;
    append_pieces(text, first, pieces...);
    set_message(text);
  }

  // Adds what the text leaves out and a user needs to mend the input (the
  // parser's own message, the counts, the line and the form expected, the
  // path and the system's reason), from pieces as for the text. The entry
  // point writes it as a DETAIL line after the ERROR line.
  template <typename... Pieces>
  TavioException& with_detail(const Pieces&... pieces) {
    std::string text;
    append_pieces(text, pieces...);
    set_detail(text);
    return *this;
  }

  const char* what() const noexcept override { return message_.c_str(); }
  // The detail, or "" when there is none.
  const std::string& detail() const { return detail_; }

 private:
  void set_message(std::string_view text);
  void set_detail(std::string_view text);

  std::string message_;
  std::string detail_;
};

// Memory ran out, and the part that found it has already said so: the front
// end adds no message of its own.
class ReportedOutOfMemory : public std::bad_alloc {};

}  // namespace tavio

#endif  // TAVIO_BASE_TAVIO_EXCEPTION_H_
