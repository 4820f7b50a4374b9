/*
 * Holds the fonts, colours and placement that the dialogs share.
 */
#include "window_style.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace korvane {
namespace {

QFont PixelFont(const char* family) {
  QFont font(QString::fromLatin1(family));
  // A size in pixels matches the dialogs' layouts, which are fixed in pixels too.
  font.setPixelSize(11);
  return font;
}

}  // namespace

QFont SansSerifFont() { return PixelFont("MS Sans Serif"); }
QFont TahomaFont() { return PixelFont("Tahoma"); }

void UseButtonFaceBackground(QWidget& widget) {
  QPalette palette = widget.palette();
  // Text panes paint their background from the Base role, not from Window.
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  widget.setPalette(palette);
}

void CentreOnScreen(QWidget& window) {
  QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  // With no screen at all the window keeps its position.
  if (screen == nullptr) return;
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

void FixClientSize(QWidget& window, int width, int height) { window.setFixedSize(width, height); }

}  // namespace korvane
