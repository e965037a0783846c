/*
 * Reads and writes TSettings through one in-memory ini file. ReadSettings takes each key with its
 * default, and WriteSettings sets the same keys in the same sections and then stores the file in
 * one go.
 */
#include "forms/apunit1/model/ApUnit1Settings.h"

#include "forms/unitcut/model/UnitcutSize.h"
#include "platform/IniFile.h"

namespace {
// Section names of the cut and folder settings, shared by reading and writing so that the two keep
// matching.
constexpr const char* kCut = "Kestrelframe.CutR";
constexpr const char* kFolder = "Kestrelframe.Folder";
}

TSettings ReadSettings(const std::string& fileName) {
  const TMemIniFile ini(fileName);
  TSettings s;
  s.Path1 = ini.ReadString("PATH", "PATH1", "");
  s.Name1 = ini.ReadString("PATH", "NAME1", "");
  s.BgColor = TColor(ini.ReadInteger("FORM", "BGCOLOR", 12632256));
  // The numbers are held as the cut-size dialog can show them, so that its OK keeps them.
  s.Cut.SrcRatioW = LimitSizeNumber(ini.ReadInteger(kCut, "S_WIDTH", 0));
  s.Cut.SrcRatioH = LimitSizeNumber(ini.ReadInteger(kCut, "S_HEIGHT", 0));
  s.Cut.DstWidth = LimitSizeNumber(ini.ReadInteger(kCut, "D_WIDTH", 0));
  s.Cut.DstHeight = LimitSizeNumber(ini.ReadInteger(kCut, "D_HEIGHT", 0));
  s.Cut.AskSizeEveryCut = ini.ReadBool(kCut, "D_CHECK", false);
  // Keys FILE0 to FILE9 map to Reopen in order, and a missing key reads as an empty caption.
  for (int i = 0; i < 10; ++i) s.Reopen[i] = ini.ReadString("REOPEN", "FILE" + std::to_string(i), "");
  s.ListPng = ini.ReadBool(kFolder, "LIST_PNG", false);
  return s;
}

void WriteSettings(const std::string& fileName, const TSettings& s) {
  // Loaded from the file as it stands, so sections this code does not touch are written back with
  // it.
  TMemIniFile ini(fileName);
  ini.WriteString("PATH", "PATH1", s.Path1);
  ini.WriteString("PATH", "NAME1", s.Name1);
  // The colour is stored as a plain int and comes back through TColor in ReadSettings.
  ini.WriteInteger("FORM", "BGCOLOR", int(s.BgColor));
  ini.WriteInteger(kCut, "S_WIDTH", s.Cut.SrcRatioW);
  ini.WriteInteger(kCut, "S_HEIGHT", s.Cut.SrcRatioH);
  ini.WriteInteger(kCut, "D_WIDTH", s.Cut.DstWidth);
  ini.WriteInteger(kCut, "D_HEIGHT", s.Cut.DstHeight);
  ini.WriteBool(kCut, "D_CHECK", s.Cut.AskSizeEveryCut);
  for (int i = 0; i < 10; ++i) ini.WriteString("REOPEN", "FILE" + std::to_string(i), s.Reopen[i]);
  ini.WriteBool(kFolder, "LIST_PNG", s.ListPng);
  // The writes above change only the copy in memory; the file itself is written here.
  ini.UpdateFile();
}
