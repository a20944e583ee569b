// The editor of one list option: a memo with one entry per line and the buttons "&C清  空",
// "&I导  入" and "&E导  出". The buttons change the memo only; a save copies it into the list.
#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace velmora::ui {

class TListMemo final : public QWidget {
  Q_OBJECT

 public:
  explicit TListMemo(QWidget* parent = nullptr);

  // The list's lines shown, and read back unchanged (MemoLines).
  void SetLines(const QStringList& lines);
  QStringList Lines() const;

  QPlainTextEdit* Memo;
  QPushButton* ClearBtn;
  QPushButton* ImportBtn;
  QPushButton* ExportBtn;
};

}  // namespace velmora::ui
