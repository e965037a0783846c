// TMemIniFile: a settings file of [sections] and key=value lines, UTF-8, held in memory.
// It is read once when the object is made; writes change the copy, and UpdateFile writes the whole
// file back at once through a temporary file, so the file on disk is always complete.
// Sections and keys keep the order they were first written in.
#pragma once
#include <string>
#include <utility>
#include <vector>

class TMemIniFile {
 public:
  explicit TMemIniFile(std::string fileName);  // reads the file when it exists

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;  // any nonzero integer is true

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);  // "1" or "0"

  // Writes the file; throws std::runtime_error when it cannot be written (the old file is then
  // untouched) or when it existed but could not be read (writing would lose its other keys).
  void UpdateFile() const;

  const std::string& FileName() const { return fileName_; }

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  const std::string* Find(const std::string& section, const std::string& key) const;

  std::string fileName_;
  bool unreadable_ = false;  // it exists but could not be read
  std::vector<Section> sections_;
};
