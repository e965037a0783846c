// TCanvas: exact pixel loops on memory surfaces (lines, fills, copies), QPainter for the rest.
#include "platform/Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>

#include "platform/Bitmap.h"
#include "platform/CanvasTarget.h"

namespace {

QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Only the two formats that TBitmap wraps are used; anything other than BGR888 counts as 4 bytes.
int BytesPerPixel(const QImage& img) { return img.format() == QImage::Format_BGR888 ? 3 : 4; }

// Font for a positive cell height: the largest pixel size whose QFontMetrics::height() fits the
// cell. Faces are scaled in whole pixels, so some heights (24 and 96 with the IPA faces) are
// skipped; their text is one pixel smaller and the cell keeps the height asked for.
QFont MakeFont(const TFont& f) {
  QFont font(QString::fromStdString(f.Name));
  font.setBold(f.Bold);
  font.setStyleStrategy(QFont::PreferDefault);
  // A negative height is taken as a pixel size and used directly, with no search.
  if (f.Height < 0) {
    font.setPixelSize(-f.Height);
    return font;
  }
  // The search below measures fonts, so its result is kept per name, boldness and height for later
  // calls.
  static std::map<std::tuple<std::string, bool, int>, int> cache;
  const auto key = std::make_tuple(f.Name, f.Bold, f.Height);
  auto it = cache.find(key);
  if (it == cache.end()) {
    // If no size fits, the asked height itself is used; a height of 0 gives pixel size 1.
    int best = std::max(f.Height, 1);
    // Scans upward and keeps the last size that fits, stopping at the first that reaches the cell.
    // Example: for a cell of 24, if px 20 measures 23 and px 21 measures 25, the result is 20 and
    // the scan stops at 21.
    for (int px = std::max(1, f.Height * 2 / 3); px <= f.Height + 2; ++px) {
      font.setPixelSize(px);
      const int h = QFontMetrics(font).height();
      if (h <= f.Height) best = px;
      if (h >= f.Height) break;
    }
    it = cache.emplace(key, best).first;
  }
  font.setPixelSize(it->second);
  return font;
}

// The faces that stand in for the two names the system uses, tried in this order.
constexpr struct {
  const char* name;
  const char* faces[4];
} kFontSubstitutes[] = {
    {"ＭＳ ゴシック", {"IPAGothic", "Noto Sans Mono CJK JP", "VL Gothic", "DejaVu Sans Mono"}},
    {"ＭＳ Ｐゴシック", {"IPAPGothic", "Noto Sans CJK JP", "VL PGothic", "DejaVu Sans"}},
};

// A positive height names the cell; otherwise the font's own line height is used.
int CellHeight(const TFont& f, const QFontMetrics& fm) { return f.Height > 0 ? f.Height : fm.height(); }

// Out-of-range points are ignored; the X byte of a 32-bit pixel keeps its old value.
void PutPixel(QImage& img, int x, int y, TColor c) {
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
  uint8_t* p = img.scanLine(y) + x * BytesPerPixel(img);
  p[kB] = GetBValue(c);
  p[kG] = GetGValue(c);
  p[kR] = GetRValue(c);
}

// The rectangle is half-open and is clipped to the image first; on 32-bit images X is written as
// 0.
void Fill(QImage& img, TRect r, TColor c) {
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min<int32_t>(r.Right, img.width());
  r.Bottom = std::min<int32_t>(r.Bottom, img.height());
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  const int bpp = BytesPerPixel(img);
  const uint8_t px[4] = {GetBValue(c), GetGValue(c), GetRValue(c), 0};
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint8_t* p = img.scanLine(y) + r.Left * bpp;
    for (int x = r.Left; x < r.Right; ++x, p += bpp) std::memcpy(p, px, bpp);
  }
}

