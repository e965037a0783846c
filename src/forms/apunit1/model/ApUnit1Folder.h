// The folder list's contents, window-free: the entries of a picture's folder ("#" + sub-folder,
// "@" + picture, full paths), their order, the entry of a file name, the row after a delete, the
// folder above, and the renames after the shot date.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The list's order: byte by byte with the ASCII letters folded to lower case, every other byte as
// it is, so folders ("#") come before pictures ("@") and the order is the same in every locale.
// Entries equal but for case keep their byte order.
bool EntryLess(const std::string& a, const std::string& b);

// The entries of the folder part of name, sorted: every sub-folder but "." and "..", hidden ones
// included, and the files whose extension is .BMP, .JPG, .JPEG or .GIF in any case. Empty when
// the folder cannot be read. PNG files (.PNG in any case) only when withPng is set.
std::vector<std::string> FolderEntries(const std::string& name, bool withPng = false);

// Row of the entry whose file-name part is that of name, else of the first one equal to it but for
// the case of ASCII letters; -1 when there is none.
int EntryIndexOf(const std::vector<std::string>& entries, const std::string& name);

// The row to select once the entry at row was deleted and the list holds count entries: the same
// row, or the last one when row is at or past it (-1 for an empty list).
int RowAfterDelete(int row, int count);

// The name the up-folder command gives the picture: the file-name part of name in the folder
// above its folder. A name at the root stays there.
std::string UpFolderName(const std::string& name);

// The name a photo would be renamed to after its shot date: the first of its ShotDateNames that is
// its own name or names no existing entry. "" when the text is too short or all are taken.
std::string ShotDateTarget(const std::string& fileName, const std::string& shotDate);

// A photo that kept its name although it has a shot date, and why (RenameToShotDate's reason).
struct TRenameFailure {
  std::string FileName, Reason;
};

// Renames every JPEG of the entries to its EXIF shot date and sets its file time from it, in list
// order; the others and photos without a shot date keep their names silently, photos that found
// no free name or whose folder refused are added to failed. currentFileName follows its file at
// once, so it is right also when an impossible shot date (February 30) stops the run with
// std::runtime_error.
void RenameAllToShotDate(const std::vector<std::string>& entries, std::string& currentFileName,
                         std::vector<TRenameFailure>& failed);

// The message about photos that kept their names: "リネームできなかった写真があります。" and
// each photo's full name with its reason on the next line, at most kRenameFailuresShown of them,
// then "ほか N 件" for the rest.
inline constexpr std::size_t kRenameFailuresShown = 10;
std::string RenameFailuresText(const std::vector<TRenameFailure>& failed);
