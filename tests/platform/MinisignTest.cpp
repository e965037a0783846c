// The minisign check against signatures the minisign tool makes with a key made at test time:
// both algorithms, keys given whole or as one line, and every way a signature can be wrong.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <functional>
#include <vector>

#include "platform/Minisign.h"
#include "support/TestFiles.h"
#include "support/TestSigner.h"

namespace {

// Views the string's bytes as unsigned data without copying them; the span is valid only while s
// lives and is unchanged.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Splits on newline characters. A last line without a newline is kept, a final newline adds no
// empty line, and a CR stays part of its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Puts a newline after every line, the last one included, so Joined(Lines(t)) gives back t
// whenever t ends with a newline.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// The signature with line `index` passed through edit.
std::string EditLine(const std::string& sig, std::size_t index, const std::function<void(std::string&)>& edit) {
  std::vector<std::string> lines = Lines(sig);
  edit(lines.at(index));
  return Joined(lines);
}

// The base64 line `index` decoded, its bytes passed through edit, encoded again.
std::string EditBytes(const std::string& text, std::size_t index, const std::function<void(QByteArray&)>& edit) {
  // The line is base64-decoded, edited as raw bytes and encoded again, so the edit changes the
  // signed bytes while the line stays valid base64.
  return EditLine(text, index, [&](std::string& line) {
    QByteArray raw = QByteArray::fromBase64(QByteArray::fromStdString(line));
    edit(raw);
    line = raw.toBase64().toStdString();
  });
}

// A shell script followed by 100000 padding bytes, used as the signed data throughout the tests.
const std::string kUpdater = "#!/bin/sh\necho update\n" + std::string(100000, '#');

}  // namespace

TEST(Minisign, SignaturesOfTheToolAndWhatSpoilsThem) {
  // Static, so both keys are made only once per process.
  static const TTestSigner signer, stranger;
  const std::string sigED = signer.Sign(kUpdater), sigEd = signer.Sign(kUpdater, true);
  const std::string key = signer.PublicKey();
  struct Case {
    const char* name;
    std::string key, signature, data;
    TSignatureVerdict expected;
  } cases[] = {
      {"ED, prehashed", key, sigED, kUpdater, svGood},
      {"Ed, legacy", key, sigEd, kUpdater, svGood},
      {"key as the whole file", signer.PublicKeyFile(), sigED, kUpdater, svGood},
      {"key with spaces around", "  " + key + " \n", sigED, kUpdater, svGood},
      {"CR LF line ends", key, EditLine(EditLine(EditLine(EditLine(sigED, 0, [](auto& l) { l += '\r'; }), 1,
                                                          [](auto& l) { l += '\r'; }),
                                                 2, [](auto& l) { l += '\r'; }),
                                        3, [](auto& l) { l += '\r'; }),
       kUpdater, svGood},
      {"empty file", key, signer.Sign(""), "", svGood},
      {"trusted comment of one's own", key, signer.Sign(kUpdater, false, "version 2022.10.01"), kUpdater, svGood},

      {"tampered file, ED", key, sigED, kUpdater + "x", svBadSignature},
      {"tampered file, Ed", key, sigEd, "!" + kUpdater.substr(1), svBadSignature},
      {"truncated file", key, sigED, kUpdater.substr(0, kUpdater.size() / 2), svBadSignature},
      {"signature of another file", key, signer.Sign("another program"), kUpdater, svBadSignature},
      {"ED relabelled Ed", key, EditBytes(sigED, 1, [](QByteArray& b) { b[1] = 'd'; }), kUpdater, svBadSignature},
      {"Ed relabelled ED", key, EditBytes(sigEd, 1, [](QByteArray& b) { b[1] = 'D'; }), kUpdater, svBadSignature},
      {"a bit of the signature flipped", key, EditBytes(sigED, 1, [](QByteArray& b) { b[40] = char(b[40] ^ 1); }),
       kUpdater, svBadSignature},
      {"right key id, other key", EditBytes(key, 0, [](QByteArray& b) { b[20] = char(b[20] ^ 0x10); }), sigED,
       kUpdater, svBadSignature},

      {"signed by another key", key, stranger.Sign(kUpdater), kUpdater, svOtherKey},
      {"wrong key id", key, EditBytes(sigED, 1, [](QByteArray& b) { b[2] = char(b[2] ^ 1); }), kUpdater, svOtherKey},

      {"tampered trusted comment", key, EditLine(sigED, 2, [](auto& l) { l += " file:other"; }), kUpdater,
       svBadTrustedComment},
      {"trusted comment of another signature", key,
       EditLine(sigED, 2, [&](auto& l) { l = Lines(signer.Sign(kUpdater, false, "other"))[2]; }), kUpdater,
       svBadTrustedComment},
      {"global signature flipped", key, EditBytes(sigED, 3, [](QByteArray& b) { b[0] = char(b[0] ^ 1); }), kUpdater,
       svBadTrustedComment},

      {"unknown algorithm", key, EditBytes(sigED, 1, [](QByteArray& b) { b[0] = 'X'; }), kUpdater,
       svUnknownAlgorithm},

      {"signature line truncated", key, EditLine(sigED, 1, [](auto& l) { l.resize(l.size() - 4); }), kUpdater,
       svMalformed},
      {"signature line garbled", key, EditLine(sigED, 1, [](auto& l) { l[10] = '*'; }), kUpdater, svMalformed},
      {"signature line too long", key, EditBytes(sigED, 1, [](QByteArray& b) { b += "xyz"; }), kUpdater,
       svMalformed},
      {"global signature truncated", key, EditLine(sigED, 3, [](auto& l) { l.resize(20); }), kUpdater, svMalformed},
      {"no trusted comment prefix", key, EditLine(sigED, 2, [](auto& l) { l = l.substr(8); }), kUpdater, svMalformed},
      {"no untrusted comment", key, Joined({Lines(sigED)[1], Lines(sigED)[2], Lines(sigED)[3]}), kUpdater,
       svMalformed},
      {"last line missing", key, Joined({Lines(sigED)[0], Lines(sigED)[1], Lines(sigED)[2]}), kUpdater, svMalformed},
      {"empty signature", key, "", kUpdater, svMalformed},
      {"an HTML page", key, "<html><body>Not found</body></html>\n", kUpdater, svMalformed},

      {"key garbled", key.substr(0, 10) + "!" + key.substr(11), sigED, kUpdater, svBadKey},
      {"key truncated", key.substr(0, key.size() - 4), sigED, kUpdater, svBadKey},
      {"key of another algorithm", EditBytes(key, 0, [](QByteArray& b) { b[1] = 'D'; }), sigED, kUpdater, svBadKey},
      {"no key", "", sigED, kUpdater, svBadKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VerifyMinisign(c.key, c.signature, Bytes(c.data)), c.expected);
    // Without the file, everything but the signatures themselves is known.
    const bool needsTheFile = c.expected == svBadSignature || c.expected == svBadTrustedComment;
    // For example, a tampered file gives svBadSignature from VerifyMinisign but svGood from
    // CheckMinisignKey, while a wrong key id gives svOtherKey from both.
    EXPECT_EQ(CheckMinisignKey(c.key, c.signature), needsTheFile ? svGood : c.expected);
  }
}

