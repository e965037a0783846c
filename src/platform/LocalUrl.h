// The local files that file: addresses name (a file manager's "%u", drops), as the bytes of their
// paths.
#pragma once
#include <optional>
#include <string>

// The local file a file: address names, percent escapes decoded byte by byte ("file:///a%20b",
// "file://localhost/a b"), so a name that is not UTF-8 reaches open() as it is on the disk;
// nullopt for any other address or another host.
std::optional<std::string> LocalFileOfUri(const std::string& uri);
