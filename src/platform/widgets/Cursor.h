// The screen cursor: one setting for the whole program, as the commands expect.
#pragma once

enum TCursor { crDefault, crHourGlass, crDrag, crSizeAll };

void SetScreenCursor(TCursor c);
TCursor ScreenCursor();

// The hour glass for as long as a command runs, however it ends; the default cursor afterwards.
class THourGlassCursor {
 public:
  THourGlassCursor() { SetScreenCursor(crHourGlass); }
  ~THourGlassCursor() { SetScreenCursor(crDefault); }
  THourGlassCursor(const THourGlassCursor&) = delete;
  THourGlassCursor& operator=(const THourGlassCursor&) = delete;
};
