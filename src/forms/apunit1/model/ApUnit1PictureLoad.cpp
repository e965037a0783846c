#include "forms/apunit1/model/ApUnit1PictureLoad.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "forms/apunit1/model/ApUnit1ViewMath.h"
#include "pictureio/Pictureio.h"
#include "platform/Canvas.h"
#include "platform/Files.h"
#include "platform/PictureFault.h"

namespace {

// A test holds the full decodes back while the file this names exists, to see the first look.
// Read on the window's thread: the environment is no thing to read beside a test changing it.
std::string HoldFile() {
  const char* hold = std::getenv("KESTREL_HOLD_FULL_DECODE");
  return hold ? hold : "";
}

void WaitWhileHeld(const std::string& hold) {
  while (!hold.empty() && files::FileExists(hold)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The picture's place in the view drawn from it, as the view draws it (at device pixels), when
// that place is smaller than the picture.
void DrawViewLook(TAheadPicture& p, const TViewBox& view) {
  const TBitmap& full = p.Picture.Bitmap;
  if (view.Width <= 0 || view.Height <= 0) return;
  const TRect v = FitViewRect(full.Width(), full.Height(), view.Width, view.Height);
  const int w = int(std::ceil(v.Width() * view.PixelRatio)), h = int(std::ceil(v.Height() * view.PixelRatio));
  if (w <= 0 || h <= 0 || w >= full.Width() || h >= full.Height()) return;
  p.Look.SetPixelFormat(pf32bit);
  p.Look.SetSize(w, h);
  p.Look.Canvas().StretchDraw({0, 0, w, h}, full);
}

// Decodes behind the window give way to it when the processors are busy.
void BehindTheWindow() { setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 5); }

}  // namespace

TFileIdentity TFileIdentity::Of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

std::optional<TFileIdentity> TFileIdentity::Now(const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return std::nullopt;
  return Of(st);
}

bool TFileIdentity::operator==(const TFileIdentity& o) const {
  return Device == o.Device && Inode == o.Inode && Size == o.Size && Modified.tv_sec == o.Modified.tv_sec &&
         Modified.tv_nsec == o.Modified.tv_nsec;
}

TPictureLoad::TPictureLoad(const std::string& fileName, int viewW, int viewH, std::function<void()> fullIn)
    : name_(fileName), done_(std::make_shared<std::atomic<bool>>(false)) {
  auto file = std::make_shared<TPictureFile>(fileName);
  // The first look is on the screen for a moment, drawn at up to twice its size: a reduction
  // that leaves half the view's pixels each way decodes in a fraction of the time.
  TReducedDecode reduce{.MinWidth = std::max((viewW + 1) / 2, 1), .MinHeight = std::max((viewH + 1) / 2, 1)};
  DecodePicture(look_, info_, *file, nullptr, &reduce);
  width_ = reduce.FullWidth;
  height_ = reduce.FullHeight;
  if (look_.Empty() || reduce.Reduction == 1) {
    full_.Bitmap.Swap(look_);
    full_.Info = info_;
    done_->store(true);
    return;
  }
  file_ = std::move(file);
  fullIn_ = std::move(fullIn);
}

void TPictureLoad::Begin() {
  if (!file_) return;
  // The thread decodes from the bytes read already, through the same loader as the first look.
  worker_ = std::thread([this, file = std::exchange(file_, nullptr), fullIn = std::move(fullIn_), hold = HoldFile()] {
    BehindTheWindow();
    try {
      WaitWhileHeld(hold);
      DecodePicture(full_.Bitmap, full_.Info, *file);
    } catch (const std::bad_alloc&) {
      // The first look fitted, the full picture does not: said as a picture that cannot be read.
      failure_ = std::make_exception_ptr(TPictureReadError(name_, PictureFaultText(TPictureFault::Memory, "JPEG", "")));
    } catch (...) {
      failure_ = std::current_exception();
    }
    done_->store(true);
    if (fullIn) fullIn();
  });
}

TPictureLoad::TPictureLoad(const std::string& fileName, TLoadedPicture picture, TBitmap look)
    : name_(fileName),
      look_(std::move(look)),
      info_(picture.Info),
      width_(picture.Bitmap.Width()),
      height_(picture.Bitmap.Height()),
      full_(std::move(picture)),
      done_(std::make_shared<std::atomic<bool>>(true)) {}

TPictureLoad::~TPictureLoad() {
  if (worker_.joinable()) worker_.join();
}

TLoadedPicture TPictureLoad::Settle() {
  Begin();
  if (worker_.joinable()) worker_.join();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return std::move(full_);
}

struct TReadAhead::Job {
  std::string Name;
  std::atomic<bool> Dropped{false};
  std::atomic<bool> Done{false};
  TViewBox View;
  std::optional<TAheadPicture> Picture;
  std::optional<TFileIdentity> Identity;  // the file the decode read
};

TReadAhead::TReadAhead() : oneAtATime_(std::make_shared<std::mutex>()) {}

TReadAhead::~TReadAhead() {
  for (auto& [job, thread] : threads_) thread.join();
}

void TReadAhead::Start(const std::string& fileName, std::function<void()> before, TViewBox view) {
  Drop();
  if (fileName.empty() || files::BeingWritten(fileName)) return;
  job_ = std::make_shared<Job>();
  job_->Name = fileName;
  job_->View = view;
  threads_.emplace_back(job_, std::thread([job = job_, busy = oneAtATime_, before = std::move(before)] {
                          BehindTheWindow();
                          const std::lock_guard lock(*busy);
                          // A job dropped while it waited for the one before is not begun.
                          if (before && !job->Dropped.load()) before();
                          if (!job->Dropped.load()) {
                            try {
                              TPictureFile file(job->Name);
                              TAheadPicture p;
                              DecodePicture(p.Picture.Bitmap, p.Picture.Info, file);
                              if (file.Ok() && !p.Picture.Bitmap.Empty()) {
                                job->Identity = TFileIdentity::Of(file.Stat());
                                DrawViewLook(p, job->View);
                                job->Picture = std::move(p);
                              }
                            } catch (...) {
                              // Decoded anew when asked for, which tells the user why it fails.
                            }
                          }
                          if (job->Dropped.load()) job->Picture.reset();
                          job->Done.store(true);
                        }));
}

void TReadAhead::Drop() {
  if (job_) job_->Dropped.store(true);
  job_.reset();
  ReapFinished();
}

const std::string& TReadAhead::FileName() const {
  static const std::string none;
  return job_ ? job_->Name : none;
}

bool TReadAhead::Ready() const { return job_ && job_->Done.load(); }

std::optional<TAheadPicture> TReadAhead::Take(const std::string& fileName) {
  if (!job_ || job_->Name != fileName) return std::nullopt;
  const std::shared_ptr<Job> job = std::exchange(job_, nullptr);
  for (auto it = threads_.begin(); it != threads_.end(); ++it)
    if (it->first == job) {
      it->second.join();
      threads_.erase(it);
      break;
    }
  if (!job->Picture || files::BeingWritten(fileName) || TFileIdentity::Now(fileName) != job->Identity)
    return std::nullopt;
  return std::move(job->Picture);
}

void TReadAhead::ReapFinished() {
  for (auto it = threads_.begin(); it != threads_.end();) {
    if (it->first->Done.load()) {
      it->second.join();
      it = threads_.erase(it);
    } else {
      ++it;
    }
  }
}
