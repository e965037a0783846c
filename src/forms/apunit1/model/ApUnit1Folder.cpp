/*
 * Builds and navigates the folder list. FolderEntries reads one folder, tags each entry "#" or "@"
 * followed by its full path, and sorts them with EntryLess. EntryIndexOf finds the current picture
 * in that list, and RowAfterDelete and UpFolderName pick the next row or name. RenameAllToShotDate
 * walks the same list, renaming JPEG files by their EXIF date, tracking the current name and
 * collecting failures, which RenameFailuresText turns into one message.
 */
#include "forms/apunit1/model/ApUnit1Folder.h"

#include <algorithm>

#include "jpegexif/Jpegexif.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"

namespace {

unsigned char Folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// Position where the file-name part of an entry starts (after its kind character).
std::size_t NameStart(const std::string& entry) {
  const std::size_t slash = entry.rfind('/');
  // Entries hold full paths, so the name starts after the last slash; without one it starts after
  // the kind character, or at 0 in an empty string.
  return slash == std::string::npos ? std::min<std::size_t>(1, entry.size()) : slash + 1;
}

}  // namespace

bool EntryLess(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = Folded(a[i]), y = Folded(b[i]);
    if (x != y) return x < y;
  }
  // A prefix sorts first: "@a/x" comes before "@a/xy".
  if (a.size() != b.size()) return a.size() < b.size();
  // Same length and equal when folded: plain byte order, so "B" comes before "b".
  return a < b;
}

std::vector<std::string> FolderEntries(const std::string& name, bool withPng) {
  const std::string folder = files::ExtractFilePath(name);
  std::vector<std::string> entries;
  for (const files::TFolderEntry& e : files::ListFolder(folder)) {
    if (e.Directory) entries.push_back("#" + folder + e.Name);
    else if (const PictureFormat f = PictureFormatOf(e.Name);
             f != PictureFormat::None && (withPng || f != PictureFormat::Png))
      entries.push_back("@" + folder + e.Name);
  }
  std::sort(entries.begin(), entries.end(), EntryLess);
  return entries;
}

int EntryIndexOf(const std::vector<std::string>& entries, const std::string& name) {
  const std::string want = files::ExtractFileName(name);
  int folded = -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    const std::size_t start = NameStart(e);
    // Checking the length first lets std::equal read the rest without running past the entry.
    if (e.size() - start != want.size()) continue;
    const auto at = e.begin() + std::ptrdiff_t(start);
    if (std::equal(want.begin(), want.end(), at)) return int(i);
    // An exact match still returns at once after a case-only match was seen; only the first
    // case-only match is kept.
    if (folded < 0 && std::equal(want.begin(), want.end(), at, [](char x, char y) { return Folded(x) == Folded(y); }))
      folded = int(i);
  }
  return folded;
}

// Example: with count 5, row 4 or 7 gives 4; with count 0 it gives -1.
int RowAfterDelete(int row, int count) { return row >= count - 1 ? count - 1 : row; }

std::string UpFolderName(const std::string& name) {
  // ExcludeTrailingPathDelimiter keeps "/" whole, so the root's parent is the root.
  const std::string folder = files::ExcludeTrailingPathDelimiter(files::ExtractFilePath(name));
  // For "/a/b/p.jpg": the folder is "/a/b", its path "/a/", and the result "/a/p.jpg".
  return files::ExtractFilePath(folder) + files::ExtractFileName(name);
}

std::string ShotDateTarget(const std::string& fileName, const std::string& shotDate) {
  for (const std::string& name : ShotDateNames(fileName, shotDate))
    if (name == fileName || (!files::FileExists(name) && !files::DirectoryExists(name))) return name;
  return {};
}

void RenameAllToShotDate(const std::vector<std::string>& entries, std::string& currentFileName,
                         std::vector<TRenameFailure>& failed) {
  for (const std::string& entry : entries) {
    // Folder entries and entries too short to hold a path are skipped.
    if (entry.size() < 2 || entry[0] != '@') continue;
    const std::string path = entry.substr(1);
    if (PictureFormatOf(path) != PictureFormat::Jpeg) continue;
    PictureInfo info;
    ReadExifInfo(info, path);
    std::string why;
    const std::string newName = RenameToShotDate(path, info.ShotDate, &why);
    if (!why.empty()) failed.push_back({path, why});
    if (newName.empty()) continue;
    // Updated before SetFileTimeByShotDate runs, so if that throws, the caller already holds the
    // new name.
    if (currentFileName == path) currentFileName = newName;
    SetFileTimeByShotDate(newName, info.ShotDate);
  }
}

std::string RenameFailuresText(const std::vector<TRenameFailure>& failed) {
  std::string text = "リネームできなかった写真があります。";
  const std::size_t shown = std::min(failed.size(), kRenameFailuresShown);
  for (std::size_t i = 0; i < shown; ++i) text += "\n" + failed[i].FileName + "\n　" + failed[i].Reason;
  // Example: 13 failures list 10, then end with "ほか 3 件".
  if (failed.size() > shown) text += "\nほか " + std::to_string(failed.size() - shown) + " 件";
  return text;
}
