/*
 * Supplies the message texts and the pure helpers of the version check. Text is split into lines,
 * and the two lines after the "[Kestrelframe]" header give the version and location. Addresses and
 * the public key come from environment variables when set, otherwise from build settings. The
 * updater path and the administrator test both derive from the program file's folder.
 */
#include "forms/webupdate/model/WebupdateInfo.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/Files.h"

const char* const kUpToDateMessage = "最新バージョンを使用中です。";
const char* const kNoInformationMessage = "インターネットから情報が取得できません。";
const char* const kNoDownloadMessage = "ダウンロードファイルが見付かりません。";
const char* const kBadSignatureMessage =
    "ダウンロードしたファイルの署名を確認できませんでした。\n安全のため、ファイルを削除しました。";
const char* const kInsecureDownloadMessage =
    "ダウンロードファイルの場所が https ではありません。\n安全のため、ダウンロードを中止しました。";
const char* const kTooLargeMessage = "ダウンロードファイルが大きすぎるため、ダウンロードを中止しました。";
const char* const kTooLongMessage = "ダウンロードに時間がかかりすぎるため、中止しました。";
const char* const kCancelledMessage = "ダウンロードを中止しました。";

namespace {
// Lines ended by CR LF, LF or CR; a final line break ends the last line, it starts none.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // CR LF counts as one break, so "a\r\nb" gives "a", "b". A lone CR or LF each end a line, so
      // "a\n\nb" gives "a", "", "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Text after the last break is kept, so "a\n" gives only "a" and "a\nb" gives "a", "b".
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string ValueOf(const std::string& line) {
  const auto eq = line.find('=');
  // The value starts after the first "=", so "Version=2.1" gives "2.1". A line without one starts
  // at 0, and at most 99 characters are kept.
  return line.substr(eq == std::string::npos ? 0 : eq + 1, 99);
}
}  // namespace

TVersionInfo ParseVersionInfo(const std::string& text) {
  const std::vector<std::string> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The match is exact with no trimming, so a header with trailing blanks is not recognised.
    if (lines[i] != "[Kestrelframe]") continue;
    // A header as the last or second-to-last line throws.
    if (i + 2 >= lines.size()) throw std::runtime_error("version_info.dat ends inside its section");
    return {ValueOf(lines[i + 1]), ValueOf(lines[i + 2])};
  }
  return {};
}

// Bytewise std::string order: "2.5" >= "2.4" is true, and any current text is at least "".
bool IsUpToDate(const std::string& current, const std::string& latest) { return current >= latest; }

std::string UpdateQuestion(const std::string& current, const std::string& latest) {
  return "使用中のバージョンより新しい物が公開されています。\n（現在のバージョン=" + current + "、最新バージョン=" + latest +
         "）\n\n最新バージョンに更新しますか？";
}

std::string NewerVersionNotice(const std::string& current, const std::string& latest) {
  return "使用中のバージョンより新しい物が公開されています。\n（現在のバージョン=" + current + "、最新バージョン=" + latest +
         "）\n\n製品のホームページを開きます。";
}

std::string UpdateBaseUrl() {
  const char* env = std::getenv("KESTRELFRAME_UPDATE_URL");
  // A variable that is set but empty falls back to the build value.
  std::string base = env && *env ? env : KESTREL_UPDATE_URL;
  // The slash lets file names be appended directly.
  if (base.empty() || base.back() != '/') base += '/';
  return base;
}

std::string VersionInfoUrl() { return UpdateBaseUrl() + "version_info.dat"; }

std::string ProductPageUrl() { return KESTREL_PRODUCT_URL; }

std::string UpdatePublicKey() {
  const char* env = std::getenv("KESTRELFRAME_UPDATE_KEY");
  return env && *env ? env : KESTREL_UPDATE_KEY;
}

std::string SignatureUrl(const std::string& download) {
  std::string url = download;
  // With no "?" or "#", npos is clamped to the size and ".minisig" is appended at the end; "a/b?c"
  // gives "a/b.minisig?c".
  url.insert(std::min(url.find_first_of("?#"), url.size()), ".minisig");
  return url;
}

std::string UpdaterFileName(const std::string& programFile) {
  return files::ExtractFilePath(programFile) + "Kestrelframe_Update";
}

bool IsAdministrator(const std::string& programFile) {
  // The check only asks files::IsReadOnly about the program's folder.
  return !files::IsReadOnly(files::ExtractFilePath(programFile));
}
