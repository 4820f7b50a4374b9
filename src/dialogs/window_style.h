#pragma once

#include <QFont>
#include <QWidget>

namespace korvane {

// The two fonts the windows ask for, 11 pixels high; the system substitutes what it lacks.
QFont SansSerifFont();
QFont TahomaFont();

// Gives a text widget the button-face colour as its background, as the read-only panes have.
void UseButtonFaceBackground(QWidget& widget);

// Puts a window in the middle of the screen it is on.
void CentreOnScreen(QWidget& window);

// A small fixed-size window: the client area exactly width x height, not resizable.
void FixClientSize(QWidget& window, int width, int height);

}  // namespace korvane
