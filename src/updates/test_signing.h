#pragma once
// A minisign key pair made with libsodium for the tests, and signatures in both of
// minisign's forms.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::updates::testing {

class TestKey {
 public:
  TestKey();
  // Base64 of the public key file's text, as the program is built with.
  std::string public_key() const;
  // Base64 of a signature file's text for `data`; `prehashed` picks the "ED" form.
  std::string sign(std::string_view data, bool prehashed = true,
                   std::string_view trusted_comment = "timestamp:1767225600\tfile:tunewell") const;

 private:
  std::array<std::uint8_t, 8> id_{};
  std::array<std::uint8_t, 32> pk_{};
  std::array<std::uint8_t, 64> sk_{};
};

}  // namespace tw::updates::testing
