// The close dialog "关闭提示": minimise to the tray or quit, and whether to ask again.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace velmora::ui {

class TTipsFrm final : public QDialog {
  Q_OBJECT

 public:
  explicit TTipsFrm(QWidget* parent = nullptr);

  // DoRG's index: 0 minimise to the tray, 1 quit.
  int DoRGIndex() const;

  QRadioButton* MinimizeChoice;
  QRadioButton* QuitChoice;
  QCheckBox* Chk_Notice;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;
};

}  // namespace velmora::ui
