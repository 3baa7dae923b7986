/*
 * Builds minisign keys and signatures in memory with libsodium, so that tests need no key files.
 * The constructor draws a fresh key pair and a random id; `public_key` and `sign` write that same
 * id into their output, which ties a signature to its key. Both wrap the finished text in a second
 * layer of Base64.
 */
#include "updates/test_signing.h"

#include <sodium.h>

#include "updates/minisign.h"

namespace tw::updates::testing {

TestKey::TestKey() {
  (void)sodium_init();
  crypto_sign_keypair(pk_.data(), sk_.data());
  randombytes_buf(id_.data(), id_.size());
}

std::string TestKey::public_key() const {
  // Tag, id and key make 2 + 8 + 32 = 42 bytes. The tag stays "Ed" whichever form `sign` uses.
  std::string raw = "Ed";
  raw.append(reinterpret_cast<const char*>(id_.data()), id_.size());
  raw.append(reinterpret_cast<const char*>(pk_.data()), pk_.size());
  const std::string text = "untrusted comment: minisign public key\n" + encode_base64(raw) + "\n";
  return encode_base64(text);
}

std::string TestKey::sign(std::string_view data, bool prehashed, std::string_view trusted_comment) const {
  unsigned char sig[64];
  if (prehashed) {
    unsigned char hash[crypto_generichash_BYTES_MAX];
    // This form signs the 64-byte BLAKE2b hash in place of the data.
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
    crypto_sign_detached(sig, nullptr, hash, sizeof hash, sk_.data());
  } else {
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(), sk_.data());
  }
  std::string line = prehashed ? "ED" : "Ed";
  line.append(reinterpret_cast<const char*>(id_.data()), id_.size());
  line.append(reinterpret_cast<const char*>(sig), sizeof sig);
  // The second signature covers the first one's 64 bytes followed by the comment's text, without
  // the tag, the id or the "trusted comment: " prefix. A changed comment therefore breaks it.
  std::string covered(reinterpret_cast<const char*>(sig), sizeof sig);
  covered.append(trusted_comment);
  unsigned char global[64];
  crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(covered.data()), covered.size(),
                       sk_.data());
  const std::string text = "untrusted comment: signature from minisign secret key\n" + encode_base64(line) +
                           "\ntrusted comment: " + std::string(trusted_comment) + "\n" +
                           encode_base64(std::string(reinterpret_cast<const char*>(global), 64)) + "\n";
  return encode_base64(text);
}

}  // namespace tw::updates::testing
