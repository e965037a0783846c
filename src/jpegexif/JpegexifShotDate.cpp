// Shot-date services: the date-time of a shot-date text, file times and names after it.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "jpegexif/Jpegexif.h"
#include "platform/Files.h"

namespace {

// The decimal value of up to `width` digits at pos; 0 when there are none.
int DigitsAt(const std::string& s, std::size_t pos, std::size_t width) {
  int v = 0;
  for (std::size_t i = pos; i < s.size() && i < pos + width && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
    v = v * 10 + (s[i] - '0');
  return v;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

bool IsUsableShotDate(const std::string& t) {
  return t.size() == 19 && ((t[4] == ':' && t[7] == ':') || (t[4] == '/' && t[7] == '/'));
}

}  // namespace

TDateTime ShotDateToDateTime(const std::string& text) {
  TDateTime t;
  t.Year = Clamp(DigitsAt(text, 0, 4), 1900, 2100);
  t.Month = Clamp(DigitsAt(text, 5, 2), 1, 12);
  t.Day = Clamp(DigitsAt(text, 8, 2), 1, 31);
  t.Hour = Clamp(DigitsAt(text, 11, 2), 0, 23);
  t.Minute = Clamp(DigitsAt(text, 14, 2), 0, 59);
  t.Second = Clamp(DigitsAt(text, 17, 2), 0, 59);
  if (!t.IsValid()) throw std::runtime_error("'" + text + "' は正しい日付ではありません");
  return t;
}

std::string DateTimeToShotDate(const TDateTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                t.Second);
  return text;
}

void SetFileTimeByShotDate(const std::string& fileName, const std::string& text) {
  if (!IsUsableShotDate(text)) return;
  const TDateTime t = ShotDateToDateTime(text);
  if (t.Year < 1980 || t.Year > 2107) return;
  // Only a file this process may write has its time changed.
  if (!files::FileExists(fileName) || files::IsReadOnly(fileName)) return;
  files::SetFileTime(fileName, t);
}

std::vector<std::string> ShotDateNames(const std::string& fileName, const std::string& text) {
  if (text.size() < 3) return {};
  std::string stem;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)))
      stem += c;
    else if (c == ' ')
      stem += '-';
  }
  const std::string folder = files::ExtractFilePath(fileName);
  const std::string ext = files::LowerCase(files::ExtractFileExt(fileName));
  std::vector<std::string> names;
  for (int i = -1; i < 26; ++i) names.push_back(folder + stem + (i < 0 ? "" : std::string(1, char('a' + i))) + ext);
  return names;
}

std::string RenameToShotDate(const std::string& fileName, const std::string& text, std::string* error) {
  const std::vector<std::string> names = ShotDateNames(fileName, text);
  for (const std::string& name : names) {
    if (name == fileName) return name;  // already so named
    std::string why;
    if (files::RenameFile(fileName, name, &why)) return name;
    // A name that is taken sends the photo on to the next; any other refusal would meet every
    // name alike.
    struct stat st {};
    if (lstat(name.c_str(), &st) != 0) {
      if (error) *error = why;
      return {};
    }
  }
  if (error && !names.empty()) *error = ShotDateNamesTaken(names);
  return {};
}

std::string ShotDateNamesTaken(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  return "撮影日時の名前 " + files::ExtractFileName(names.front()) + " ～ " + files::ExtractFileName(names.back()) +
         " はすべて使われています。";
}
