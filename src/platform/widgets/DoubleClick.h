// Double clicks on a widget's own area as a command.
#pragma once
#include <functional>

class QWidget;

// From now on a left double click on w's own area (not on one of its children) runs handler.
void OnDoubleClick(QWidget* w, std::function<void()> handler);
