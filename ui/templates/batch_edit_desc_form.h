// The list of description templates in the order they apply, one row each with its label and
// edit, delete, up and down buttons, and the button that adds a template. Every change is saved
// through settings section 30 at once. The rule editor it opens is its own, made on first use.
#pragma once

#include "ui/templates/desc_template_session.h"

#include <QDialog>
#include <QList>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

namespace velmora::ui {

class TEditDescFrm;

class TBatchEditDescFrm final : public QDialog {
  Q_OBJECT

 public:
  explicit TBatchEditDescFrm(QWidget* parent = nullptr);
  ~TBatchEditDescFrm() override;
  TBatchEditDescFrm(const TBatchEditDescFrm&) = delete;
  TBatchEditDescFrm& operator=(const TBatchEditDescFrm&) = delete;

  // One template's row: its label and buttons (the first row has no up button, the last no down
  // button). The row names its template.
  struct Row {
    QString name;
    QLabel* label = nullptr;
    QPushButton* edit = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* up = nullptr;
    QPushButton* down = nullptr;
  };
  const QList<Row>& Rows() const { return rows_; }
  const DescTemplateSession& Session() const { return session_; }
  // The vertical distance between rows, and the place of the first row, in pixels.
  int RowPitch() const { return pitch_; }
  int FirstRowTop() const { return firstTop_; }

  QScrollArea* ScrollBox = nullptr;
  QPushButton* btnAddNew = nullptr;
  QPushButton* Button1 = nullptr;  // help
  QPushButton* Button2 = nullptr;  // exit
  // The rule editor, once a template was added or edited.
  TEditDescFrm* Editor() const { return editor_.get(); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildRows();
  void RemoveAllRows();
  // Rebuilds the rows when the stored list was read again behind the dialog's back; true then.
  bool FollowStore();
  void EditTemplate(const QString& name);  // empty: a new one
  void DeleteTemplate(const QString& name);
  void MoveTemplate(const QString& name, bool upward);
  void SaveFailedBox();
  void ComputeMetrics();

  DescTemplateSession session_;
  QWidget* content_ = nullptr;
  QList<Row> rows_;
  std::unique_ptr<TEditDescFrm> editor_;
  int pitch_ = 40;
  int firstTop_ = 8;
  int labelLeft_ = 10;
  int editLeft_ = 149;
  int buttonStep_ = 74;
  int buttonWidth_ = 60;
  int readListener_ = 0;
};

}  // namespace velmora::ui
