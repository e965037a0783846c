/*
 * Parses the settings file once in the constructor into sections_, an ordered list of sections,
 * each with ordered key/value pairs. Lookups and writes find sections and keys by a linear scan
 * that ignores ASCII case. UpdateFile turns the whole list back into text and hands it to
 * files::WriteFileAtomic, refusing when the file existed but could not be read.
 */
#include "platform/IniFile.h"

#include <cstdlib>
#include <stdexcept>
#include <strings.h>

#include "platform/Files.h"

namespace {
// Strips spaces, tabs and the \r of CRLF lines from both ends; an all-blank string becomes empty.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}
bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The integer at the start of s as StrToIntDef takes it: the whole text must be a number.
bool ParseInt(const std::string& s, int& out) {
  const std::string t = Trim(s);
  if (t.empty()) return false;
  char* end = nullptr;
  // A leading $ means hex, so "$1F" gives 31; a lone "$" is read as decimal and fails. Text after
  // the digits, as in "12abc", or a value outside 32 bits also fails.
  const long v = t.size() > 1 && t[0] == '$' ? std::strtol(t.c_str() + 1, &end, 16) : std::strtol(t.c_str(), &end, 10);
  if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  out = int(v);
  return true;
}
}  // namespace

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  // 16 << 20 is 16 MiB. When no bytes come back, a missing file simply starts empty settings,
  // while one that exists is marked unreadable.
  const auto bytes = files::ReadFileBytes(fileName_, 16 << 20);
  if (!bytes) {
    unreadable_ = files::FileExists(fileName_);
    return;
  }
  std::string text(bytes->begin(), bytes->end());
  // A UTF-8 byte order mark at the start is dropped so it does not join the first line.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  Section* current = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = Trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    // Blank lines and lines starting with ; are skipped.
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      const std::string name = Trim(line.substr(1, line.size() - 2));
      current = nullptr;
      // A repeated section header, in any case, continues the section first made, so the keys of
      // both merge.
      for (auto& s : sections_)
        if (SameName(s.name, name)) current = &s;
      if (!current) current = &sections_.emplace_back(Section{name, {}});
      continue;
    }
    const auto eq = line.find('=');
    // Lines before the first section header, or without an =, are ignored.
    if (!current || eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    bool seen = false;
    // When a key repeats within a section, the first value wins.
    for (auto& kv : current->keys) seen = seen || SameName(kv.first, key);
    if (!seen) current->keys.emplace_back(key, Trim(line.substr(eq + 1)));
  }
}

const std::string* TMemIniFile::Find(const std::string& section, const std::string& key) const {
  for (const auto& s : sections_) {
    if (!SameName(s.name, section)) continue;
    for (const auto& kv : s.keys)
      if (SameName(kv.first, key)) return &kv.second;
  }
  return nullptr;
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  const std::string* v = Find(section, key);
  return v ? *v : def;
}

// Falls back to def when the key is missing or its value is not a whole number.
int TMemIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  const std::string* v = Find(section, key);
  int out = def;
  if (v && ParseInt(*v, out)) return out;
  return def;
}

// "0" is false and "2" or "$1" is true; text that is no number gives def.
bool TMemIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Section* sec = nullptr;
  for (auto& s : sections_)
    if (SameName(s.name, section)) sec = &s;
  if (!sec) sec = &sections_.emplace_back(Section{section, {}});
  std::string* slot = nullptr;
  for (auto& kv : sec->keys)
    if (SameName(kv.first, key)) slot = &kv.second;
  // A value is one line: line breaks would split it into another key.
  std::string v = value;
  for (char& c : v)
    if (c == '\n' || c == '\r') c = ' ';
  if (slot) *slot = v;
  else sec->keys.emplace_back(key, v);
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TMemIniFile::UpdateFile() const {
  // Writing over a file that could not be read would lose its other keys.
  if (unreadable_) throw std::runtime_error("設定ファイルを読み込めません: " + fileName_);
  std::string text;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    // Sections are separated by a blank line; a section with no keys is written as its header
    // alone.
    if (i) text += "\n";
    text += "[" + sections_[i].name + "]\n";
    for (const auto& kv : sections_[i].keys) text += kv.first + "=" + kv.second + "\n";
  }
  std::string error;
  if (!files::WriteFileAtomic(fileName_, text.data(), text.size(), &error))
    throw std::runtime_error("設定ファイルを書き込めません: " + error);
}
