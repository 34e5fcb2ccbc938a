// SPDX-License-Identifier: GPL-3.0-or-later
#include "containers/list_family.h"

#include <string>

#include "base/logging.h"
#include "base/tavio_exception.h"

namespace tavio::list_family {

void write_message(std::string_view header, std::string_view text) {
  Logging::error(header, text);
}

void throw_index_error(std::string_view header, std::string_view text) {
  throw TavioException(header, text);
}

std::string out_of_range_text(std::string_view lead, int index, int bound) {
  std::string text(lead);
  text += std::to_string(index);
  text += " out of range: [0..";
  text += std::to_string(bound);
  text += "]!";
  return text;
}

void throw_for_lack_of_memory(std::string_view header, std::string_view text) {
  std::string console_text(header);
  console_text.append(text).push_back('\n');
  Logging::error_with_console_text(console_text, header, text);
  throw ReportedOutOfMemory();
}

void growable_error(std::string_view header, int code, float value, int count) {
  switch (code) {
    case 1:
      throw_for_lack_of_memory(header, "add(): lack of memory!");
    case 2:
      write_message(header, "add(): list to be added was NULL!");
      return;
    case 3:
      throw_index_error(header, out_of_range_text("[]: index ", static_cast<int>(value), count));
    default:
      write_message(header, kNoError);
  }
}

}  // namespace tavio::list_family
