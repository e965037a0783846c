/*
 * Builds the curve window's preview in two stages. MakeSource runs once per target and panel and
 * reduces the picture into source_. Update runs for each curve change: it copies source_ into
 * preview_, applies the tables within PreviewRect and outlines the frame. PreviewRect reads
 * preview_'s size, so it is meaningful only after Update has copied a source.
 */
#include "forms/uniteffect/model/UniteffectPreview.h"

#include <algorithm>

#include "platform/Canvas.h"

namespace {
constexpr double kMostZoom = 4;

// The frame within the picture.
TRect Clipped(const TRect& f, const TBitmap& pic) {
  return {std::max(f.Left, 0), std::max(f.Top, 0), std::min(f.Right, pic.Width()), std::min(f.Bottom, pic.Height())};
}
}  // namespace

void ApplyCurves(const EffectArgs& a, const TToneTables& tables) { ApplyToneTables(a, tables.R, tables.G, tables.B); }

void TCurvePreview::MakeSource(const TCurveTarget& t, int panelW, int panelH) {
  source_.SetPixelFormat(pf32bit);
  // Clearing first means every early return leaves an empty source, and Update then stops at
  // preview_.Empty().
  source_.SetSize(0, 0);
  if (!t.Picture || t.Picture->Empty()) return;
  const TBitmap& pic = *t.Picture;
  const TRect from = t.Inverted ? TRect{0, 0, pic.Width(), pic.Height()} : Clipped(t.Frame, pic);
  if (from.Width() <= 0 || from.Height() <= 0) return;
  // For example, a 400 × 300 frame in a 200 × 200 panel gives min(0.5, 0.667, 4) = 0.5, which is
  // 200 × 150. A 20 × 10 frame is capped at 4, which is 80 × 40.
  const double z = std::min({double(panelW) / from.Width(), double(panelH) / from.Height(), kMostZoom});
  const int w = std::max(int(from.Width() * z), 1), h = std::max(int(from.Height() * z), 1);
  source_.SetSize(w, h);
  // Nearest-neighbour straight from the picture's rows: the same pixels as stretching a copy
  // of the framed part, without copying a large picture.
  source_.Canvas().StretchDraw({0, 0, w, h}, pic, from);
}

TRect TCurvePreview::PreviewRect(const TCurveTarget& t) const {
  const int pw = preview_.Width(), ph = preview_.Height();
  if (!t.Inverted || !t.Picture || t.Picture->Empty()) return {0, 0, pw, ph};
  const int64_t W = t.Picture->Width(), H = t.Picture->Height();
  // When inverted the preview shows the whole picture, so the frame is scaled by preview size over
  // picture size. For example, Left 100 of 800 in a 200-wide preview gives 25. The 64-bit products
  // keep pw · Left from overflowing int.
  return {int(pw * int64_t(t.Frame.Left) / W), int(ph * int64_t(t.Frame.Top) / H), int(pw * int64_t(t.Frame.Right) / W),
          int(ph * int64_t(t.Frame.Bottom) / H)};
}

void TCurvePreview::Update(const TCurveTarget& t, const TToneTables& tables) {
  preview_.Assign(source_);
  if (preview_.Empty()) return;
  const TRect r = PreviewRect(t);
  ApplyToneTables({preview_, r, t.Ellipse, t.Inverted}, tables.R, tables.G, tables.B);
  TCanvas& c = preview_.Canvas();
  c.Pen = {clRed, psSolid, 1};
  // A non-inverted frame fills the preview, so only its ellipse needs an outline.
  if (t.Ellipse) {
    // The brush is cleared so the ellipse is not filled over the adjusted colours, then restored.
    const TBrushStyle old = c.Brush.Style;
    c.Brush.Style = bsClear;
    c.Ellipse(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
    c.Brush.Style = old;
  } else if (t.Inverted) {
    c.MoveTo(r.Left, r.Top);
    c.LineTo(r.Right - 1, r.Top);
    c.LineTo(r.Right - 1, r.Bottom - 1);
    c.LineTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Left, r.Top);
  }
}
