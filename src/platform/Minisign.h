// Checking a detached minisign signature (Ed25519, libsodium): is this file signed by this key?
// Public key: "untrusted comment: …" then base64 of "Ed" + 8-byte key id + 32-byte key, or the
// base64 line alone. Signature: an untrusted comment, base64 of the algorithm ("Ed" over the file,
// "ED" over its BLAKE2b-512 hash) + key id + 64-byte signature, the trusted comment, and base64 of
// the 64-byte signature over signature + trusted comment text.
#pragma once
#include <cstdint>
#include <span>
#include <string>

enum TSignatureVerdict {
  svGood,
  svBadKey,             // the public key cannot be read
  svMalformed,          // the signature file cannot be read
  svUnknownAlgorithm,   // neither "Ed" nor "ED"
  svOtherKey,           // made with another key (key ids differ)
  svBadSignature,       // the file is not the one signed, or the signature is forged
  svBadTrustedComment,  // the trusted comment was changed
};

// Before the signed file is at hand: svGood when signature can be read and was made with
// publicKey, else why not (svBadKey, svMalformed, svUnknownAlgorithm, svOtherKey).
TSignatureVerdict CheckMinisignKey(const std::string& publicKey, const std::string& signature);
// Whether signature (the text of a .minisig file) signs data with publicKey.
TSignatureVerdict VerifyMinisign(const std::string& publicKey, const std::string& signature,
                                 std::span<const uint8_t> data);
// The same for the whole content of the open, readable file fd; svBadSignature when it cannot be read.
TSignatureVerdict VerifyMinisignFile(const std::string& publicKey, const std::string& signature, int fd);
