#pragma once

#include <QDialog>
#include <functional>

#include "desktop/window_layer.h"

class QLabel;
class QPushButton;
class QWidget;

namespace korvane {

class ClickableLabel;

// "Info": version, dates, author and the two links to the maker.
class InfoWindow : public QDialog {
  Q_OBJECT

 public:
  explicit InfoWindow(QWidget* parent = nullptr);

  // The main window's OpenMail and OpenHomePage, run by a click on the link labels.
  void SetLinkHandlers(std::function<void()> open_mail, std::function<void()> open_home_page);
  void FillLabels(const InfoLabelTexts& texts);
  void Run();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* logo_frame_;
  QLabel* info_logo_;
  QLabel* version_label_;
  QLabel* date_label_;
  QLabel* author_label_;
  ClickableLabel* mail_link_;
  ClickableLabel* home_page_link_;
  QPushButton* continue_button_;
  std::function<void()> open_mail_;
  std::function<void()> open_home_page_;
};

}  // namespace korvane
