/*
 * Checks that an update package was signed with a given Ed25519 key, and converts bytes to and
 * from Base64. Key and signature texts take the same road: an optional outer Base64 layer is
 * undone, the text is split into lines, and the Base64 inside the chosen lines is decoded in turn.
 * Verification then compares key ids, checks the signature over the package, and last the one over
 * the trusted comment, which is returned only when both hold.
 */
#include "updates/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace tw::updates {
namespace {

// Both layouts start with two bytes of algorithm and eight of key id, which makes 42 bytes for a
// key and 74 for a signature. The offsets 2 and 10 used below follow from this.
constexpr std::size_t kKeyBytes = 2 + 8 + 32;
constexpr std::size_t kSignatureBytes = 2 + 8 + 64;
// A signature file is four short lines; nothing longer is one.
constexpr std::size_t kMaxSignatureText = 8 * 1024;

// sodium_init gives 0 on the first start, 1 when already started and -1 on failure. The static
// runs it once, even with several threads, and a failure is kept until the process ends.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// A line as minisign reads it: without its line end, blanks kept (they belong to a
// trusted comment).
std::string line_text(std::string_view s) {
  if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
  return std::string(s);
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  return s;
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The <= gives a text that ends in a line end one more, empty line: "a\n" yields "a" and "". The
  // loop that follows drops empty lines from the end, so an empty text yields no lines.
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(line_text(text.substr(start, end - start)));
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The file's text, whether given as itself or as Base64 of itself.
std::string file_text(std::string_view given) {
  if (starts_with(given, "untrusted comment:")) return std::string(given);
  auto decoded = decode_base64(trim(given));
  return decoded ? *decoded : std::string();
}

}  // namespace

Result<std::string> decode_base64(std::string_view text) {
  if (!sodium_ready()) return fail("the signature check could not start");
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t len = 0;
  // The null arguments name no characters to ignore and ask for no end position, so a blank, a
  // line end or trailing junk fails the decoding instead of being skipped.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return fail("not Base64");
  }
  out.resize(len);
  return out;
}

std::string encode_base64(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

Result<MinisignKey> read_public_key(std::string_view text) {
  const auto lines = lines_of(file_text(text));
  // The comment line is optional in a bare key; the key line is the last.
  if (lines.empty() || lines.size() > 2) return fail("the update key is unreadable");
  auto raw = decode_base64(lines.back());
  if (!raw || raw->size() != kKeyBytes || raw->substr(0, 2) != "Ed") return fail("the update key is unreadable");
  MinisignKey key;
  std::copy_n(raw->begin() + 2, 8, key.id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

Result<std::string> verify_package(std::string_view package, std::string_view signature, const MinisignKey& key) {
  if (!sodium_ready()) return fail("the signature check could not start");
  const Error unreadable = fail("the update’s signature is unreadable");
  // Base64 spends four characters on three bytes, so twice the limit, 16384, leaves room for the
  // encoded form. It is applied before any decoding.
  if (signature.size() > kMaxSignatureText * 2) return unreadable;
  const auto lines = lines_of(file_text(signature));
  if (lines.size() != 4 || !starts_with(lines[0], "untrusted comment:") ||
      !starts_with(lines[2], "trusted comment: ")) {
    return unreadable;
  }
  auto sig = decode_base64(lines[1]);
  auto global = decode_base64(lines[3]);
  if (!sig || sig->size() != kSignatureBytes || !global || global->size() != 64) return unreadable;
  const std::string alg = sig->substr(0, 2);
  if (alg != "Ed" && alg != "ED") return unreadable;
  // A matching id proves nothing by itself. Comparing it first lets a wrong key get its own
  // message instead of a mismatch.
  if (std::memcmp(key.id.data(), sig->data() + 2, key.id.size()) != 0) {
    return fail("the update was signed with another key");
  }
  const auto* sig_bytes = reinterpret_cast<const unsigned char*>(sig->data() + 10);
  int verdict;
  if (alg == "ED") {
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(package.data()), package.size(),
                       nullptr, 0);
    verdict = crypto_sign_verify_detached(sig_bytes, hash, sizeof hash, key.key.data());
  } else {
    verdict = crypto_sign_verify_detached(sig_bytes, reinterpret_cast<const unsigned char*>(package.data()),
                                          package.size(), key.key.data());
  }
  if (verdict != 0) return fail("the update’s signature doesn’t match the package");
  const std::string trusted = lines[2].substr(std::string_view("trusted comment: ").size());
  // The global signature covers the 64 raw signature bytes followed by the comment without its
  // prefix. One byte more or less here would make good files fail.
  std::string covered(sig->data() + 10, 64);
  covered += trusted;
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(covered.data()), covered.size(),
                                  key.key.data()) != 0) {
    return fail("the update’s trusted comment doesn’t match its signature");
  }
  return trusted;
}

}  // namespace tw::updates
