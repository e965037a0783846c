// A private desktop Trash for a test: HOME and XDG_DATA_HOME point at a fresh folder while the
// object lives. The folder shares the file system of the test's temporary folders, so a file
// trashed from them goes to <folder>/Trash (files/ and info/), as one from ~/Pictures goes to
// ~/.local/share/Trash.
#pragma once
#include <string>
#include <vector>

#include "support/TestFiles.h"

class ScopedTrash {
 public:
  ScopedTrash();
  ~ScopedTrash();  // HOME and XDG_DATA_HOME as they were
  ScopedTrash(const ScopedTrash&) = delete;
  ScopedTrash& operator=(const ScopedTrash&) = delete;

  std::string Path() const { return home_.File("Trash"); }
  // The names in Trash/files and in Trash/info, sorted; empty when the folder does not exist.
  std::vector<std::string> Files() const;
  std::vector<std::string> Infos() const;
  // The Path= entry of <name>.trashinfo, percent-decoded: where the trashed file came from.
  std::string OriginalPath(const std::string& name) const;
  // Makes the Trash impossible to create: a plain file stands where its folder would.
  void Block() const;

 private:
  TempDir home_;
  std::string oldHome_, oldDataHome_;
  bool hadHome_ = false, hadDataHome_ = false;
};
