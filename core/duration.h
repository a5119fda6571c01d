/*
 * Keeps a span as one signed 64-bit count, which the named constructors scale up from larger units
 * and the in* readings divide back down. Arithmetic and comparison work directly on that count, so
 * results must fit int64_t.
 */
#pragma once
// A span of time in whole microseconds, the resolution of DateTime.

#include <compare>
#include <cstdint>
#include <string>

namespace core {

class Duration {
 public:
  static constexpr int64_t kMicrosPerMilli = 1000;
  static constexpr int64_t kMicrosPerSecond = 1000 * kMicrosPerMilli;
  static constexpr int64_t kMicrosPerMinute = 60 * kMicrosPerSecond;
  static constexpr int64_t kMicrosPerHour = 60 * kMicrosPerMinute;
  // A day is a fixed 24 hours, so adding one across a clock change moves the wall time.
  static constexpr int64_t kMicrosPerDay = 24 * kMicrosPerHour;

  constexpr Duration() = default;

  static constexpr Duration microseconds(int64_t v) { return Duration(v); }
  static constexpr Duration milliseconds(int64_t v) { return Duration(v * kMicrosPerMilli); }
  static constexpr Duration seconds(int64_t v) { return Duration(v * kMicrosPerSecond); }
  static constexpr Duration minutes(int64_t v) { return Duration(v * kMicrosPerMinute); }
  static constexpr Duration hours(int64_t v) { return Duration(v * kMicrosPerHour); }
  // The product must fit int64_t, which allows about 106,751,991 days either way.
  static constexpr Duration days(int64_t v) { return Duration(v * kMicrosPerDay); }
  static constexpr Duration zero() { return Duration(); }

  // The in* readings truncate toward zero.
  constexpr int64_t inMicroseconds() const { return us_; }
  // -1500 microseconds reads as -1 here, while DateTime::millisecondsSinceEpoch floors the same
  // count to -2.
  constexpr int64_t inMilliseconds() const { return us_ / kMicrosPerMilli; }
  constexpr int64_t inSeconds() const { return us_ / kMicrosPerSecond; }
  constexpr int64_t inMinutes() const { return us_ / kMicrosPerMinute; }
  constexpr int64_t inHours() const { return us_ / kMicrosPerHour; }
  constexpr int64_t inDays() const { return us_ / kMicrosPerDay; }

  constexpr bool isNegative() const { return us_ < 0; }
  constexpr Duration abs() const { return Duration(us_ < 0 ? -us_ : us_); }

  constexpr Duration operator-() const { return Duration(-us_); }
  constexpr Duration operator+(Duration o) const { return Duration(us_ + o.us_); }
  constexpr Duration operator-(Duration o) const { return Duration(us_ - o.us_); }
  constexpr Duration operator*(int64_t k) const { return Duration(us_ * k); }
  // Rounds toward zero as the readings do; k must not be zero.
  constexpr Duration operator/(int64_t k) const { return Duration(us_ / k); }
  constexpr Duration& operator+=(Duration o) { us_ += o.us_; return *this; }
  constexpr Duration& operator-=(Duration o) { us_ -= o.us_; return *this; }

  // The defaulted form also supplies ==, comparing us_ alone.
  constexpr auto operator<=>(const Duration&) const = default;

  // "H:MM:SS.ffffff", negative with a leading "-" (e.g. "1:30:00.000000").
  std::string toString() const;

 private:
  // Private and explicit, so a bare integer cannot become a Duration without naming its unit.
  constexpr explicit Duration(int64_t us) : us_(us) {}
  int64_t us_ = 0;
};

}  // namespace core
