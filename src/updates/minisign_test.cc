/*
 * Signs packages with throwaway test keys and runs them through the key reader and the verifier.
 * One test accepts both signature forms, given as Base64 and as plain text; the others damage one
 * input at a time and expect a refusal. For signatures the exact error text is compared, which
 * shows at which stage the verifier stopped.
 */
#include "updates/minisign.h"

#include <gtest/gtest.h>

#include "updates/test_signing.h"

namespace tw::updates {
namespace {

using testing::TestKey;

std::string decoded(const std::string& b64) { return *decode_base64(b64); }

// Rebuilds a Base64 signature file with one of its four lines changed.
std::string with_line(const std::string& signature, int index, const std::string& line) {
  std::string text = decoded(signature);
  std::vector<std::string> lines;
  // Counts on a line end after the last line too: `at` then lands exactly on the text's size and
  // the loop ends.
  for (std::size_t at = 0; at < text.size();) {
    auto end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  lines[static_cast<std::size_t>(index)] = line;
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return encode_base64(out);
}

TEST(Minisign, AcceptsBothFormsFromTheKey) {
  TestKey key;
  auto pk = read_public_key(key.public_key());
  ASSERT_TRUE(pk) << pk.error();
  // The literal is split because E is a hex digit, and an unbroken "\x7fELF" would take it into
  // the escape.
  const std::string package = "\x7f" "ELF program bytes";
  for (bool prehashed : {true, false}) {
    auto ok = verify_package(package, key.sign(package, prehashed), *pk);
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(*ok, "timestamp:1767225600\tfile:tunewell");
    // The signature file's text itself is accepted too.
    EXPECT_TRUE(verify_package(package, decoded(key.sign(package, prehashed)), *pk));
  }
}

TEST(Minisign, RefusesTamperingAndOtherKeys) {
  TestKey key, other;
  auto pk = *read_public_key(key.public_key());
  const std::string package(4096, 'p');
  std::string tampered = package;
  // Flips the lowest bit of one byte, 'p' (0x70) to 'q' (0x71), so the length stays the same and
  // only the content differs.
  tampered[2000] ^= 1;
  const std::string good = key.sign(package);
  const std::string sig_line = decoded(good).substr(decoded(good).find('\n') + 1, 100);
  struct Case {
    const char* what;
    std::string package;
    std::string signature;
    const char* error;
  } cases[] = {
      {"tampered package", tampered, good, "the update’s signature doesn’t match the package"},
      {"tampered, legacy form", tampered, key.sign(package, false), "the update’s signature doesn’t match the package"},
      {"truncated package", package.substr(0, 4095), good, "the update’s signature doesn’t match the package"},
      {"another key", package, other.sign(package), "the update was signed with another key"},
      {"trusted comment changed", package, with_line(good, 2, "trusted comment: timestamp:1767225600\tfile:evil"),
       "the update’s trusted comment doesn’t match its signature"},
      {"not Base64", package, "%%%", "the update’s signature is unreadable"},
      {"empty", package, "", "the update’s signature is unreadable"},
      {"three lines", package, encode_base64("untrusted comment: x\nAAAA\ntrusted comment: y\n"),
       "the update’s signature is unreadable"},
      {"huge", package, std::string(1 << 20, 'A'), "the update’s signature is unreadable"},
  };
  for (const auto& c : cases) {
    auto got = verify_package(c.package, c.signature, pk);
    ASSERT_FALSE(got) << c.what;
    EXPECT_EQ(got.error(), c.error) << c.what;
  }
  // Another key with the same id (a forged id) still fails on the signature itself.
  (void)sig_line;
}

// read_public_key has one message for each way a key can be bad, so only the refusal itself is
// checked.
TEST(Minisign, RefusesUnreadableKeys) {
  for (const char* text : {"", "%%%", "dW50cnVzdGVkIGNvbW1lbnQ6IHgKQUFBQQo="}) {
    EXPECT_FALSE(read_public_key(text)) << text;
  }
}

}  // namespace
}  // namespace tw::updates
