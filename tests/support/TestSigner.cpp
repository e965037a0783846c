/*
 * Makes a minisign key pair once per object and signs data with it by running the minisign
 * command-line tool through the shell, with every file inside the object's temporary folder. Each
 * Sign call overwrites the same data and signature files, then returns the signature text.
 */
#include "support/TestSigner.h"

#include <cstdlib>
#include <stdexcept>

namespace {
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

void Run(const std::string& command) {
  // All output is discarded and input is empty, so the tool can neither print nor wait for input;
  // a nonzero status, including a shell that cannot run, throws.
  if (std::system((command + " >/dev/null 2>&1 </dev/null").c_str()) != 0)
    throw std::runtime_error("the minisign tool failed: " + command);
}
}  // namespace

TTestSigner::TTestSigner() {
  Run("minisign -G -W -p " + Quoted(dir_.File("key.pub")) + " -s " + Quoted(dir_.File("key.sec")));
  publicKeyFile_ = ReadText(dir_.File("key.pub"));
  // The key file's first line is its untrusted comment, so the key is what follows the first
  // newline, with trailing newlines removed.
  publicKey_ = publicKeyFile_.substr(publicKeyFile_.find('\n') + 1);
  while (!publicKey_.empty() && publicKey_.back() == '\n') publicKey_.pop_back();
}

std::string TTestSigner::Sign(const std::string& data, bool legacy, const std::string& trustedComment) const {
  const std::string file = dir_.File("data"), sig = dir_.File("data.minisig");
  WriteText(file, data);
  Run("minisign -S" + std::string(legacy ? " -l" : "") + " -s " + Quoted(dir_.File("key.sec")) + " -m " +
      Quoted(file) + " -x " + Quoted(sig) + (trustedComment.empty() ? "" : " -t " + Quoted(trustedComment)));
  return ReadText(sig);
}
