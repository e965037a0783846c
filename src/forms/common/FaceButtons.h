// Painted faces for the speed buttons of the windows: a button's name, size and caption go to
// the button face painter, and the painted strip becomes the button's faces.
#pragma once
#include <cstdint>

class TBitmap;
class TSpeedButton;

// Paints the faces of button from base (nullptr: a plain white base) with the state colours
// (0x00RRGGBB, 0 = the painter's default), its design-time glyph (nullptr: none) and its caption
// in the buttons' font (navy "ＭＳ Ｐゴシック", 13 pixels) at the button's device pixels, then shows
// them instead of the caption, which stays the button's accessible name unless it has one. False,
// and the button unchanged, when it is too small for a face.
bool PaintSpeedButton(TSpeedButton* button, const TBitmap* base, uint32_t up, uint32_t disabled = 0,
                      uint32_t pressed = 0, uint32_t held = 0, const TBitmap* glyph = nullptr);
