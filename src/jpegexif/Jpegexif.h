// PictureInfo and the JPEG EXIF reader and writer with the shot-date services.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Types.h"

class TBitmap;
class TPictureFile;

// The metadata that travels with a picture: a plain value, copied freely (the history keeps one
// per slot). Texts are NUL-terminated, at most 20 characters.
struct PictureInfo {
  uint32_t ExifWidth = 0, ExifHeight = 0;
  char ShotDate[32] = {};
  char Model[32] = {};
  uint32_t ThumbOffsetEntry = 0, ThumbLengthEntry = 0;
};

// --- Reading. Only an APP1 "Exif" segment right after the start-of-image marker counts. ---

// Size L + 4 of the EXIF block that the bytes begin with (FF D8 FF E1, length L not 0, "Exif"),
// or 0 when they do not begin with one. Needs the first 16 bytes of the file.
std::size_t ExifBlockSize(const uint8_t* head, std::size_t n);
// File bytes 0 to L + 3; empty when the file has no such block or cannot be read (a file that is
// no regular file is not waited for: see files::TFileReader).
std::vector<uint8_t> ReadExifBlock(const std::string& fileName);
// TIFF offset of the first IFD entry with this tag, 0 when there is none. Searches IFD0's
// entries with the Exif IFD in place of its pointer entry, then IFD1 and the further IFDs.
// Every read stays inside the block; an IFD met twice or too long a chain ends the search.
uint32_t FindExifEntry(const uint8_t* block, std::size_t size, uint16_t tag);

// Clears the record and fills it from the file's EXIF block. Given a thumbnail bitmap (the
// caller's, used during the call only), the thumbnail entries are looked up too and the
// thumbnail is decoded into it (32-bit; 0 x 0 when the block has none; untouched without a
// block). A thumbnail that is not a JPEG the codec accepts, lies outside the block or claims
// more than a megapixel throws std::runtime_error after the other fields are filled.
void ReadExifInfo(PictureInfo& info, const std::string& fileName, TBitmap* thumbnail = nullptr);
// The same from a picture file already open, reading only its leading block; a file that cannot be
// read throws TPictureReadError.
void ReadExifInfo(PictureInfo& info, TPictureFile& file, TBitmap* thumbnail = nullptr);
// The same for a file's leading bytes held in memory.
void ReadExifInfoFromBytes(PictureInfo& info, const uint8_t* data, std::size_t size, TBitmap* thumbnail = nullptr);

// --- Writing. ---

// The program's own APP1 segment, offsets from its marker; the segment length, the three
// 20-byte texts, width, height and the thumbnail length are filled for each file.
inline constexpr std::size_t kExifHeaderSize = 192;
extern const uint8_t ExifHeaderTemplate[kExifHeaderSize];
// The segment length is 16-bit: N + 190 <= 65535.
inline constexpr std::size_t kMaxExifThumbnailBytes = 65345;

// The Model text written for a record's Model: "*" + model, "*Kestrelframe" for an empty or
// blank model, a model that begins with "*" as it is; at most 19 characters.
std::string ExifModelMark(const char* model);
// The first 19 characters of a shot date with characters 5 and 8 (1-based) made ":".
std::string ExifDateText(const char* shotDate);
// The thumbnail as a JPEG of at most limit bytes: quality 90, lower qualities, then smaller.
std::vector<uint8_t> EncodeExifThumbnail(const TBitmap& thumbnail, std::size_t limit = kMaxExifThumbnailBytes);

// Writes bmp (24- or 32-bit) as a quality-90 JPEG carrying the program's EXIF block with a
// 160 x 120 (or 120 x 160) thumbnail, through a temporary file renamed over fileName when
// complete. False (and the reason in *error) when the file cannot be written; an existing file
// is then untouched, its time included. Once written, sets its time from the shot date, which may throw
// std::runtime_error for an impossible date. An encoder failure throws before any file is touched.
bool WriteJpegWithExif(const TBitmap& bmp, const PictureInfo& info, const std::string& fileName,
                       std::string* error = nullptr);

// --- Shot-date services and the box fit. ---

// YYYY:MM:DD HH:MM:SS (any separators) to a date-time, fields clamped; an impossible
// calendar date (February 30) throws std::runtime_error.
TDateTime ShotDateToDateTime(const std::string& text);
// The shot-date text of a date-time: YYYY:MM:DD HH:MM:SS.
std::string DateTimeToShotDate(const TDateTime& t);
// For a 19-character text with ":" or "/" at characters 5 and 8: sets the file's last-write
// time (even seconds, years 1980 to 2107). A read-only or missing file is left alone.
void SetFileTimeByShotDate(const std::string& fileName, const std::string& text);
// The 27 names a photo may take after its shot date, in the order they are tried: folder + digits
// of the text (blanks as "-") + "" or "a" ... "z" + its lower-case extension. None for a text
// shorter than 3 characters.
std::vector<std::string> ShotDateNames(const std::string& fileName, const std::string& text);
// Renames the file to the first of its ShotDateNames that is free (or is its own name), never
// over an existing file. The new full name, or "" when there was no name (a text too short) or
// the file could not take one: then *error says why, the system's reason when the folder refused
// (read-only), else ShotDateNamesTaken.
std::string RenameToShotDate(const std::string& fileName, const std::string& text, std::string* error = nullptr);
// Why a photo found no free name among names (its ShotDateNames):
// "撮影日時の名前 <first> ～ <last> はすべて使われています。" with the names without folder.
std::string ShotDateNamesTaken(const std::vector<std::string>& names);

// Paints the part of r inside the 32-bit dest silver (192, 192, 192) with the fourth byte 0: the
// background of the thumbnail boxes.
void FillSilver(TBitmap& dest, const TRect& r);
// Draws src centred into the box (x, y, w, h) of dest on silver, aspect kept: box-averaged when
// reducing, repeated pixels when not. dest becomes 32-bit and grows when the box reaches past
// it (its height by y + 1024). src, 24- or 32-bit, is not changed.
void FitPictureInBox(TBitmap& dest, int x, int y, int w, int h, const TBitmap& src);
