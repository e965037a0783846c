// The local files that file: URLs name (drops, a file manager's "%u"), as the bytes of their paths.
#pragma once
#include <optional>
#include <string>

class QUrl;

// The path of a local file URL, percent escapes turned back into the bytes they stand for, so a
// name that is not UTF-8 reaches open() as it is on the disk; nothing for other URLs.
std::optional<std::string> LocalPathOf(const QUrl& url);
