// The program's command line: GNU's --help and --version, file:// addresses as handed over by
// the desktop, and what the user is told about an argument that names no picture. No widgets.
#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// --help or --version anywhere before "--": its text written to out and the exit status 0.
// nullopt when neither is given. Needs no display, so it is asked before the window system.
std::optional<int> AnswerInfoOptions(const std::vector<std::string>& args, std::ostream& out);

// The arguments the main window starts with, from those left after the window system took its
// own: a file:// address becomes the file name it names, a "--" ending the options is dropped.
// An option the program does not know is a usage error: Error holds the message for standard
// error (the exit status is then 2).
struct TStartArguments {
  std::vector<std::string> Args;
  std::string Error;
};
TStartArguments ReadStartArguments(const std::vector<std::string>& args);

// Whether arg is the update mechanism's switch ("/D", "/U": its first two characters in any
// case). An existing file is always a picture, also one whose path begins like a switch.
bool StartsWithSwitch(const std::string& arg, const char* sw);

// What the window tells the user about the start argument when it names no file to read: a
// missing file, a folder, an address of another computer. Empty for a file and for the switches
// "/D" and "/U" of the update mechanism.
std::string StartArgumentProblem(const std::string& arg);
