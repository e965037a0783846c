#include "forms/apunit1/model/ApUnit1DataFolder.h"

#include <cstdlib>

#include "platform/Files.h"

std::string DataHome() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return x;
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share";
  return {};
}

std::string ExeBaseNameOf(const std::string& programFile) {
  return files::ChangeFileExt(files::ExtractFileName(programFile), "");
}

std::string ChooseDataFolder(const std::string& programFile, const std::string& dataHome) {
  if (!dataHome.empty() && files::DirectoryExists(dataHome)) {
    const std::string lib = files::IncludeTrailingPathDelimiter(dataHome) + "TARNLIB/";
    const std::string own = lib + ExeBaseNameOf(programFile) + "/";
    files::CreateDir(lib);
    files::CreateDir(own);
    if (files::DirectoryExists(own)) return own;
  }
  return files::ExtractFilePath(programFile);
}
