/*
 * Builds the message for a picture fault: one fixed Japanese sentence per kind with the format
 * name inserted, then an optional bracketed detail line.
 */
#include "platform/PictureFault.h"

std::string PictureFaultText(TPictureFault fault, const std::string& format, const std::string& detail) {
  std::string text;
  switch (fault) {
    case TPictureFault::Broken:
      text = format + " のデータが壊れているか、途中で切れています。元のファイルをもう一度コピーするか、" +
             "ほかのプログラムで開けるか確かめてください。";
      break;
    case TPictureFault::Unsupported:
      // For JPEG the advice names only JPEG; other formats are told to save as that format or as
      // JPEG.
      text = "この種類の " + format + " には対応していません。ほかのプログラムで開いて、通常の " + format +
             (format == "JPEG" ? "" : " か JPEG") + " で保存し直してください。";
      break;
    case TPictureFault::OtherFormat:
      text = format + " ファイルではありません。拡張子がファイルの中身と合っているか確かめてください。";
      break;
    case TPictureFault::TooBig:
      text = "画像が大きすぎます。ほかのプログラムで縮小してから開いてください。";
      break;
    case TPictureFault::Memory:
      text = "メモリーが足りません。ほかのプログラムを閉じてから、もう一度開いてください。";
      break;
  }
  if (!detail.empty()) text += "\n（" + detail + "）";
  return text;
}
