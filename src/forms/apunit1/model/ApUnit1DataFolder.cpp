/*
 * Finds a folder for settings and history. It tries the XDG data home first, then the program's
 * folder unless that is a bin folder, and last a fresh private temporary folder. Folder creation
 * goes parent by parent and reports failures as text; only the last fallback throws.
 */
#include "forms/apunit1/model/ApUnit1DataFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/Files.h"

namespace {

// Makes folder and its missing parents with mode; "" when it exists afterwards, else the reason.
std::string MakeFolders(const std::string& folder, mode_t mode) {
  std::string path;
  std::string why;
  // Walks each slash-ended prefix: "/a/b" gives "", "/a", "/a/b", and the empty prefix of an
  // absolute path is skipped.
  for (std::size_t from = 0; from <= folder.size();) {
    const std::size_t slash = folder.find('/', from);
    const std::size_t end = slash == std::string::npos ? folder.size() : slash;
    path = folder.substr(0, end);
    from = end + 1;
    if (path.empty() || files::DirectoryExists(path)) continue;
    // EEXIST is no failure, since the folder may appear between the check and mkdir. A later error
    // overwrites why, so the last failure is reported.
    if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) why = path + ": " + std::strerror(errno);
  }
  if (files::DirectoryExists(folder)) return {};
  // No mkdir failed, yet the path is no folder: for example, a file of that name stands there.
  return why.empty() ? folder + ": フォルダーではありません" : why;
}

// A private folder for this run under the temporary folder; "" when none can be made.
std::string PrivateTemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrelframe-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp fills in the XXXXXX in place and makes the folder with mode 0700.
  if (!mkdtemp(name.data())) return {};
  return std::string(name.data()) + "/";
}

}  // namespace

std::string DataHome() {
  // A relative path is invalid there and ignored, as the XDG rules ask.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return x;
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share";
  return {};
}

std::string ExeBaseNameOf(const std::string& programFile) {
  return files::ChangeFileExt(files::ExtractFileName(programFile), "");
}

std::string ChooseDataFolder(const std::string& programFile, const std::string& dataHome, std::string* problem) {
  std::string why = "データの保存先（$XDG_DATA_HOME か $HOME）が決まっていません";
  if (!dataHome.empty()) {
    why = MakeFolders(dataHome, 0700);
    if (why.empty()) {
      const std::string lib = files::IncludeTrailingPathDelimiter(dataHome) + "TARNLIB/";
      const std::string own = lib + ExeBaseNameOf(programFile) + "/";
      // The results are not checked; the DirectoryExists test after them decides.
      files::CreateDir(lib);
      files::CreateDir(own);
      if (files::DirectoryExists(own)) return own;
      why = own + ": 作れません";
    }
  }
  const std::string programFolder = files::ExtractFilePath(programFile);
  // The program folder is used unless its last part is "bin": "/opt/kf/" is used, "/usr/bin/" is
  // not.
  if (files::ExtractFileName(files::ExcludeTrailingPathDelimiter(programFolder)) != "bin") return programFolder;
  const std::string temporary = PrivateTemporaryFolder();
  const std::string cannot = "設定と履歴を置くフォルダーを作れません（" + why + "）。";
  if (temporary.empty()) throw std::runtime_error(cannot + "\n一時フォルダーも作れません。");
  if (problem) *problem = cannot + "\n設定は一時フォルダー「" + temporary + "」に置かれ、次の起動には引き継がれません。";
  return temporary;
}
