#pragma once
// Checking a package against a minisign signature with libsodium (Ed25519). Both forms are
// accepted: the legacy one ("Ed", the signature covers the package itself) and the
// pre-hashed one ("ED", it covers the package's BLAKE2b-512 hash). The signature's key id
// must be the key's, and its global signature must cover the signature and the trusted
// comment, so neither can be swapped.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace tw::updates {

struct MinisignKey {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> key{};
};

// Reads a public key given as Base64 of the key file's text (its comment line and its key
// line), or as the key file's text itself.
Result<MinisignKey> read_public_key(std::string_view text);

// Checks `package` against a signature given as Base64 of the signature file's text (or as
// the text itself). Answers the trusted comment on success.
Result<std::string> verify_package(std::string_view package, std::string_view signature, const MinisignKey& key);

// Base64 (standard alphabet, padding required) to bytes; none for anything else.
Result<std::string> decode_base64(std::string_view text);
std::string encode_base64(std::string_view bytes);

}  // namespace tw::updates
