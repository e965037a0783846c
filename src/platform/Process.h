// Starting other programs: a program of our own (the downloaded updater) and the command line
// that starts one with raised rights.
#pragma once
#include <string>
#include <vector>

// Starts program with args in its own folder and does not wait; false when it cannot be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& args = {});

// pkexec runs program as administrator; it clears the environment, so the display and the
// update address the program needs are handed over through env.
std::vector<std::string> ElevatedCommandLine(const std::string& program, const std::vector<std::string>& args);
