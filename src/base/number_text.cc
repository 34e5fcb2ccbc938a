// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/number_text.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace tavio {

namespace {

using Wide = unsigned __int128;

// A double as significand * 2^exponent, the significand an integer below
// 2^53.
struct BinaryValue {
  std::uint64_t significand;
  int exponent;
};

// |value| split into its integer significand and binary exponent; false for
// infinities and NaNs.
bool split(double value, BinaryValue& parts) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) return false;
  if (biased == 0) {
    parts = {fraction, -1074};
  } else {
    parts = {fraction | (std::uint64_t{1} << 52), biased - 1075};
  }
  return true;
}

// 5^0 to 5^27, the powers that fit in 64 bits.
constexpr int kLargestPowerOfFive = 27;
constexpr std::array<std::uint64_t, kLargestPowerOfFive + 1> kPowersOfFive = [] {
  std::array<std::uint64_t, kLargestPowerOfFive + 1> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 5;
  }
  return powers;
}();
std::uint64_t power_of_five(int exponent) { return kPowersOfFive[static_cast<std::size_t>(exponent)]; }

// `numerator` / 2^`shift`, rounded to nearest with ties to even, as printf
// rounds.
Wide shift_rounded(Wide numerator, int shift) {
  if (shift == 0) return numerator;
  if (shift >= 128) return 0;  // the numerator, below 2^116, is under one half
  const Wide quotient = numerator >> shift;
  const Wide remainder = numerator - (quotient << shift);
  const Wide half = Wide{1} << (shift - 1);
  return quotient + ((remainder > half || (remainder == half && (quotient & 1) != 0)) ? 1 : 0);
}

// `numerator` / `denominator`, rounded to nearest with ties to even.
Wide divide_rounded(Wide numerator, Wide denominator) {
  const Wide quotient = numerator / denominator;
  const Wide twice_remainder = (numerator - quotient * denominator) * 2;
  return quotient +
         ((twice_remainder > denominator || (twice_remainder == denominator && (quotient & 1) != 0))
              ? 1
              : 0);
}

// The number of significant bits of `value`.
int bit_width(Wide value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(value));
}

// The exact value of `parts` times 10^`scale`, rounded to the nearest
// integer (ties to even), when 5^|scale| fits in 64 bits and the result
// stays below 2^100; false otherwise.
bool scaled_rounded(const BinaryValue& parts, int scale, Wide& result) {
  if (scale > kLargestPowerOfFive || -scale > kLargestPowerOfFive) return false;
  // value * 10^scale = significand * 5^scale * 2^(exponent + scale)
  const int twos = parts.exponent + scale;
  Wide numerator = parts.significand;
  if (scale >= 0) numerator *= power_of_five(scale);  // below 2^116
  if (twos > 0) {
    if (bit_width(numerator) + twos > 100) return false;
    numerator <<= twos;
  }
  if (scale >= 0) {
    result = shift_rounded(numerator, twos < 0 ? -twos : 0);
    return true;
  }
  const Wide fives = power_of_five(-scale);
  if (twos >= 0) {
    result = divide_rounded(numerator, fives);
    return true;
  }
  if (bit_width(fives) - twos > 126) return false;
  result = divide_rounded(numerator, fives << -twos);
  return true;
}

// 10^-30 to 10^40 as the nearest doubles, for a first guess of a decimal
// exponent.
constexpr int kSmallestDecimal = -30;
constexpr int kLargestDecimal = 40;
const std::array<double, kLargestDecimal - kSmallestDecimal + 1> kPowersOfTen = [] {
  std::array<double, kLargestDecimal - kSmallestDecimal + 1> powers{};
  for (int i = kSmallestDecimal; i <= kLargestDecimal; ++i) {
    powers[static_cast<std::size_t>(i - kSmallestDecimal)] = std::pow(10.0, i);
  }
  return powers;
}();

