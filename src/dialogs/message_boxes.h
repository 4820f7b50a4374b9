#pragma once

#include <string>

#include "desktop/window_layer.h"

class QWidget;

namespace korvane {

// Plain message box with the program's name as title and one "OK" button; text lines end in
// CR LF.
void ShowPlainMessage(QWidget* parent, const std::string& text);

// Confirmation box titled "Bestätigen"; true for the first button. Escape and the close box
// count as the second button.
bool AskConfirmation(QWidget* parent, const std::string& text, ConfirmButtons buttons);

}  // namespace korvane
