// Picture load and save: BMP, JPEG, GIF and PNG files to and from 32-bit bitmaps, the overwrite
// question, and the backup name of a deleted picture.
#pragma once
#include <string>

#include "jpegexif/Jpegexif.h"
#include "platform/Bitmap.h"
#include "platform/PictureFile.h"

// The format an extension names (".BMP", ".JPG", ".JPEG", ".GIF", ".PNG" in any case); none otherwise.
enum class PictureFormat { None, Bmp, Jpeg, Gif, Png };
PictureFormat PictureFormatOf(const std::string& fileName);
// The name a user knows the format by ("JPEG"); "" for none.
std::string PictureFormatName(PictureFormat format);
// Every format the program reads, for messages: "BMP、JPEG、GIF、PNG".
std::string ReadableFormatNames();
// What the user is told about a file that LoadPicture left without a picture, naming the
// formats the program reads when the extension names none of them.
std::string NoPictureText(const std::string& fileName);

// Replaces bmp by the picture (32-bit; 0 x 0 when nothing was decoded) and fills info: EXIF
// fields of a JPEG (with its thumbnail as ReadExifInfo gives it, when a thumbnail bitmap is
// given; a JPEG with an EXIF Orientation of 2 to 8 gives picture and thumbnail turned upright,
// info.Orientation still telling how the file stores them), then the shot date from a name like
// 20080926-112233.jpg, else from the file time of a writable file. A ".jpg" that cannot be opened
// or does not start with FF D8 gives 0 x 0 silently; a file that is no regular file (a FIFO, socket or device), cannot
// be read or that the codec rejects throws TPictureReadError (platform/PictureFile.h):
// "画像ファイル「name」を読み込めません。" and the reason or the codec's detail on the next line. The file is opened
// once.
void LoadPicture(TBitmap& bmp, PictureInfo& info, const std::string& fileName, TBitmap* thumbnail = nullptr);
// A first look for a view: a JPEG is decoded at the largest reduction (1/2, 1/4 or 1/8) that still
// leaves it at least MinWidth × MinHeight; other formats whole. Full{Width,Height} give the
// picture's own size and Reduction the one used (1 when bmp is the full picture).
struct TReducedDecode {
  int MinWidth = 0, MinHeight = 0;
  int FullWidth = 0, FullHeight = 0;
  int Reduction = 1;
};
// The same for a picture file already open: every step works from its bytes and its fstat. With
// reduce, a reduced first look as TReducedDecode says.
void DecodePicture(TBitmap& bmp, PictureInfo& info, TPictureFile& file, TBitmap* thumbnail = nullptr,
                   TReducedDecode* reduce = nullptr);

// Writes bmp in the format its extension names (JPEG with the program's EXIF block, GIF on the
// web palette, PNG as 8-bit RGB at the library's default compression, BMP as 24 bits) through a
// temporary file renamed over the target when complete, then sets the file time from
// info.ShotDate. bmp is not changed. Throws std::runtime_error when nothing could be written (the
// old file is then untouched) or the extension names no format.
void SavePicture(const TBitmap& bmp, const PictureInfo& info, const std::string& fileName);

// SavePicture after refusing a read-only target and asking before overwriting (through TheUi()).
void SavePictureConfirmed(const TBitmap& bmp, const PictureInfo& info, const std::string& fileName);

// Renames the picture to its lower-case name with ".b$$", ".j$$", ".g$$" or ".p$$" (after the first
// letter of its extension); an older backup of that name goes to the desktop's Trash first, and a
// file of another extension goes there itself. True also when the picture is gone already. False,
// with the reason in *error, when a step fails: the picture and the older backup stay then.
bool MoveToBackup(const std::string& fileName, std::string* error = nullptr);

// The shot-date text of a file time, whatever the locale: YYYY/MM/DD HH:MM:SS.
std::string FileTimeShotDate(const TDateTime& t);
