// The command line: GNU's --help and --version, file:// addresses from the desktop, options the
// program does not know, and what the user is told about a start argument that names no picture.
#include <gtest/gtest.h>

#include <sstream>

#include "forms/apunit1/model/ApUnit1CommandLine.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

// AnswerInfoOptions gives status 0 and writes text for --help and --version wherever they stand
// before --, and gives no status and writes nothing otherwise.
TEST(CommandLine, HelpAndVersionAnswerAndEndTheProgram) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<int> status;
    const char* says;  // in the output, when answered
  } cases[] = {
      {"--version", {"--version"}, 0, "Kestrelframe 2022.09.26\n"},
      {"--help", {"--help"}, 0, "使い方: kestrelframe [オプション] [画像ファイル]\n"},
      {"--help after a picture", {"photo.jpg", "--help"}, 0, "--version"},
      {"the help names the formats read", {"--help"}, 0, "BMP、JPEG、GIF"},
      {"after --, a file of that name", {"--", "--help"}, std::nullopt, ""},
      {"a picture", {"photo.jpg"}, std::nullopt, ""},
      {"the update switch", {"/D"}, std::nullopt, ""},
      {"no arguments", {}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    EXPECT_EQ(AnswerInfoOptions(c.args, out), c.status);
    // For an answer only a piece of the text is looked for; without one the output must stay
    // empty.
    if (c.status) EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    else EXPECT_EQ(out.str(), "");
  }
}

TEST(CommandLine, StartArgumentsTakeAddressesAndRefuseUnknownOptions) {
  TempDir dir;
  const std::string dashed = dir.File("-dash.jpg");
  // The file is written so that it exists when the arguments are read.
  WriteText(dashed, "x");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> start;
    bool error;
  } cases[] = {
      {"an address of the desktop", {"file:///tmp/a%20b.jpg"}, {"/tmp/a b.jpg"}, false},
      {"a plain name", {"/tmp/a.jpg"}, {"/tmp/a.jpg"}, false},
      {"the switches", {"/D"}, {"/D"}, false},
      {"an address of another computer stays as given", {"http://h/a.jpg"}, {"http://h/a.jpg"}, false},
      {"an existing file beginning with a dash", {dashed}, {dashed}, false},
      {"-- ends the options", {"--", "--odd.jpg"}, {"--odd.jpg"}, false},
      {"an unknown option", {"--fullscreen"}, {}, true},
      {"an unknown short option", {"-x"}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TStartArguments r = ReadStartArguments(c.args);
    if (c.error) {
      // The error must name the problem, repeat the option as given and point to --help.
      EXPECT_NE(r.Error.find("不明なオプション"), std::string::npos) << r.Error;
      EXPECT_NE(r.Error.find(c.args[0]), std::string::npos) << r.Error;
      EXPECT_NE(r.Error.find("--help"), std::string::npos) << r.Error;
    } else {
      EXPECT_EQ(r.Error, "");
      EXPECT_EQ(r.Args, c.start);
    }
  }
}

// StartArgumentProblem gives nothing for an existing file or the /D and /u switches, and a message
// for a missing file, a folder or an address of another computer.
TEST(CommandLine, AStartArgumentThatNamesNoPictureIsExplained) {
  TempDir dir;
  const std::string picture = dir.File("a.jpg");
  WriteText(picture, "x");
  struct Case {
    const char* name;
    std::string arg;
    const char* says;  // "" when nothing is to be said
  } cases[] = {
      {"an existing file", picture, ""},
      {"the download switch", "/D", ""},
      {"the updated switch", "/u", ""},
      {"a missing file", dir.File("gone.jpg"), "が見つかりません"},
      {"a folder", dir.Path(), "はフォルダーです"},
      {"an address of another computer", "https://example.org/a.jpg", "このコンピューターにある画像ファイルだけです"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string problem = StartArgumentProblem(c.arg);
    // An empty expected text means the argument must raise no problem.
    if (*c.says == 0) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
      // Each message quotes the argument exactly as given, between 「 and 」.
      EXPECT_NE(problem.find("「" + c.arg + "」"), std::string::npos) << problem;
    }
  }
}
