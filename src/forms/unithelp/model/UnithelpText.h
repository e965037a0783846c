// Where the help window finds "Help.txt" and how it reads it.
#pragma once
#include <optional>
#include <string>

// "Help.txt" beside the program, else in <prefix>/share/kestrelframe/ of a program installed as
// <prefix>/bin/<name>; empty when neither exists.
std::string HelpFileName(const std::string& programFile);

// The text of the file as UTF-8 with its lines ended by "\n": the file is read as UTF-8 (a byte
// order mark is dropped) or, when it is no valid UTF-8, as Shift-JIS. nullopt when it cannot be
// read, with the reason in *error (a FIFO or device named Help.txt is refused, not waited for).
std::optional<std::string> ReadHelpText(const std::string& fileName, std::string* error = nullptr);
// What the help window shows instead of a guide that cannot be read.
std::string HelpReadError(const std::string& fileName, const std::string& reason);
