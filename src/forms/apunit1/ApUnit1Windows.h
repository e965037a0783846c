// The tool windows the program entry creates after the main window, in their fixed order; the
// main window owns them and reuses them at every showing.
#pragma once

class TForm1;

void CreateToolWindows(TForm1& Form1);