// Nearest-neighbour copy of src (sampled at pixel centres) into dest, clipped to dst.
void Sample(QImage& dst, const TRect& dest, const QImage& src, const TRect& from) {
  // 64-bit so that (2·i + 1)·sw below cannot overflow for large rectangles.
  const int64_t dw = dest.Width(), dh = dest.Height(), sw = from.Width(), sh = from.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const int x0 = std::max(dest.Left, 0), x1 = std::min<int64_t>(dest.Right, dst.width());
  const int y0 = std::max(dest.Top, 0), y1 = std::min<int64_t>(dest.Bottom, dst.height());
  if (x0 >= x1 || y0 >= y1) return;
  const int dbpp = BytesPerPixel(dst), sbpp = BytesPerPixel(src);
  std::vector<int> srcX(x1 - x0);
  // Maps the centre of destination column i to floor((2i + 1)·sw / (2·dw)). Example: sw = 2, dw =
  // 4 gives 0, 0, 1, 1; sw = 4, dw = 2 gives 1, 3.
  for (int x = x0; x < x1; ++x) srcX[x - x0] = from.Left + int(((2 * (x - dest.Left) + 1) * sw) / (2 * dw));
  for (int y = y0; y < y1; ++y) {
    const int sy = from.Top + int(((2 * (y - dest.Top) + 1) * sh) / (2 * dh));
    // Destination pixels whose sample falls outside the source are left unchanged.
    if (sy < 0 || sy >= src.height()) continue;
    const uint8_t* srow = src.constScanLine(sy);
    uint8_t* d = dst.scanLine(y) + x0 * dbpp;
    for (int x = x0; x < x1; ++x, d += dbpp) {
      const int sx = srcX[x - x0];
      if (sx < 0 || sx >= src.width()) continue;
      const uint8_t* s = srow + sx * sbpp;
      d[kB] = s[kB];
      d[kG] = s[kG];
      d[kR] = s[kR];
      // A 24-bit source gives X = 0 in a 32-bit destination.
      if (dbpp == 4) d[kX] = sbpp == 4 ? s[kX] : 0;
    }
  }
}

// The target's own open painter, or a new one on its device for one operation.
class Painting {
 public:
  // Draws through the target's open painter if it has one. Otherwise a painter is opened on its
  // device for this object's lifetime.
  explicit Painting(TCanvasTarget& t) : shared_(t.Painter()) {
    if (!shared_ && t.Device()) own_.emplace(t.Device());
    p_ = shared_ ? shared_ : (own_ ? &*own_ : nullptr);
    // save and restore keep the pen, brush and font set by one operation from leaking into a
    // shared painter.
    if (p_) p_->save();
  }
  // Runs before the members are destroyed, so restore reaches an owned painter while it is still
  // active.
  ~Painting() {
    if (p_) p_->restore();
  }
  explicit operator bool() const { return p_ != nullptr; }
  QPainter* operator->() { return p_; }

 private:
  QPainter* shared_;
  std::optional<QPainter> own_;
  QPainter* p_ = nullptr;
};

// Wraps the bitmap's memory read-only, with its stride as bytes per line and no copy; an empty
// bitmap gives a null image.
QImage WrapBitmap(const TBitmap& bmp) {
  if (bmp.Empty()) return QImage();
  return QImage(bmp.ScanLine(0), bmp.Width(), bmp.Height(), bmp.Stride(),
                bmp.PixelFormat() == pf32bit ? QImage::Format_RGB32 : QImage::Format_BGR888);
}

}  // namespace

TCanvas::TCanvas(TCanvasTarget& target) : target_(target) {}
TCanvas::~TCanvas() = default;

// The whole device; an empty rectangle when the target has no device.
TRect TCanvas::ClipRect() const {
  const QPaintDevice* d = target_.Device();
  if (!d) return {};
  return {0, 0, d->width(), d->height()};
}

void TCanvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

// The pen position moves even when nothing is drawn, as with a clear pen.
void TCanvas::LineTo(int x, int y) {
  const TPoint from = penPos_;
  penPos_ = {x, y};
  if (Pen.Style == psClear) return;
  QImage* img = target_.Image();
  // Thin or dotted lines on memory images are drawn pixel by pixel. Wide lines, and targets
  // without an image, go through QPainter.
  if (img && (Pen.Width <= 1 || Pen.Style == psDot)) {
    // Bresenham, end point excluded; a dotted pen skips every other run of three pixels.
    int x0 = from.X, y0 = from.Y;
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    // The end point is not set, so joined LineTo calls don't draw shared corners twice. Example:
    // (0,0) to (3,0) sets x = 0, 1, 2. The dot pattern (3 on, 3 off) restarts with each call.
    for (int i = 0; x0 != x || y0 != y; ++i) {
      if (Pen.Style != psDot || i % 6 < 3) PutPixel(*img, x0, y0, Pen.Color);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  } else if (Painting p{target_}) {
    p->setPen(QPen(ToQColor(Pen.Color), std::max(Pen.Width, 1), Pen.Style == psDot ? Qt::DotLine : Qt::SolidLine,
                   Qt::RoundCap));
    p->drawLine(from.X, from.Y, x, y);
  }
  target_.Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  {
    Painting p{target_};
    if (!p) return;
    if (Pen.Style == psClear) p->setPen(Qt::NoPen);
    else p->setPen(QPen(ToQColor(Pen.Color), std::max(Pen.Width, 1)));
    if (Brush.Style == bsClear) p->setBrush(Qt::NoBrush);
    else p->setBrush(ToQColor(Brush.Color));
    // One pixel less each way keeps the outline inside the half-open box x1..x2-1, y1..y2-1.
    p->drawEllipse(QRect(x1, y1, std::max(x2 - x1 - 1, 0), std::max(y2 - y1 - 1, 0)));
  }
  target_.Changed();
}

void TCanvas::FillRect(const TRect& r) {
  // A clear brush draws nothing and does not signal a change.
  if (Brush.Style == bsClear) return;
  if (QImage* img = target_.Image()) {
    Fill(*img, r, Brush.Color);
  } else if (Painting p{target_}) {
    p->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(Brush.Color));
  }
  target_.Changed();
}

