// The settings file of the main window: every key, its default, and the order written.
#pragma once
#include <array>
#include <string>

#include "platform/Types.h"

// The cut's ratio and output size, as the main window keeps them and the file stores them:
// each 0 ... 999999, the numbers the cut-size dialog's boxes hold.
struct TCutSettings {
  int SrcRatioW = 0, SrcRatioH = 0;  // ratio of the frame, in force when both are nonzero
  int DstWidth = 0, DstHeight = 0;   // output size; 0 = not given, both 0 = no scaling
  bool AskSizeEveryCut = false;      // ask for the output size before every cut
};

struct TSettings {
  std::string Path1;  // CurrentFolder
  std::string Name1;  // CurrentFileName
  TColor BgColor = 0xC0C0C0;
  TCutSettings Cut;
  std::array<std::string, 10> Reopen;  // captions of the reopen items
  bool ListPng = false;                // the folder list shows PNG files too
};

// Defaults for a missing file or key; the cut's numbers limited as the dialog limits them.
TSettings ReadSettings(const std::string& fileName);
// Writes the file once, whole, keeping keys of other sections that it already holds; throws
// std::runtime_error when it cannot be written, and the old file is then untouched.
void WriteSettings(const std::string& fileName, const TSettings& s);
