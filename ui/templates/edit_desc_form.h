// The rule editor of one description template: six pages (one per rule kind) of memos and match
// options, a bar of tokens that go into the focused memo, and the kind to save. It edits a copy
// of the template and hands it back only after a successful save; it writes no file itself.
#pragma once

#include "foundation/settings/desc_edit_info.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace velmora::ui {

class TVlURLLabel;

class TEditDescFrm final : public QDialog {
  Q_OBJECT

 public:
  explicit TEditDescFrm(QWidget* parent = nullptr);
  TEditDescFrm(const TEditDescFrm&) = delete;
  TEditDescFrm& operator=(const TEditDescFrm&) = delete;

  // The template to show next; the controls are filled from it when the editor is shown.
  void SetTemplate(const TEditDescInfo& info) { template_ = info; }
  // The template as last saved (the one given, when nothing was saved).
  const TEditDescInfo& Template() const { return template_; }

  // Template -> controls and controls -> template; false when a control could not be copied.
  bool LoadControls();
  bool SaveControls();

  QTabWidget* pgcEdit = nullptr;
  QComboBox* cbbDescEditMode = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* btnRep = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* ExitBtn = nullptr;
  QSplitter* TZSplitter = nullptr;
  // The token labels, left to right.
  QList<TVlURLLabel*> Tokens;
  // The twelve memos in list order.
  QList<QPlainTextEdit*> Memos;
  // The 24 check boxes in flag order.
  QList<QCheckBox*> Checks;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Build();
  void SaveBtnClick();
  void RepeatClick();
  void TokenClick(TVlURLLabel* token);

  TEditDescInfo template_;
};

}  // namespace velmora::ui
