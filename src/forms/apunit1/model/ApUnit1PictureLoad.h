// TPictureLoad: a picture shown at once from a reduced first look while its full picture is decoded
// on a thread of its own; TReadAhead: the next picture of the folder list decoded before it is asked
// for. Neither has a window: the main window shows the first look and takes the full picture.
#pragma once
#include <sys/stat.h>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "forms/apunit1/model/ApUnit1WorkPicture.h"

class TPictureFile;

// The file of a decode, as its descriptor saw it: a file replaced or changed since differs.
struct TFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};
  static TFileIdentity Of(const struct stat& st);
  // The file under name now; nullopt when there is none.
  static std::optional<TFileIdentity> Now(const std::string& name);
  bool operator==(const TFileIdentity& o) const;
};

class TPictureLoad {
 public:
  // Opens fileName once and decodes its first look for a view of viewW × viewH device pixels: a
  // JPEG at the largest reduction that fills the view drawn at up to twice its size, anything
  // else whole.
  // Throws TPictureReadError as LoadPicture does. When the look is reduced, Begin decodes the full
  // picture on a thread of its own and fullIn is called on that thread when it has ended.
  TPictureLoad(const std::string& fileName, int viewW, int viewH, std::function<void()> fullIn = {});
  // A picture decoded already (read ahead): full at once, its first look the one made for the
  // view, if any.
  TPictureLoad(const std::string& fileName, TLoadedPicture picture, TBitmap look = {});
  ~TPictureLoad();  // waits for the decode's thread
  TPictureLoad(const TPictureLoad&) = delete;
  TPictureLoad& operator=(const TPictureLoad&) = delete;

  const std::string& FileName() const { return name_; }
  bool Empty() const { return Look().Empty(); }                             // the file holds no picture
  const TBitmap& Look() const { return Reduced() ? look_ : full_.Bitmap; }  // reduced or whole; until Settle
  int Width() const { return width_; }                                      // the full picture's size
  int Height() const { return height_; }
  const PictureInfo& Info() const { return info_; }
  bool Reduced() const { return !look_.Empty(); }
  // What fullIn is to be from now on; before Begin (a first look made on another thread).
  void SetFullIn(std::function<void()> fullIn) { fullIn_ = std::move(fullIn); }
  // Starts the full decode (once the first look is painted, so the two do not share the processor).
  void Begin();
  // The full decode has ended: Settle returns without waiting.
  bool Full() const { return done_->load(); }
  // Waits for the full decode (begun now if it was not) and hands over the full picture; once. Rethrows the full
  // decode's failure (a TPictureReadError, e.g. a file cut short that its first look survived).
  TLoadedPicture Settle();

 private:
  std::string name_;
  TBitmap look_;
  PictureInfo info_;
  int width_ = 0, height_ = 0;
  TLoadedPicture full_;
  std::exception_ptr failure_;
  std::shared_ptr<TPictureFile> file_;  // until Begin
  std::function<void()> fullIn_;
  std::shared_ptr<std::atomic<bool>> done_;
  std::thread worker_;
};

// The view a picture is shown in: its box in logical pixels, and device pixels to one of those.
struct TViewBox {
  int Width = 0, Height = 0;
  double PixelRatio = 1;
};

// A picture read ahead, and when it is larger than its place in the view, that place's pixels
// drawn from it (what the view shows of it), so that showing it needs no pass over the picture.
struct TAheadPicture {
  TLoadedPicture Picture;
  TBitmap Look;
};

// At most one picture read ahead, decoded at full size on a thread of its own.
class TReadAhead {
 public:
  TReadAhead();
  ~TReadAhead();  // waits for the decodes under way
  TReadAhead(const TReadAhead&) = delete;
  TReadAhead& operator=(const TReadAhead&) = delete;

  // Drops the picture read ahead and starts decoding fileName; nothing for a file this program is
  // writing (files::BeingWritten). Decodes run one after another, never two at once; each first
  // runs before on its thread (e.g. to wait until other copies of pictures are gone). With a
  // view, its look for that view is drawn too.
  void Start(const std::string& fileName, std::function<void()> before = {}, TViewBox view = {});
  // Forgets the picture read ahead (a decode under way ends on its own and is thrown away).
  void Drop();
  // The file being read ahead, or read; empty when none.
  const std::string& FileName() const;
  bool Ready() const;  // its decode has ended
  // fileName's picture when it is the one read ahead (waiting for its decode to end), decoded
  // without failure and its file is still the one decoded and not being written; the read-ahead
  // is then empty. nullopt otherwise: the file is to be decoded anew.
  std::optional<TAheadPicture> Take(const std::string& fileName);

 private:
  struct Job;
  void ReapFinished();
  std::shared_ptr<std::mutex> oneAtATime_;  // held by a decode while it runs
  std::shared_ptr<Job> job_;
  std::vector<std::pair<std::shared_ptr<Job>, std::thread>> threads_;
};
