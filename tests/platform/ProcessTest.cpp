// Starting programs: the updater in its own folder, and the raised start through pkexec.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Files.h"
#include "platform/Process.h"
#include "support/TestFiles.h"

TEST(Process, StartProgramRunsItInItsFolderWithoutWaiting) {
  TempDir dir;
  const std::string program = dir.File("Kestrelframe_Update");
  // The script sleeps a second before writing, so returning in under 900 ms shows StartProgram did
  // not wait; pwd records the folder it ran in, and echo records the arguments.
  WriteText(program, "#!/bin/sh\nsleep 1\npwd > started\necho \"$@\" >> started\n");
  chmod(program.c_str(), 0755);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(StartProgram(program, {"/U", "a b"}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  const std::string expected = dir.Path() + "\n/U a b\n";
  std::string seen;
  // Polls every 50 ms for up to 5 s until the script's output matches.
  for (int i = 0; i < 100 && seen != expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (files::FileExists(dir.File("started"))) seen = ReadText(dir.File("started"));
  }
  EXPECT_EQ(seen, expected);

  WriteText(dir.File("plain"), "not a program");
  // A file never made executable and a missing file both make StartProgram return false.
  EXPECT_FALSE(StartProgram(dir.File("plain")));
  EXPECT_FALSE(StartProgram(dir.File("missing")));
}

TEST(Process, TheRaisedCommandKeepsTheDisplayAndTheUpdateAddress) {
  setenv("DISPLAY", ":7", 1);
  setenv("XAUTHORITY", "/home/u/.Xauthority", 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("KESTRELFRAME_UPDATE_URL", "http://127.0.0.1:9/u/", 1);
  setenv("KESTRELFRAME_UPDATE_KEY", "RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3", 1);
  const auto line = ElevatedCommandLine("/opt/kf/bin/kestrelframe", {"/Download"});
  // The two variables are removed right after the command is built, so later tests do not see
  // them.
  unsetenv("KESTRELFRAME_UPDATE_URL");
  unsetenv("KESTRELFRAME_UPDATE_KEY");
  ASSERT_GE(line.size(), 6u);
  EXPECT_EQ(line[0], "pkexec");
  EXPECT_EQ(line[1], "env");
  EXPECT_EQ(line[2], "DISPLAY=:7");
  EXPECT_EQ(line[3], "XAUTHORITY=/home/u/.Xauthority");
  // The update address is third from the end, just before the program and its argument.
  EXPECT_EQ(line[line.size() - 3], "KESTRELFRAME_UPDATE_URL=http://127.0.0.1:9/u/");
  EXPECT_EQ(line[line.size() - 2], "/opt/kf/bin/kestrelframe");
  EXPECT_EQ(line.back(), "/Download");
  // rfind with position 0 only matches at the start, so this checks that no part begins with the
  // name.
  for (const auto& part : line) EXPECT_NE(part.rfind("WAYLAND_DISPLAY", 0), 0u);
  // The copy with raised rights trusts only the key it was built with, whatever the user's setting.
  for (const auto& part : line) EXPECT_NE(part.rfind("KESTRELFRAME_UPDATE_KEY", 0), 0u);
}
