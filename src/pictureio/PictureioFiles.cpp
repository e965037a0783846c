// LoadPicture, SavePicture, SavePictureConfirmed and MoveToBackup.
#include <sys/stat.h>

#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <span>
#include <stdexcept>
#include <vector>

#include "imgtools/Imgtools.h"
#include "pictureio/Pictureio.h"
#include "platform/BmpCodec.h"
#include "platform/Files.h"
#include "platform/GifImage.h"
#include "platform/JpegImage.h"
#include "platform/PictureFile.h"
#include "platform/PngImage.h"
#include "platform/Trash.h"
#include "platform/Ui.h"

namespace {

void SetText(char (&field)[32], const std::string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

// The leading digits of name[pos, pos + width), 0 when the field is empty or starts otherwise.
int Field(const std::string& name, std::size_t pos, std::size_t width) {
  int v = 0;
  for (std::size_t i = pos; i < name.size() && i < pos + width && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
    v = v * 10 + (name[i] - '0');
  return v;
}

// "2008/09/26 11:22:33" for names like 20080926-112233.jpg or 20080926-112233b.jpg.
std::string ShotDateFromName(const std::string& name) {
  const int year = Field(name, 0, 4), month = Field(name, 4, 2), day = Field(name, 6, 2);
  const int hour = Field(name, 9, 2), minute = Field(name, 11, 2), second = Field(name, 13, 2);
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31) return {};
  if (name.size() < 9 || name[8] != '-' || hour > 23 || minute > 59 || second > 59) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%4d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

// The formats the program reads, in the order messages name them.
constexpr struct {
  PictureFormat format;
  const char* name;
} kReadFormats[] = {{PictureFormat::Bmp, "BMP"},
                    {PictureFormat::Jpeg, "JPEG"},
                    {PictureFormat::Gif, "GIF"},
                    {PictureFormat::Png, "PNG"}};

[[noreturn]] void CannotSave(const std::string& why) { throw std::runtime_error("保存できません: " + why); }

}  // namespace

PictureFormat PictureFormatOf(const std::string& fileName) {
  const std::string ext = files::UpperCase(files::ExtractFileExt(fileName));
  if (ext == ".JPG" || ext == ".JPEG") return PictureFormat::Jpeg;
  if (ext == ".GIF") return PictureFormat::Gif;
  if (ext == ".BMP") return PictureFormat::Bmp;
  if (ext == ".PNG") return PictureFormat::Png;
  return PictureFormat::None;
}

std::string PictureFormatName(PictureFormat format) {
  for (const auto& f : kReadFormats)
    if (f.format == format) return f.name;
  return {};
}

std::string ReadableFormatNames() {
  std::string names;
  for (const auto& f : kReadFormats) names += (names.empty() ? "" : "、") + std::string(f.name);
  return names;
}

std::string NoPictureText(const std::string& fileName) {
  const std::string head = fileName + "\nは画像として読み込めません。";
  const PictureFormat format = PictureFormatOf(fileName);
  if (format == PictureFormat::None) return head + "読み込めるのは " + ReadableFormatNames() + " の画像ファイルです。";
  return head + PictureFormatName(format) + " の画像が入っていません。拡張子がファイルの中身と合っているか確かめてください。";
}

std::string FileTimeShotDate(const TDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.Year % 10000, t.Month % 100, t.Day % 100,
                t.Hour % 100, t.Minute % 100, t.Second % 100);
  return text;
}

void LoadPicture(TBitmap& bmp, PictureInfo& info, const std::string& fileName, TBitmap* thumbnail) {
  TPictureFile file(fileName);
  DecodePicture(bmp, info, file, thumbnail);
}

void DecodePicture(TBitmap& bmp, PictureInfo& info, TPictureFile& file, TBitmap* thumbnail, TReducedDecode* reduce) {
  const std::string& fileName = file.Name();
  info = PictureInfo{};
  bmp.SetSize(0, 0);
  bmp.SetPixelFormat(pf32bit);
  // A codec's error names the file, in a sentence of its own before the codec's detail.
  ReadingPicture(fileName, [&] {
    switch (PictureFormatOf(fileName)) {
      case PictureFormat::Jpeg: {
        // A JPEG that cannot be opened gives no picture and no message; a name that is no
        // regular file is refused like any unreadable picture.
        if (!file.Ok() && !file.NotRegular()) break;
        const std::span<const uint8_t> head = file.Head(2);
        if (head.size() == 2 && head[0] == 0xFF && head[1] == 0xD8) {
          const std::vector<uint8_t>& bytes = file.Bytes();
          TJPEGImage jpeg;
          jpeg.LoadFromMemory(bytes.data(), bytes.size());
          PictureInfo exif;
          std::exception_ptr thumbnailError;
          try {
            ReadExifInfo(exif, file, thumbnail);
          } catch (const TPictureReadError&) {
            throw;
          } catch (const std::runtime_error&) {
            thumbnailError = std::current_exception();  // said after the picture is decoded
          }
          // Stored turned or mirrored (a phone's photo): every command works on it upright.
          // Orientations 5 to 8 swap the stored width and height.
          const int orientation = int(exif.Orientation);
          const bool across = orientation >= 5;
          const int reduction = !reduce ? 1
                                : across ? jpeg.ReductionFor(reduce->MinHeight, reduce->MinWidth)
                                         : jpeg.ReductionFor(reduce->MinWidth, reduce->MinHeight);
          jpeg.AssignTo(bmp, pf32bit, reduction);
          OrientUpright(bmp, orientation);
          if (thumbnail) OrientUpright(*thumbnail, orientation);
          if (reduce)
            *reduce = {reduce->MinWidth, reduce->MinHeight, across ? jpeg.Height() : jpeg.Width(),
                       across ? jpeg.Width() : jpeg.Height(), reduction};
          info = exif;
          if (thumbnailError) std::rethrow_exception(thumbnailError);
        }
        break;
      }
      case PictureFormat::Gif: {
        const std::vector<uint8_t>& bytes = file.Bytes();
        TGIFImage gif;
        gif.LoadFromMemory(bytes.data(), bytes.size());
        gif.AssignTo(bmp, pf32bit);
        break;
      }
      case PictureFormat::Bmp: {
        const std::vector<uint8_t>& bytes = file.Bytes();
        DecodeBmp(bytes.data(), bytes.size(), bmp);
        break;
      }
      case PictureFormat::Png: {
        const std::vector<uint8_t>& bytes = file.Bytes();
        TPNGImage png;
        png.LoadFromMemory(bytes.data(), bytes.size());
        png.AssignTo(bmp, pf32bit);
        break;
      }
      case PictureFormat::None:
        break;
    }
  });
  if (info.ShotDate[0] == 0) SetText(info.ShotDate, ShotDateFromName(files::ExtractFileName(fileName)));
  if (info.ShotDate[0] == 0 && file.Ok() && file.Writable())
    SetText(info.ShotDate, FileTimeShotDate(TDateTime::FromTimeT(file.Stat().st_mtim.tv_sec)));
  bmp.SetPixelFormat(pf32bit);
  if (reduce && reduce->Reduction == 1) *reduce = {reduce->MinWidth, reduce->MinHeight, bmp.Width(), bmp.Height(), 1};
}

void SavePicture(const TBitmap& bmp, const PictureInfo& info, const std::string& fileName) {
  std::string error;
  switch (PictureFormatOf(fileName)) {
    case PictureFormat::Jpeg:
      // The encoder reads 24- and 32-bit rows alike, so no 24-bit copy is needed.
      if (!WriteJpegWithExif(bmp, info, fileName, &error)) CannotSave(error);
      return;
    case PictureFormat::Gif: {
      TGIFImage gif;
      gif.Assign(bmp);
      gif.SaveToFile(fileName);
      break;
    }
    case PictureFormat::Png: {
      TPNGImage png;
      png.Assign(bmp);
      png.SaveToFile(fileName);
      break;
    }
    case PictureFormat::Bmp: {
      TBitmap copy;
      copy.Assign(bmp);
      copy.SetPixelFormat(pf24bit);
      const std::vector<uint8_t> bytes = EncodeBmp(copy);
      if (!files::WriteFileAtomic(fileName, bytes.data(), bytes.size(), &error)) CannotSave(error);
      break;
    }
    case PictureFormat::None:
      // Writing nothing and saying nothing would let the user believe the picture was saved.
      CannotSave(fileName + " (BMP, JPEG, GIF, PNG のファイル名にしてください)");
  }
  SetFileTimeByShotDate(fileName, info.ShotDate);
}

void SavePictureConfirmed(const TBitmap& bmp, const PictureInfo& info, const std::string& fileName) {
  if (files::FileExists(fileName)) {
    if (files::IsReadOnly(fileName)) {
      TheUi().Beep();
      TheUi().MessageBox(mtError, mbAbort, "  " + fileName + " は読み出し専用ファイルです．");
      return;
    }
    if (TheUi().MessageBox(mtConfirmation, mbOKCancel, "ﾌｧｲﾙ[ " + fileName + " ]に上書き保存します｡") == mrCancel) return;
  }
  SavePicture(bmp, info, fileName);
}

bool MoveToBackup(const std::string& fileName, std::string* error) {
  if (!files::FileExists(fileName)) return true;  // nothing to back up: keep the older backup
  const std::string ext = files::LowerCase(files::ExtractFileExt(fileName));
  std::string backupExt;
  if (ext.rfind(".b", 0) == 0)
    backupExt = ".b$$";
  else if (ext.rfind(".j", 0) == 0)
    backupExt = ".j$$";
  else if (ext.rfind(".g", 0) == 0)
    backupExt = ".g$$";
  else if (ext.rfind(".p", 0) == 0)
    backupExt = ".p$$";
  const std::string backupName = files::LowerCase(files::ChangeFileExt(files::ExtractFileName(fileName), backupExt));
  const std::string backup = files::ExtractFilePath(fileName) + backupName;
  const auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::string why;
  // Without a backup extension the picture is its own backup name: it goes to the Trash.
  if (backupExt.empty() || backup == fileName) {
    if (!MoveToTrash(fileName, &why)) return fail(files::ExtractFileName(fileName) + " をごみ箱に移せません。\n" + why);
    return true;
  }
  // Another picture's backup (p.jpg's, when p.jpeg is deleted) is kept in the Trash, never
  // overwritten; a folder of that name is no backup and stays.
  struct stat st {};
  if (lstat(backup.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(backupName + " に名前を変えられません。\n" + std::strerror(EISDIR));
    if (!MoveToTrash(backup, &why)) return fail("古いバックアップ " + backupName + " をごみ箱に移せません。\n" + why);
  }
  if (!files::RenameFile(fileName, backup, &why)) return fail(backupName + " に名前を変えられません。\n" + why);
  return true;
}
