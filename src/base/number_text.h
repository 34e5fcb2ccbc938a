// SPDX-License-Identifier: GPL-3.0-or-later
// Texts assembled from pieces, and numbers appended to a text buffer in the
// forms the log, the messages and the result files use. They give exactly
// the bytes of the matching printf conversions ("%d", "%f", "%.10g") without
// printf's locale and format-string work, so that a line is assembled in one
// reused buffer. The decimal digits of the two floating-point forms come
// from exact integer arithmetic on the double's bits wherever 128 bits hold
// it (all but the very large and very small magnitudes), and from
// std::to_chars elsewhere.
#ifndef TAVIO_BASE_NUMBER_TEXT_H_
#define TAVIO_BASE_NUMBER_TEXT_H_

#include <charconv>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace tavio {

// A float to be written in fixed notation with six decimals ("%f").
struct Decimals {
  float value;
};

// Appends `value` in decimal ("%d").
template <std::integral Integer>
  requires(!std::same_as<Integer, bool> && !std::same_as<Integer, char>)
void append_decimal(std::string& text, Integer value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

// The most characters that write_decimals and write_general write: a double
// has at most 309 digits before the point; "%.10g" writes at most 17
// characters.
inline constexpr std::size_t kDecimalsChars = 320;
inline constexpr std::size_t kGeneralChars = 24;

// Writes `value` in fixed notation with six decimals ("%f") to `out`, which
// has room for kDecimalsChars characters; returns the end.
char* write_decimals(char* out, double value);
// Writes `value` with 10 significant digits in general notation ("%.10g"),
// the form of every number in the result files, to `out`, which has room for
// kGeneralChars characters; returns the end.
char* write_general(char* out, double value);

// The same forms appended to `text`.
void append_decimals(std::string& text, double value);
void append_general(std::string& text, double value);

// Appends each piece in turn: a text as it is, an integer in decimal, a
// Decimals in fixed notation with six decimals.
template <typename... Pieces>
void append_pieces(std::string& text, const Pieces&... pieces) {
  const auto append_one = [&text](const auto& piece) {
    using Piece = std::decay_t<decltype(piece)>;
    if constexpr (std::is_same_v<Piece, Decimals>) {
      append_decimals(text, piece.value);
    } else if constexpr (std::integral<Piece> && !std::same_as<Piece, char> &&
                         !std::same_as<Piece, bool>) {
      append_decimal(text, piece);
    } else {
      text.append(std::string_view(piece));
    }
  };
  (append_one(pieces), ...);
}

}  // namespace tavio

#endif  // TAVIO_BASE_NUMBER_TEXT_H_
