// Helpers for the statistics tests: the DEBUG lines written to the log while
// a check runs, and an independent least-squares fit to compare with.
#ifndef TAVIO_TESTS_STATISTICS_STATISTICS_SUPPORT_H_
#define TAVIO_TESTS_STATISTICS_STATISTICS_SUPPORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavio::statistics_test {

// Remembers where the log ends at construction; messages() gives the
// message part (after level and time stamp) of every line written since.
class LogCapture {
 public:
  LogCapture();
  std::vector<std::string> messages() const;
  // Whether one of the lines written since construction is exactly `message`.
  bool has(std::string_view message) const;

 private:
  std::uintmax_t start_;
};

// Coefficients c0..c_order of the least-squares polynomial through the
// points, from the normal equations solved in long double with pivoting.
std::vector<double> normal_equations_fit(const std::vector<double>& x,
                                         const std::vector<double>& y, int order);

// c0 + c1 x + ... at x.
double polynomial_at(const std::vector<double>& c, double x);

}  // namespace tavio::statistics_test

#endif  // TAVIO_TESTS_STATISTICS_STATISTICS_SUPPORT_H_
