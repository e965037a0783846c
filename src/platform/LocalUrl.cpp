#include "platform/LocalUrl.h"

#include <strings.h>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> LocalFileOfUri(const std::string& uri) {
  if (strncasecmp(uri.c_str(), "file:", 5) != 0) return std::nullopt;
  std::string rest = uri.substr(5);
  // The query and fragment name no part of the file; a '#' or '?' in a file name is escaped.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.rfind("//", 0) == 0) {
    const auto slash = rest.find('/', 2);
    const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    if (!host.empty() && strcasecmp(host.c_str(), "localhost") != 0) return std::nullopt;
    rest = slash == std::string::npos ? std::string() : rest.substr(slash);
  }
  if (rest.empty() || rest[0] != '/') return std::nullopt;
  std::string name;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const int hi = rest[i] == '%' && i + 2 < rest.size() ? HexDigit(rest[i + 1]) : -1;
    const int lo = hi >= 0 ? HexDigit(rest[i + 2]) : -1;
    if (lo >= 0) {
      name += char(hi * 16 + lo);
      i += 2;
    } else {
      name += rest[i];
    }
  }
  // A NUL cannot be part of a file name; such an address names no file.
  if (name.find('\0') != std::string::npos) return std::nullopt;
  return name;
}

