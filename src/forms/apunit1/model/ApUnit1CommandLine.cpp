#include "forms/apunit1/model/ApUnit1CommandLine.h"

#include <strings.h>

#include <ostream>

#include "forms/apunit1/model/ApUnit1Version.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"
#include "platform/LocalUrl.h"

namespace {

// "scheme://…": an address rather than a file name.
bool IsAddress(const std::string& arg) {
  const auto colon = arg.find("://");
  // A colon at position 0 means no scheme, so "://x" is no address.
  if (colon == std::string::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = arg[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return false;
  }
  return true;
}


void WriteHelp(std::ostream& out) {
  out << "使い方: kestrelframe [オプション] [画像ファイル]\n"
         "写真や画面コピーを切り取り、拡大・縮小し、加工します。\n"
         "画像ファイル（"
      << ReadableFormatNames()
      << "）の名前か file:// で始まるアドレスを一つ渡すと、その画像を開きます。\n"
         "渡さなければ前回終了時の画像を開きます（起動時に Ctrl キーを押していると開きません）。\n"
         "\n"
         "  --help      この説明を表示して終了します\n"
         "  --version   版を表示して終了します\n"
         "  /D          更新プログラムをダウンロードして起動します（更新の仕組みが使います）\n"
         "  /U          更新が終わったことを知らせます（更新の仕組みが使います）\n";
}

void WriteVersion(std::ostream& out) {
  out << "Kestrelframe " << VersionTextFrom(kVersionHistory)
      << "\n"
         "Copyright (c) 2015-2022 The Kestrelframe authors\n"
         "MIT License <https://opensource.org/licenses/MIT>\n";
}

}  // namespace

std::optional<int> AnswerInfoOptions(const std::vector<std::string>& args, std::ostream& out) {
  for (const std::string& a : args) {
    // Arguments after "--" are names, so "-- --help" opens a file called --help instead of
    // printing help.
    if (a == "--") break;
    if (a == "--help") {
      WriteHelp(out);
      return 0;
    }
    if (a == "--version") {
      WriteVersion(out);
      return 0;
    }
  }
  return std::nullopt;
}

TStartArguments ReadStartArguments(const std::vector<std::string>& args) {
  TStartArguments r;
  bool options = true;
  for (const std::string& a : args) {
    if (options && a == "--") {
      options = false;
      continue;
    }
    // A lone "-" passes (size 1), and an existing file named like "-x" is opened rather than
    // refused.
    if (options && a.size() > 1 && a[0] == '-' && !files::FileExists(a)) {
      r.Error = "kestrelframe: 不明なオプションです: " + a +
                "\n"
                "詳しくは 'kestrelframe --help' を実行してください。\n";
      return r;
    }
    // LocalFileOfUri is asked only for names that are not existing files; when it yields nothing,
    // the argument is kept as typed.
    const std::optional<std::string> local = files::FileExists(a) ? std::nullopt : LocalFileOfUri(a);
    r.Args.push_back(local ? *local : a);
  }
  return r;
}

bool StartsWithSwitch(const std::string& arg, const char* sw) {
  // Only two characters are compared, ignoring case, so "/down" and "/d" both match "/D".
  return arg.size() >= 2 && strncasecmp(arg.c_str(), sw, 2) == 0 && !files::FileExists(arg);
}

std::string StartArgumentProblem(const std::string& arg) {
  if (arg.empty() || files::FileExists(arg) || StartsWithSwitch(arg, "/D") || StartsWithSwitch(arg, "/U"))
    return {};
  if (files::DirectoryExists(arg))
    return "「" + arg + "」はフォルダーです。開く画像ファイル（" + ReadableFormatNames() + "）を指定してください。";
  if (IsAddress(arg))
    return "「" + arg + "」は開けません。開けるのは、このコンピューターにある画像ファイルだけです。";
  return "画像ファイル「" + arg + "」が見つかりません。名前と場所を確かめてください。";
}