// A one-pixel border in the brush colour, drawn as four fills. Example: {0,0,4,3} fills rows 0 and
// 2 and columns 0 and 3. The style is forced to solid so a clear brush still draws, then restored.
void TCanvas::FrameRect(const TRect& r) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  const TBrushStyle style = Brush.Style;
  Brush.Style = bsSolid;
  FillRect({r.Left, r.Top, r.Right, r.Top + 1});
  FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
  FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
  FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
  Brush.Style = style;
}

// y is the top of the text cell; the baseline is placed at y + ascent. The background is filled
// only for a solid brush, as wide as the text and one cell high.
void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (text.empty()) return;
  const QString s = QString::fromStdString(text);
  const QFont font = MakeFont(Font);
  const QFontMetrics fm(font);
  {
    Painting p{target_};
    if (!p) return;
    if (Brush.Style == bsSolid)
      p->fillRect(QRect(x, y, fm.horizontalAdvance(s), CellHeight(Font, fm)), ToQColor(Brush.Color));
    p->setFont(font);
    p->setPen(ToQColor(Font.Color));
    p->drawText(QPoint(x, y + fm.ascent()), s);
  }
  target_.Changed();
}

int TCanvas::TextWidth(const std::string& text) {
  return QFontMetrics(MakeFont(Font)).horizontalAdvance(QString::fromStdString(text));
}

// The text is ignored: the answer is always the cell height of the current font.
int TCanvas::TextHeight(const std::string&) { return CellHeight(Font, QFontMetrics(MakeFont(Font))); }

// Source and destination are the same size, so Sample copies pixel for pixel.
void TCanvas::Draw(int x, int y, const TBitmap& bmp) {
  StretchDraw({x, y, x + bmp.Width(), y + bmp.Height()}, bmp);
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap& bmp) {
  StretchDraw(r, bmp, {0, 0, bmp.Width(), bmp.Height()});
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap& bmp, const TRect& from) {
  if (bmp.Empty()) return;
  const QImage src = WrapBitmap(bmp);
  // Memory targets take nearest-neighbour samples; other targets are scaled by QPainter.
  if (QImage* img = target_.Image()) {
    Sample(*img, r, src, from);
  } else if (Painting p{target_}) {
    p->drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), src,
                 QRect(from.Left, from.Top, from.Width(), from.Height()));
  }
  target_.Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  // Only a source with a memory image can be copied from; otherwise nothing happens and no change
  // is signalled.
  QImage* from = source.target_.Image();
  if (!from) return;
  if (&source == this) {
    // A copy within one canvas reads from a snapshot, so overlapping rectangles see the pixels as
    // they were before the copy.
    const QImage copy = from->copy();
    Sample(*from, dest, copy, sourceRect);
  } else if (QImage* img = target_.Image()) {
    Sample(*img, dest, *from, sourceRect);
  } else if (Painting p{target_}) {
    p->drawImage(QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), *from,
                 QRect(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height()));
  }
  target_.Changed();
}

// Gives 0 outside the image or when the target has no memory image.
TColor TCanvas::Pixel(int x, int y) const {
  QImage* img = target_.Image();
  if (!img || x < 0 || y < 0 || x >= img->width() || y >= img->height()) return 0;
  const uint8_t* p = img->constScanLine(y) + x * BytesPerPixel(*img);
  return RGB(p[kR], p[kG], p[kB]);
}

void TCanvas::SetPixel(int x, int y, TColor c) {
  if (QImage* img = target_.Image()) {
    PutPixel(*img, x, y, c);
    target_.Changed();
  }
}

// Registers the fallback faces for each name, so a QFont of that name in MakeFont resolves to the
// first face installed.
void InstallFontSubstitutions() {
  // Without any of them the face would be whatever the font configuration gives, often a serif.
  for (const auto& [name, faces] : kFontSubstitutes) {
    QStringList list;
    for (const char* face : faces) list << QString::fromUtf8(face);
    QFont::insertSubstitutions(QString::fromUtf8(name), list);
  }
}
