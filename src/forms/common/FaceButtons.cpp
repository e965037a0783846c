/*
 * Turns a speed button into a painted face: its name, size and caption, with a fixed navy font, go
 * into a TFaceButton; PaintButtonFace renders that over base in the four state colours; the result
 * replaces the button's caption and glyph.
 */
#include "forms/common/FaceButtons.h"

#include <algorithm>
#include <cmath>

#include "designassist/Designassist.h"
#include "platform/widgets/SpeedButton.h"

bool PaintSpeedButton(TSpeedButton* button, const TBitmap* base, uint32_t up, uint32_t disabled, uint32_t pressed,
                      uint32_t held, const TBitmap* glyph) {
  TFaceButton face;
  face.Name = button->objectName().toStdString();
  face.Width = button->width();
  face.Height = button->height();
  face.Caption = button->text().toStdString();
  face.Font.Name = "ＭＳ Ｐゴシック";
  face.Font.Height = -13;
  face.Font.Color = clNavy;
  // Painted at the screen's device pixels, so a denser screen shows it sharp.
  face.Scale = std::max(1, int(std::ceil(button->devicePixelRatioF())));
  if (glyph) face.Glyph.Assign(*glyph);
  // On failure this returns before anything is written to the button, so the button is left as it
  // was.
  if (!PaintButtonFace(face, base, up, disabled, pressed, held)) return false;
  // The accessible name is taken from the caption before the caption is overwritten, so screen
  // readers keep the words. An accessible name that is already set is kept.
  if (button->accessibleName().isEmpty()) button->setAccessibleName(button->text());
  button->setText(QString::fromStdString(face.Caption));
  button->SetGlyph(face.Glyph, face.NumGlyphs, face.Scale);
  return true;
}
