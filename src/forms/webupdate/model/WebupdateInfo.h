// The version check's window-free rules: the "[Kestrelframe]" section of version_info.dat, the
// version comparison, the question, the addresses, and where the updater goes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

extern const char* const kUpToDateMessage;     // "最新バージョンを使用中です。"
extern const char* const kNoInformationMessage; // "インターネットから情報が取得できません。"
extern const char* const kNoDownloadMessage;    // "ダウンロードファイルが見付かりません。"
// Why a download was refused or stopped.
extern const char* const kBadSignatureMessage;
extern const char* const kInsecureDownloadMessage;
extern const char* const kTooLargeMessage;
extern const char* const kTooLongMessage;
extern const char* const kCancelledMessage;

// The largest version file, signature and updater accepted.
constexpr std::size_t kMaxVersionFileBytes = 64 * 1024;
constexpr std::size_t kMaxSignatureBytes = 16 * 1024;
constexpr int64_t kMaxUpdaterBytes = int64_t(256) * 1024 * 1024;

struct TVersionInfo {
  std::string Version, Location;  // both empty when the file has no section
};

// The two lines after the first line that is exactly "[Kestrelframe]": of each, the text after
// its first "=" (the whole line when it has none), at most 99 characters. Throws
// std::runtime_error when a line after the header is missing.
TVersionInfo ParseVersionInfo(const std::string& text);

// Ordinal comparison of the version texts: an empty latest version is never newer.
bool IsUpToDate(const std::string& current, const std::string& latest);

// "使用中のバージョンより新しい物が公開されています。…最新バージョンに更新しますか？"
std::string UpdateQuestion(const std::string& current, const std::string& latest);
// The same news for a program that does not update itself: the product page opens instead.
std::string NewerVersionNotice(const std::string& current, const std::string& latest);

// KESTRELFRAME_UPDATE_URL when set, else the address the program was built with; ends with '/'.
std::string UpdateBaseUrl();
std::string VersionInfoUrl();  // base + "version_info.dat"
// The maker's page of the product, opened when the check fails.
std::string ProductPageUrl();
// KESTRELFRAME_UPDATE_KEY when set, else the minisign public key the program was built with.
std::string UpdatePublicKey();
// The detached signature beside a download: its address with ".minisig" added before any query.
std::string SignatureUrl(const std::string& download);

// "Kestrelframe_Update" in the folder of the program file.
std::string UpdaterFileName(const std::string& programFile);
// Administrator here: the program's folder is writable by this process.
bool IsAdministrator(const std::string& programFile);