// The ten significant digits of |value|, rounded to nearest with ties to
// even, and the decimal exponent of the first one; false where the exact
// arithmetic does not reach (exponents beyond about -18 to 36) or for zero.
bool ten_digits(double value, std::uint64_t& digits, int& exponent) {
  constexpr Wide kLow = 1'000'000'000;
  constexpr Wide kHigh = 10'000'000'000;
  BinaryValue parts{};
  if (!split(value, parts) || parts.significand == 0) return false;
  // The decimal exponent from the binary one and a comparison with the next
  // power of ten; near a power of ten the check below corrects it.
  const int top_bit = parts.exponent + std::bit_width(parts.significand) - 1;
  int decimal = (top_bit * 78913) >> 18;  // about floor(top_bit * log10(2))
  if (decimal >= kSmallestDecimal && decimal < kLargestDecimal &&
      std::fabs(value) >= kPowersOfTen[static_cast<std::size_t>(decimal + 1 - kSmallestDecimal)]) {
    ++decimal;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Rounded, |value| * 10^(9 - decimal) has ten digits when `decimal` is
    // right; 10^10 itself is a carry into the next exponent either way.
    Wide rounded = 0;
    if (!scaled_rounded(parts, 9 - decimal, rounded)) return false;
    if (rounded > kHigh) {
      ++decimal;
      continue;
    }
    if (rounded < kLow) {
      --decimal;
      continue;
    }
    // 10^10 after rounding: the digits carry into a new first one.
    if (rounded == kHigh) {
      digits = static_cast<std::uint64_t>(kLow);
      exponent = decimal + 1;
    } else {
      digits = static_cast<std::uint64_t>(rounded);
      exponent = decimal;
    }
    return true;
  }
  return false;
}

// Writes the `count` lowest decimal digits of `value` to `out`, the last
// digit of `value` last; returns the end.
char* write_digits(char* out, std::uint64_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + count;
}

// Writes `digits` (ten of them, the first nonzero) with the decimal exponent
// `exponent` to `out` as "%.10g" lays them out: fixed notation for exponents
// from -4 to 9, else d.ddde+XX, trailing zeros of the fraction dropped.
// Returns the end.
char* write_ten_digits(char* out, bool negative, std::uint64_t digits, int exponent) {
  char ten[10];
  write_digits(ten, digits, 10);
  int significant = 10;
  while (ten[significant - 1] == '0') --significant;
  if (negative) *out++ = '-';
  const auto copy = [&out](const char* from, const char* to) {
    while (from != to) *out++ = *from++;
  };
  if (exponent < -4 || exponent >= 10) {
    *out++ = ten[0];
    if (significant > 1) {
      *out++ = '.';
      copy(ten + 1, ten + significant);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    // The exponents that reach here have two digits.
    const int shown = exponent < 0 ? -exponent : exponent;
    return write_digits(out, static_cast<std::uint64_t>(shown), 2);
  }
  if (exponent >= 0) {
    const int whole = exponent + 1;
    copy(ten, ten + whole);
    if (significant > whole) {
      *out++ = '.';
      copy(ten + whole, ten + significant);
    }
    return out;
  }
  *out++ = '0';
  *out++ = '.';
  for (int zero = 0; zero < -exponent - 1; ++zero) *out++ = '0';
  copy(ten, ten + significant);
  return out;
}

// Writes `value` with six decimals to `out` and returns the end; nullptr
// where the exact arithmetic does not reach (magnitudes of 2^64 / 10^6 and
// more, infinities, NaNs).
char* write_six_decimals(char* out, double value) {
  BinaryValue parts{};
  Wide rounded = 0;
  if (!split(value, parts) || !scaled_rounded(parts, 6, rounded)) return nullptr;
  // Beyond 64 bits the division would be the slow one of 128 bits.
  if ((rounded >> 64) != 0) return nullptr;
  const auto millionths = static_cast<std::uint64_t>(rounded);
  // "%f" keeps the sign of a negative value that rounds to zero.
  if (std::bit_cast<std::uint64_t>(value) >> 63) *out++ = '-';
  out = std::to_chars(out, out + 20, millionths / 1'000'000).ptr;
  *out++ = '.';
  return write_digits(out, millionths % 1'000'000, 6);
}

}  // namespace

char* write_decimals(char* out, double value) {
  if (char* end = write_six_decimals(out, value)) return end;
  return std::to_chars(out, out + kDecimalsChars, value, std::chars_format::fixed, 6).ptr;
}

char* write_general(char* out, double value) {
  std::uint64_t digits = 0;
  int exponent = 0;
  if (ten_digits(value, digits, exponent)) {
    return write_ten_digits(out, (std::bit_cast<std::uint64_t>(value) >> 63) != 0, digits,
                            exponent);
  }
  return std::to_chars(out, out + kGeneralChars, value, std::chars_format::general, 10).ptr;
}

void append_decimals(std::string& text, double value) {
  char digits[kDecimalsChars];
  text.append(digits, write_decimals(digits, value));
}

void append_general(std::string& text, double value) {
  char digits[kGeneralChars];
  text.append(digits, write_general(digits, value));
}

}  // namespace tavio
