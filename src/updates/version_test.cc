/*
 * Checks ordering through parsed text, in both directions, and lists texts the parser must refuse.
 * The ordering cases are parsed first, so they also cover accepted forms such as build data and a
 * major number of 18446744073709551615.
 */
#include "updates/version.h"

#include <gtest/gtest.h>

namespace tw::updates {
namespace {

TEST(Versions, Ordering) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"1.3.3", "1.3.3", 0},   {"1.3.4", "1.3.3", 1},     {"1.10.0", "1.9.9", 1},
      {"2.0.0", "1.99.99", 1}, {"1.4.0-beta.1", "1.4.0", -1}, {"1.4.0-beta.2", "1.4.0-beta.10", -1},
      {"1.4.0-alpha", "1.4.0-1", 1}, {"1.4.0-a.b", "1.4.0-a", 1}, {"1.4.0+build.7", "1.4.0", 0},
      {"18446744073709551615.0.0", "1.0.0", 1},
  };
  for (const auto& c : cases) {
    auto a = parse_version(c.a), b = parse_version(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    const int got = compare_versions(*a, *b);
    // Only the sign is promised, so the result is reduced to -1, 0 or 1 before it is compared.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(-((compare_versions(*b, *a) > 0) - (compare_versions(*b, *a) < 0)), c.sign) << c.b << " vs " << c.a;
  }
}

TEST(Versions, RefusesWhatIsNotAVersion) {
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "v1.2.3", " 1.2.3", "1.2.3-", "1.2.3-01",
                           "1.2.3+", "1.2.3-a..b", "1.2.3-ü", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_version(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace tw::updates
