#pragma once

#include <QPixmap>

namespace korvane {

// The toolbar's button-like pictures, drawn at start in exactly their control sizes.
QPixmap AddPicture();      // 46 x 25, "Add"
QPixmap ConvertPicture();  // 77 x 25, "Convert"
QPixmap StopPicture();     // 49 x 25, "Stop"

}  // namespace korvane
