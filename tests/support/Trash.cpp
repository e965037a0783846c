/*
 * Points HOME and XDG_DATA_HOME at a temporary folder for the object's lifetime and puts back the
 * earlier values afterwards. For each variable it records whether it was set, so the destructor
 * either restores the old value or unsets it. The readers list Trash/files and Trash/info and
 * parse .trashinfo files.
 */
#include "support/Trash.h"

#include <QByteArray>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// Reports whether the variable is set and leaves value untouched when it is not.
bool Keep(const char* name, std::string& value) {
  const char* v = std::getenv(name);
  if (v) value = v;
  return v != nullptr;
}

// An originally unset variable is unset again rather than set to empty.
void Restore(const char* name, bool had, const std::string& value) {
  if (had)
    setenv(name, value.c_str(), 1);
  else
    unsetenv(name);
}

}  // namespace

ScopedTrash::ScopedTrash() {
  hadHome_ = Keep("HOME", oldHome_);
  hadDataHome_ = Keep("XDG_DATA_HOME", oldDataHome_);
  // Both variables point at the same folder, so the Trash under the data home is Path().
  setenv("HOME", home_.Path().c_str(), 1);
  setenv("XDG_DATA_HOME", home_.Path().c_str(), 1);
}

ScopedTrash::~ScopedTrash() {
  Restore("HOME", hadHome_, oldHome_);
  Restore("XDG_DATA_HOME", hadDataHome_, oldDataHome_);
}

std::vector<std::string> ScopedTrash::Files() const {
  return std::filesystem::is_directory(Path() + "/files") ? FileNamesIn(Path() + "/files") : std::vector<std::string>{};
}

std::vector<std::string> ScopedTrash::Infos() const {
  return std::filesystem::is_directory(Path() + "/info") ? FileNamesIn(Path() + "/info") : std::vector<std::string>{};
}

std::string ScopedTrash::OriginalPath(const std::string& name) const {
  std::istringstream info(ReadText(Path() + "/info/" + name + ".trashinfo"));
  // The first line starting with "Path=" wins: "Path=/tmp/a%20b.jpg" yields "/tmp/a b.jpg".
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Path=", 0) == 0)
      return QByteArray::fromPercentEncoding(QByteArray::fromStdString(line.substr(5))).toStdString();
  // An info file with no Path= line yields an empty string.
  return {};
}

void ScopedTrash::Block() const { WriteText(Path(), "no Trash here"); }
