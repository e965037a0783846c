/*
 * Parses minisign public keys and signature texts with libsodium and checks a signature over bytes
 * in memory or over an open file. Every entry point runs Read, which initialises libsodium and
 * parses the key and then the signature, then compares the algorithm and key id; the first step
 * that fails decides the verdict. VerifyMinisign then checks the signature over the data, or over
 * its BLAKE2b hash for "ED", and finally the global signature over the trusted comment.
 */
#include "platform/Minisign.h"

#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kAlgBytes = 2, kKeyIdBytes = 8;
constexpr const char* kUntrusted = "untrusted comment: ";
constexpr const char* kTrusted = "trusted comment: ";

struct TPublicKey {
  std::array<uint8_t, kKeyIdBytes> KeyId;
  std::array<uint8_t, crypto_sign_PUBLICKEYBYTES> Key;
};

struct TSignature {
  std::array<uint8_t, kAlgBytes> Alg;
  std::array<uint8_t, kKeyIdBytes> KeyId;
  std::array<uint8_t, crypto_sign_BYTES> Sig;
  std::string TrustedComment;
  std::array<uint8_t, crypto_sign_BYTES> GlobalSig;
};

// sodium_init runs once, on the first call; its result is kept, so a failed start makes every
// later check report svBadKey.
bool Ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The non-empty lines, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Using <= makes the text after the last newline a final line; e.g. "a\r\n\nb" gives {"a", "b"}.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Decodes base64 that must be exactly out.size() bytes, all of the text used.
template <std::size_t N>
bool Decode(const std::string& b64, uint8_t (&out)[N]) {
  // With no characters to ignore, any non-base64 character fails. The len and end checks reject
  // text that decodes short or leaves characters unread.
  std::size_t len = 0;
  const char* end = nullptr;
  return sodium_base642bin(out, N, b64.data(), b64.size(), nullptr, &len, &end, sodium_base64_VARIANT_ORIGINAL) == 0 &&
         len == N && end == b64.data() + b64.size();
}

std::optional<TPublicKey> ParseKey(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  // The untrusted comment is optional; after it is dropped, exactly one line, the key, must
  // remain.
  if (!lines.empty() && StartsWith(lines[0], kUntrusted)) lines.erase(lines.begin());
  if (lines.size() != 1) return std::nullopt;
  // A key pasted into a setting may carry spaces around it.
  const auto first = lines[0].find_first_not_of(" \t"), last = lines[0].find_last_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  lines[0] = lines[0].substr(first, last - first + 1);
  // 2 + 8 + 32 = 42 bytes: "Ed", key id, Ed25519 key.
  uint8_t raw[kAlgBytes + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES];
  if (!Decode(lines[0], raw) || raw[0] != 'E' || raw[1] != 'd') return std::nullopt;
  TPublicKey key;
  std::memcpy(key.KeyId.data(), raw + kAlgBytes, kKeyIdBytes);
  std::memcpy(key.Key.data(), raw + kAlgBytes + kKeyIdBytes, key.Key.size());
  return key;
}

std::optional<TSignature> ParseSignature(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  // Blank lines are already dropped, so exactly four lines must remain: untrusted comment,
  // signature, trusted comment, global signature.
  if (lines.size() != 4 || !StartsWith(lines[0], kUntrusted) || !StartsWith(lines[2], kTrusted)) return std::nullopt;
  uint8_t raw[kAlgBytes + kKeyIdBytes + crypto_sign_BYTES];
  uint8_t global[crypto_sign_BYTES];
  if (!Decode(lines[1], raw) || !Decode(lines[3], global)) return std::nullopt;
  TSignature s;
  std::memcpy(s.Alg.data(), raw, kAlgBytes);
  std::memcpy(s.KeyId.data(), raw + kAlgBytes, kKeyIdBytes);
  std::memcpy(s.Sig.data(), raw + kAlgBytes + kKeyIdBytes, s.Sig.size());
  // Everything after the prefix is kept, spaces included, because the global signature covers
  // these exact bytes.
  s.TrustedComment = lines[2].substr(std::strlen(kTrusted));
  std::memcpy(s.GlobalSig.data(), global, crypto_sign_BYTES);
  return s;
}

// Reads both and checks that the signature is of a known kind and made with the key.
TSignatureVerdict Read(const std::string& publicKey, const std::string& signature, std::optional<TPublicKey>& key,
                       std::optional<TSignature>& sig) {
  if (!Ready()) return svBadKey;
  key = ParseKey(publicKey);
  if (!key) return svBadKey;
  sig = ParseSignature(signature);
  if (!sig) return svMalformed;
  // Only "Ed" and "ED" are accepted for the signature; the key itself must be "Ed".
  if (sig->Alg[0] != 'E' || (sig->Alg[1] != 'd' && sig->Alg[1] != 'D')) return svUnknownAlgorithm;
  if (sig->KeyId != key->KeyId) return svOtherKey;
  return svGood;
}

}  // namespace

TSignatureVerdict CheckMinisignKey(const std::string& publicKey, const std::string& signature) {
  std::optional<TPublicKey> key;
  std::optional<TSignature> sig;
  return Read(publicKey, signature, key, sig);
}

TSignatureVerdict VerifyMinisign(const std::string& publicKey, const std::string& signature,
                                 std::span<const uint8_t> data) {
  std::optional<TPublicKey> key;
  std::optional<TSignature> sig;
  if (const TSignatureVerdict read = Read(publicKey, signature, key, sig); read != svGood) return read;
  const bool prehashed = sig->Alg[1] == 'D';

  uint8_t hash[crypto_generichash_BYTES_MAX];
  std::span<const uint8_t> message = data;
  if (prehashed) {
    // For "ED" the signed message is the unkeyed 64-byte BLAKE2b hash of the data, not the data.
    crypto_generichash(hash, sizeof hash, data.data(), data.size(), nullptr, 0);
    message = std::span<const uint8_t>(hash, sizeof hash);
  }
  if (crypto_sign_verify_detached(sig->Sig.data(), message.data(), message.size(), key->Key.data()) != 0)
    return svBadSignature;

  // The signature bytes followed by the trusted comment text are what the global signature covers.
  // This check runs only after the data signature passes, so svBadSignature takes precedence.
  std::vector<uint8_t> global(sig->Sig.begin(), sig->Sig.end());
  global.insert(global.end(), sig->TrustedComment.begin(), sig->TrustedComment.end());
  if (crypto_sign_verify_detached(sig->GlobalSig.data(), global.data(), global.size(), key->Key.data()) != 0)
    return svBadTrustedComment;
  return svGood;
}

TSignatureVerdict VerifyMinisignFile(const std::string& publicKey, const std::string& signature, int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return svBadSignature;
  // Empty data is verified directly because mmap refuses a length of zero.
  if (st.st_size == 0) return VerifyMinisign(publicKey, signature, {});
  void* p = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (p == MAP_FAILED) return svBadSignature;
  const TSignatureVerdict verdict =
      VerifyMinisign(publicKey, signature, std::span(static_cast<const uint8_t*>(p), std::size_t(st.st_size)));
  munmap(p, std::size_t(st.st_size));
  return verdict;
}
