/*
 * Completes a name typed in a save dialog. The typed name's own extension wins; after it comes the
 * first pattern of the filter chosen in d, and last d.DefaultExt.
 */
#include "platform/SaveDialogName.h"

#include <vector>

#include "platform/Files.h"

namespace {
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // Empty parts are kept: "a||b" gives "a", "", "b", and an empty string gives one empty part.
  for (std::size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + 1) parts.push_back(s.substr(from, at - from));
  parts.push_back(s.substr(from));
  return parts;
}

// "jpg" of "*.jpg;*.jpeg"; empty for "*.*", "*" or a pattern with more wildcards.
std::string FilterExtension(const TFileDialog& d) {
  const std::vector<std::string> parts = Split(d.Filter, '|');
  // Filter alternates descriptions and patterns, so FilterIndex 2 picks parts[3]. A FilterIndex
  // below 1 wraps around here, but the next line returns before the value is used.
  const std::size_t patterns = std::size_t(d.FilterIndex) * 2 - 1;
  if (d.FilterIndex < 1 || patterns >= parts.size()) return {};
  const std::string first = Split(parts[patterns], ';')[0];
  if (first.rfind("*.", 0) != 0) return {};
  const std::string ext = first.substr(2);
  if (ext.empty() || ext.find_first_of("*?.") != std::string::npos) return {};
  return ext;
}
}  // namespace

std::string SaveDialogName(const TFileDialog& d, const std::string& typed) {
  // A name ending in '/' is a folder, so it is returned unchanged.
  if (typed.empty() || !files::ExtractFileExt(typed).empty() || typed.back() == '/') return typed;
  std::string ext = FilterExtension(d);
  if (ext.empty()) ext = d.DefaultExt;
  // The extension is upper-cased: "photo" with the filter "*.jpg" gives "photo.JPG".
  return ext.empty() ? typed : typed + "." + files::UpperCase(ext);
}
