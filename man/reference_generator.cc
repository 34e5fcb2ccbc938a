// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the configuration reference from the table of configuration
// elements in its two forms: the Markdown table of the README and the
// manual page, which is a template (man/tavio.1.in) with the elements put in
// place of the line @CONFIGURATION_ELEMENTS@ and the examples' directory in
// place of @EXAMPLES_DIR@.
//   reference_generator markdown                       the README's table, on stdout
//   reference_generator paths                          one element path a line, on stdout
//   reference_generator man TEMPLATE OUTPUT EXAMPLES   the manual page
// Exits 1 on a file that cannot be read or written, or on a character the
// manual page has no escape for; 2 on a bad command line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "input/configuration_elements.h"

namespace {

using tavio::ConfigurationElement;

constexpr std::string_view kElementsLine = "@CONFIGURATION_ELEMENTS@";
constexpr std::string_view kExamplesToken = "@EXAMPLES_DIR@";

std::string markdown_table() {
  std::string table =
      "| Element (below `Tavio`) | Form | Meaning |\n"
      "|---|---|---|\n";
  for (const ConfigurationElement& element : tavio::configuration_elements()) {
    table.append("| `").append(element.path).append("` | ");
    table.append(tavio::form_text(element)).append(" | ").append(element.meaning) += " |\n";
  }
  return table;
}

// The roff escape of a character beyond ASCII that the reference uses.
std::string_view roff_special(std::string_view text, std::size_t& i) {
  static constexpr struct {
    std::string_view utf8, roff;
  } kSpecials[] = {{"\xC2\xB2", "\\(S2"}, {"\xC2\xB1", "\\(+-"}, {"\xE2\x88\x92", "\\-"},
                   {"\xC3\x97", "\\(mu"}, {"\xE2\x80\xA6", "..."}, {"\xC2\xB5", "\\(mc"}};
  for (const auto& special : kSpecials) {
    if (text.substr(i).starts_with(special.utf8)) {
      i += special.utf8.size();
      return special.roff;
    }
  }
  throw std::runtime_error("no roff escape for the byte at \"" + std::string(text.substr(i, 12)) +
                           "\"");
}

// Markdown inline text as roff: `code` in bold, *emphasis* in italics,
// minus signs and backslashes escaped.
std::string roff_text(std::string_view text) {
  std::string roff;
  bool code = false, emphasis = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '`') {
      roff += (code = !code) ? "\\fB" : "\\fR";
    } else if (c == '*' && !code) {
      roff += (emphasis = !emphasis) ? "\\fI" : "\\fR";
    } else if (c == '-') {
      roff += "\\-";
    } else if (c == '\\') {
      roff += "\\e";
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      roff += roff_special(text, i);
      continue;
    } else {
      roff += c;
    }
    ++i;
  }
  if (!roff.empty() && (roff.front() == '.' || roff.front() == '\'')) roff.insert(0, "\\&");
  return roff;
}

std::string man_elements() {
  std::string roff;
  for (const ConfigurationElement& element : tavio::configuration_elements()) {
    roff.append(".TP\n.B ").append(roff_text(element.path)) += "\n";
    roff.append(roff_text(tavio::form_text(element))).append(": ");
    roff.append(roff_text(element.meaning)) += ".\n";
  }
  return roff;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string manual_page(const std::string& template_text, std::string_view examples) {
  std::istringstream lines(template_text);
  std::string page, line;
  while (std::getline(lines, line)) {
    if (line == kElementsLine) {
      page += man_elements();
      continue;
    }
    for (std::size_t at; (at = line.find(kExamplesToken)) != std::string::npos;) {
      line.replace(at, kExamplesToken.size(), roff_text(examples));
    }
    page += line + "\n";
  }
  return page;
}

int run(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1 && arguments[0] == "markdown") {
    std::cout << markdown_table();
    return 0;
  }
  if (arguments.size() == 1 && arguments[0] == "paths") {
    for (const ConfigurationElement& element : tavio::configuration_elements()) {
      std::cout << element.path << "\n";
    }
    return 0;
  }
  if (arguments.size() == 4 && arguments[0] == "man") {
    const std::string page = manual_page(read_file(arguments[1]), arguments[3]);
    std::ofstream out(arguments[2], std::ios::binary);
    out << page;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + arguments[2]);
    return 0;
  }
  std::cerr << "usage: reference_generator markdown | paths | man TEMPLATE OUTPUT EXAMPLES_DIR\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::cerr << "reference_generator: " << error.what() << "\n";
    return 1;
  }
}