// minisign -V checks f against the key given with -P, reading the signature from f.minisig beside
// it; an exit status of 0 means good, and VerifyMinisign must agree.
TEST(Minisign, TheToolAgreesWithTheGoodCase) {
  const TTestSigner signer;
  TempDir dir;
  WriteText(dir.File("f"), kUpdater);
  WriteText(dir.File("f.minisig"), signer.Sign(kUpdater));
  EXPECT_EQ(std::system(("minisign -Vq -P " + signer.PublicKey() + " -m " + dir.File("f") + " >/dev/null").c_str()),
            0);
  EXPECT_EQ(VerifyMinisign(signer.PublicKey(), ReadText(dir.File("f.minisig")), Bytes(ReadText(dir.File("f")))),
            svGood);
}

// VerifyMinisignFile reads the data through the descriptor, so it sees the file as it is at the
// call: one byte written at offset kUpdater.size() makes the file one byte longer, and the same
// signature turns bad.
TEST(Minisign, AFileIsCheckedWhole) {
  const TTestSigner signer;
  TempDir dir;
  const std::string name = dir.File("Kestrelframe_Update");
  WriteText(name, kUpdater);
  const std::string sig = signer.Sign(kUpdater);
  const int fd = open(name.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(VerifyMinisignFile(signer.PublicKey(), sig, fd), svGood);
  ASSERT_EQ(pwrite(fd, "x", 1, off_t(kUpdater.size())), 1);
  EXPECT_EQ(VerifyMinisignFile(signer.PublicKey(), sig, fd), svBadSignature) << "a byte appended";
  close(fd);

  // A descriptor that cannot be read, whether write-only or a folder, gives svBadSignature rather
  // than any other verdict.
  const int writeOnly = open(name.c_str(), O_WRONLY | O_CLOEXEC);
  EXPECT_EQ(VerifyMinisignFile(signer.PublicKey(), sig, writeOnly), svBadSignature) << "a file that cannot be read";
  close(writeOnly);
  const int folder = open(dir.Path().c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(VerifyMinisignFile(signer.PublicKey(), sig, folder), svBadSignature);
  close(folder);
}
