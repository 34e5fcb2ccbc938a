// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tavio {
namespace {

std::string printf_text(const char* format, double value) {
  std::vector<char> buffer(512);
  const int length = std::snprintf(buffer.data(), buffer.size(), format, value);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The result files' number format as a stream writes it.
std::string stream_text(double value) {
  std::ostringstream out;
  out << std::defaultfloat << std::setprecision(10) << value;
  return out.str();
}

// Doubles that stress the formatting: both zeros, subnormals, the extremes,
// powers of ten around the switch to exponent notation, values whose 11th
// significant digit is a 5 (rounding ties in decimal), and random bit
// patterns over the whole range.
std::vector<double> awkward_doubles() {
  std::vector<double> values = {0.0,
                                -0.0,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::min() / 3,
                                std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                1e300,
                                -1e-300,
                                2.2250738585072014e-308,
                                0.5,
                                1234567890.5,
                                12345678905.0,
                                0.00012345678905,
                                9999999999.5,
                                99999.999995,
                                1e-5,
                                1e-4,
                                1e9,
                                1e10,
                                1e16};
  for (int exponent = -320; exponent <= 308; ++exponent) {
    values.push_back(std::pow(10.0, exponent));
    values.push_back(-1.5 * std::pow(10.0, exponent));
    values.push_back(1.0000000005 * std::pow(10.0, exponent));
  }
  std::mt19937_64 generator(20261221);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = generator();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isnan(value)) continue;
    values.push_back(value);
  }
  std::uniform_real_distribution<double> ordinary(-1e6, 1e6);
  for (int i = 0; i < 100000; ++i) values.push_back(ordinary(generator));
  // Magnitudes of results, from 1e-25 to 1e45, and the doubles next to
  // decimal ties of the tenth and of the sixth decimal digit there.
  std::uniform_real_distribution<double> decade(-25, 45);
  std::uniform_int_distribution<std::int64_t> digits(1'000'000'000, 9'999'999'999);
  for (int i = 0; i < 100000; ++i) {
    const double value = std::pow(10.0, decade(generator));
    values.push_back(i % 2 == 0 ? value : -value);
    const int exponent = static_cast<int>(std::floor(decade(generator)));
    const double tie = (static_cast<double>(digits(generator)) + 0.5) * std::pow(10.0, exponent - 9);
    const double sixth = (std::round(decade(generator) * 1e5) + 0.5) * 1e-6;
    for (const double near : {tie, sixth}) {
      values.push_back(near);
      values.push_back(std::nextafter(near, 0.0));
      values.push_back(std::nextafter(near, 1e300));
    }
  }
  // Exact ties: halves of integers and dyadic fractions.
  for (int i = 0; i < 4000; ++i) {
    values.push_back(static_cast<double>(digits(generator)) + 0.5);
    values.push_back(std::ldexp(static_cast<double>(i | 1), -(i % 30)));
  }
  return values;
}

TEST(NumberTextTest, GeneralFormIsTheStreamsTenDigitForm) {
  for (const double value : awkward_doubles()) {
    std::string text;
    append_general(text, value);
    ASSERT_EQ(text, stream_text(value)) << printf_text("%a", value);
    ASSERT_EQ(text, printf_text("%.10g", value)) << printf_text("%a", value);
  }
}

TEST(NumberTextTest, DecimalsAreTheFixedSixDecimalForm) {
  for (const double value : awkward_doubles()) {
    const float narrow = static_cast<float>(value);
    std::string text;
    append_decimals(text, narrow);
    ASSERT_EQ(text, printf_text("%f", narrow)) << printf_text("%a", value);
  }
}

TEST(NumberTextTest, IntegersAreDecimal) {
  for (const long long value : {0LL, 7LL, -7LL, 65535LL, std::numeric_limits<long long>::min(),
                                std::numeric_limits<long long>::max()}) {
    std::string text = "x";
    append_decimal(text, value);
    EXPECT_EQ(text, "x" + std::to_string(value));
  }
}

}  // namespace
}  // namespace tavio
