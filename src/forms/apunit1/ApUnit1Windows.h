// The tool windows the program makes once, after the main window, in their fixed order; the main
// window owns them and shows them when a command needs them.
#pragma once

class TForm1;

void CreateToolWindows(TForm1& Form1);
