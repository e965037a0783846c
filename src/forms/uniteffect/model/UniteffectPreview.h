// The colour curve window's preview: the framed part of the picture (or the whole picture when
// the outside is to change) reduced to the preview panel, and a copy of it with the curves
// applied within the frame shape scaled into it.
#pragma once
#include "imgtools/ImgtoolsCurves.h"
#include "platform/Bitmap.h"

// What the window works on.
struct TCurveTarget {
  const TBitmap* Picture = nullptr;  // the working image itself
  TRect Frame;                 // the cut frame
  bool Ellipse = false;        // the frame is its inscribed ellipse
  bool Inverted = false;       // the curves apply outside the frame (Alt was held)
};

struct TToneTables {
  TToneTable R, G, B;
};

// Applies the tables to the picture within the frame shape of a.
void ApplyCurves(const EffectArgs& a, const TToneTables& tables);

class TCurvePreview {
 public:
  // The preview source for a panel of panelW × panelH: the frame's part of the picture, or the
  // whole picture when inverted, stretched by the zoom that fits it into the panel (at most 4);
  // at least 1 × 1 pixel. An empty picture or frame gives an empty source.
  void MakeSource(const TCurveTarget& t, int panelW, int panelH);
  // Preview = the source with the tables applied within the preview rectangle (the frame scaled
  // into the preview when inverted, else the whole preview), the frame's outline drawn in red:
  // its ellipse with the ellipse flag, else its rectangle when inverted, else none.
  void Update(const TCurveTarget& t, const TToneTables& tables);

  const TBitmap& Source() const { return source_; }
  const TBitmap& Preview() const { return preview_; }
  TRect PreviewRect(const TCurveTarget& t) const;

 private:
  TBitmap source_, preview_;
};
