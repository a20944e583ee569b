// The grid's find dialog: a text, the columns to search, the matching rule and the direction,
// run through the grid's default-behaviour centre. One form serves whichever grid it was last
// opened for.
#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace velmora::grid {

class TCustomDBGridX;

class TDBGridXFindDlg : public QDialog {
 public:
  explicit TDBGridXFindDlg(QWidget* parent = nullptr);

  // Re-targets the form to the grid and shows it on top, the text field focused.
  void Execute(TCustomDBGridX* grid, const QString& text);
  // One search with the form's settings; Ctrl held turns the direction over.
  bool FindNext(Qt::KeyboardModifiers modifiers);

  QComboBox* TextBox() const { return cbText_; }
  QComboBox* FindInBox() const { return cbFindIn_; }
  QComboBox* MatchingBox() const { return cbMatching_; }
  QComboBox* DirectionBox() const { return cbDirection_; }
  QCheckBox* CharCaseBox() const { return cbCharCase_; }
  QCheckBox* UseFormatBox() const { return cbUseFormat_; }
  // Shown only while the grid's dataset is a tree.
  QComboBox* TreeFindRangeBox() const { return dbcTreeFindRange_; }
  QLabel* TreeFindRangeLabel() const { return lTreeFindRange_; }
  QPushButton* FindButton() const { return bFind_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillFindIn();

  // The form outlives the grids it serves: a freed grid leaves it with none.
  QPointer<TCustomDBGridX> grid_;
  bool restart_ = true;
  QComboBox* cbText_;
  QComboBox* cbFindIn_;
  QComboBox* cbMatching_;
  QComboBox* cbDirection_;
  QCheckBox* cbCharCase_;
  QCheckBox* cbUseFormat_;
  QLabel* lTreeFindRange_;
  QComboBox* dbcTreeFindRange_;
  QPushButton* bFind_;
  QPushButton* bCancel_;
};

// The one find form of the process, made on first use.
TDBGridXFindDlg& SharedFindDialogX();
// Shows that form for the grid with an initial text, modal or not.
void ExecuteSharedFindDialogX(TCustomDBGridX* grid, const QString& text, bool modal);

}  // namespace velmora::grid
