// TSpeedButton: a tool button that shows a painted strip of faces instead of its caption, the
// face of its state: up, disabled, pressed (while the mouse holds it down) or held down (checked).
#pragma once
#include <QToolButton>

class TBitmap;

class TSpeedButton : public QToolButton {
  Q_OBJECT
 public:
  using QToolButton::QToolButton;

  // Takes the numGlyphs faces lying side by side in strip, in the order up, disabled, pressed,
  // held down; pixels of the strip's bottom-left colour show the background. A state without a
  // face of its own shows the up face (disabled: the up face greyed). The faces become the icon's
  // Normal, Disabled, Active and On pixmaps; Active is the pressed face. A strip painted at
  // devicePixelRatio device pixels per button pixel is shown at that ratio, not scaled. Ignored
  // for an empty strip or numGlyphs < 1.
  void SetGlyph(const TBitmap& strip, int numGlyphs, qreal devicePixelRatio = 1);
  bool HasGlyph() const { return hasGlyph_; }

  // A number the form gives the button, for a handler that several buttons share.
  int Tag = 0;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  bool hasGlyph_ = false;
};
