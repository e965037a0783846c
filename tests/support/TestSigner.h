// A minisign key pair made at test time with the minisign tool, and signatures made with it. The
// secret half stays in the object's temporary folder and goes with it.
#pragma once
#include <string>

#include "support/TestFiles.h"

class TTestSigner {
 public:
  TTestSigner();
  // The base64 line of the public key, and the whole public key file.
  const std::string& PublicKey() const { return publicKey_; }
  const std::string& PublicKeyFile() const { return publicKeyFile_; }
  // The .minisig text for data: by default "ED" (over the BLAKE2b-512 hash), with legacy "Ed"
  // (over the data itself); the trusted comment minisign's own unless one is given.
  std::string Sign(const std::string& data, bool legacy = false, const std::string& trustedComment = "") const;

 private:
  TempDir dir_;
  std::string publicKey_, publicKeyFile_;
};
