// The add-items dialog: item addresses pasted or imported one per line are checked and added to
// the item table as pending rows of the current save file, without a list run. It reads and
// writes no settings; its text stays between shows.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velmora::ui {

class TDm;
class TMainFrm;

class TAddBabyFrm final : public QDialog {
  Q_OBJECT

 public:
  TAddBabyFrm(TMainFrm& window, TDm& dm);
  TAddBabyFrm(const TAddBabyFrm&) = delete;
  TAddBabyFrm& operator=(const TAddBabyFrm&) = delete;

  // "&A添  加": checks every line bottom-up, then adds them all or none.
  void AddItems();

  QLabel* Label12;
  QPlainTextEdit* AddMemo;
  QPushButton* ClearBtn;
  QPushButton* ImportBtn;
  QPushButton* AddaBtn;
  QPushButton* ExitBtn;
  QPushButton* ExportBtn;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TMainFrm& window_;
  TDm& dm_;
};

}  // namespace velmora::ui
