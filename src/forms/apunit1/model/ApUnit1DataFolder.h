// Where the program keeps its settings and history files: a folder of its own under the user's
// data home, made when a new account has none yet.
#pragma once
#include <string>

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty when neither is set.
std::string DataHome();

// The program file's name without folder and extension.
std::string ExeBaseNameOf(const std::string& programFile);

// dataHome/TARNLIB/<base name>/, made when missing: the data home itself with its missing
// parents readable by the user only (0700, as the XDG rules ask of a data home), the two folders
// below it as any other. When dataHome is empty or cannot be made, the program's folder, unless
// the program is installed in a bin folder (/usr/bin, ~/.local/bin), where other programs live
// and no history file may go: then a fresh 0700 folder of its own under $TMPDIR (or /tmp), and
// *problem (when given) says why the settings will not be kept; throws std::runtime_error when
// not even that can be made. Ends with '/'.
std::string ChooseDataFolder(const std::string& programFile, const std::string& dataHome,
                             std::string* problem = nullptr);
