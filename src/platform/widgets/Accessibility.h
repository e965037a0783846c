// What screen readers reach through the application's accessibility root: the windows, and
// every pop-up menu while it is shown.
#pragma once

// Call once after the application object is made and before anything asks for its accessible
// interface. Qt's own root leaves pop-ups out, so a context menu was never on the bus.
void InstallAccessibility();
