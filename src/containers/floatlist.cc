#include "containers/floatlist.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace tavio {

namespace {

constexpr float kMinStart = 65000.0f;
constexpr float kMaxStart = -65000.0f;

// The valid entry that `before` puts first; `none` when no entry is valid.
template <typename Before>
float first_valid_in_order(const std::vector<float>& entries, float none, Before before) {
  const float* first = nullptr;
  for (const float& value : entries) {
    if (floatlist::is_valid(value) && (first == nullptr || before(value, *first))) first = &value;
  }
  return first == nullptr ? none : *first;
}

}  // namespace

int floatlist::count_valid() const {
  return static_cast<int>(std::count_if(entries().begin(), entries().end(), is_valid));
}

void floatlist::print(std::ostream& out) const {
  for (const float value : entries()) {
    if (is_valid(value)) {
      out << static_cast<double>(value) << ',';
    } else {
      out << "INVALID,";
    }
  }
}

float floatlist::mean() const {
  const int n = count_valid();
  if (n == 0) return 0.0f;
  float sum = 0.0f;
  for (const float value : entries()) {
    if (is_valid(value)) sum += value;
  }
  return sum / static_cast<float>(n);
}

float floatlist::min() const {
  return size() <= 0 ? 0.0f : first_valid_in_order(entries(), kMinStart, std::less<>{});
}

float floatlist::max() const {
  return size() <= 0 ? 0.0f : first_valid_in_order(entries(), kMaxStart, std::greater<>{});
}

float floatlist::variance() const {
  const int n = count_valid();
  if (n < 2) return 0.0f;
  const double m = mean();
  double sum = 0.0;
  for (const float value : entries()) {
    if (!is_valid(value)) continue;
    const double deviation = static_cast<double>(value) - m;
    sum += deviation * deviation;
  }
  return static_cast<float>(sum / n);
}

float floatlist::std_error() const {
  const int n = count_valid();
  if (n == 0) return 0.0f;
  return static_cast<float>(std::sqrt(static_cast<double>(variance())) / std::sqrt(n));
}

float floatlist::confidence() const { return static_cast<float>(std_error() * 1.96); }

}  // namespace tavio
