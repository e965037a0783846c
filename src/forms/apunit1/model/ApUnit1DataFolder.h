// Where the program keeps its settings and history files: a folder of its own under the user's
// data home, else the program's folder.
#pragma once
#include <string>

// $XDG_DATA_HOME, else $HOME/.local/share; empty when neither is set.
std::string DataHome();

// The program file's name without folder and extension.
std::string ExeBaseNameOf(const std::string& programFile);

// When dataHome is an existing folder: dataHome/TARNLIB/<base name>/, made when missing (each
// step may fail silently) and taken when it exists afterwards. Otherwise the program's folder.
// Ends with '/'.
std::string ChooseDataFolder(const std::string& programFile, const std::string& dataHome);
