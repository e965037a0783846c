/*
 * Starts programs without waiting for them, and builds the argument list that runs a program
 * through pkexec, with the display and update variables carried over by env.
 */
#include "platform/Process.h"

#include <QProcess>
#include <QStringList>
#include <cstdlib>

#include "platform/Files.h"

bool StartProgram(const std::string& program, const std::vector<std::string>& args) {
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  // The working folder is the program's own folder, taken from its path.
  return QProcess::startDetached(QString::fromStdString(program), list,
                                 QString::fromStdString(files::ExtractFilePath(program)));
}

std::vector<std::string> ElevatedCommandLine(const std::string& program, const std::vector<std::string>& args) {
  // pkexec starts env, which sets each NAME=value that follows and then runs the program with its
  // arguments.
  std::vector<std::string> line{"pkexec", "env"};
  for (const char* name : {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM",
                           "KESTRELFRAME_UPDATE_URL"}) {
    const char* value = std::getenv(name);
    // A variable that is unset or empty is left out rather than passed as empty.
    if (value && *value) line.push_back(std::string(name) + "=" + value);
  }
  line.push_back(program);
  line.insert(line.end(), args.begin(), args.end());
  return line;
}
