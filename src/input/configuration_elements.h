// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration elements a Tavio configuration may hold, in one table:
// each leaf element's path below the root element "Tavio", the form of its
// value, the values it allows, whether it must be there, and what it means.
// The README's configuration reference and the manual page are generated
// from this table, and the reader looks elements up in it, so that the
// program and both documents name the same elements in the same words. The
// meanings are written in the README's markup (`code`, *emphasis*).
#ifndef TAVIO_INPUT_CONFIGURATION_ELEMENTS_H_
#define TAVIO_INPUT_CONFIGURATION_ELEMENTS_H_

#include <span>
#include <string>
#include <string_view>

namespace tavio {

// The form of an element's value, as the reference explains each one.
enum class ElementForm { kInteger, kDecimal, kFlag, kText, kFileName, kChoice };

// Whether an element must be present: once, optionally, or one or more times.
enum class ElementPresence { kRequired, kOptional, kRepeated };

struct ConfigurationElement {
  std::string_view path;      // below "Tavio", '/'-separated, e.g. "Configuration/Statistics"
  ElementForm form;
  std::string_view values;    // the allowed values or range; empty when the form says it all
  ElementPresence presence;
  std::string_view meaning;
};

// Every element, in the documented reading order.
std::span<const ConfigurationElement> configuration_elements();

// The element at path (below "Tavio"), or nullptr when the table has no such
// leaf element; a parent such as "Configuration/DuplicateSamples" is none.
const ConfigurationElement* find_configuration_element(std::string_view path);

// "integer", "decimal", "flag", "text", "file name" or "choice".
std::string_view form_name(ElementForm form);

// The reference's form column: the form, its values and its presence, e.g.
// "integer, 0 to 65535", "flag, optional" or "decimal, one or more"; for a
// choice only its values.
std::string form_text(const ConfigurationElement& element);

}  // namespace tavio

#endif  // TAVIO_INPUT_CONFIGURATION_ELEMENTS_H_
