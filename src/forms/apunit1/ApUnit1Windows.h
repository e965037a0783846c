// The tool windows the main window owns, created once after it in their fixed order.
#pragma once

class TForm1;

void CreateToolWindows(TForm1& Form1);
