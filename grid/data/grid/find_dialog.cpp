// The find dialog's form, built in code.
#include "grid/data/grid/find_dialog.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/locate_grid_text.h"

#include "grid/base/tools/error_reporter.h"

#include "data/dataset.h"
#include "data/mem_table_interface.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace velmora::grid {

// The form's widgets are created as children of the dialog, so Qt frees them with it. The dialog
// keeps a pointer to each widget for the accessors and for FindNext.
TDBGridXFindDlg::TDBGridXFindDlg(QWidget* parent)
    : QDialog(parent),
      cbText_(new QComboBox(this)),
      cbFindIn_(new QComboBox(this)),
      cbMatching_(new QComboBox(this)),
      cbDirection_(new QComboBox(this)),
      cbCharCase_(new QCheckBox(QStringLiteral("Match &Case"), this)),
      cbUseFormat_(new QCheckBox(QStringLiteral("Match F&ormat"), this)),
      lTreeFindRange_(new QLabel(QStringLiteral("Find in Tree:"), this)),
      dbcTreeFindRange_(new QComboBox(this)),
      bFind_(new QPushButton(QStringLiteral("&Find next"), this)),
      bCancel_(new QPushButton(QStringLiteral("Close"), this)) {
  setWindowTitle(QStringLiteral("Find text"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // A tool window that stays on top, so the form floats over the grid it searches while the user
  // keeps working in the grid.
  setWindowFlag(Qt::Tool);
  cbText_->setEditable(true);
  cbText_->setInsertPolicy(QComboBox::NoInsert);
  cbText_->setMaxVisibleItems(17);
  cbFindIn_->setMaxVisibleItems(17);
  // FindNext casts the selected index straight to TLocateTextMatchingX, so these captions must
  // stay in that enum's order.
  cbMatching_->addItems({QStringLiteral("From any part of field"), QStringLiteral("Whole field"),
                         QStringLiteral("From beging of field")});
  cbDirection_->addItems({QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("All")});
  // FindNext casts this index to TLocateTextDirectionX, so the items must stay in that enum's
  // order; index 2 is "All".
  cbDirection_->setCurrentIndex(2);
  cbUseFormat_->setChecked(true);
  dbcTreeFindRange_->addItems({QStringLiteral("In all nodes"), QStringLiteral("In expanded nodes"),
                               QStringLiteral("In current level"), QStringLiteral("In current node")});
  lTreeFindRange_->setBuddy(dbcTreeFindRange_);
  // Enter runs the search through keyPressEvent; no button takes it by default.
  bFind_->setAutoDefault(false);
  bCancel_->setAutoDefault(false);

  auto* layout = new QGridLayout(this);
  // Each caption label is made the buddy of its field, so the caption's mnemonic moves focus to
  // that field.
  auto addRow = [&](int row, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(field);
    layout->addWidget(label, row, 0);
    layout->addWidget(field, row, 1);
  };
  addRow(0, QStringLiteral("Fi&nd What:"), cbText_);
  addRow(1, QStringLiteral("Find &in:"), cbFindIn_);
  addRow(2, QStringLiteral("Matc&h:"), cbMatching_);
  addRow(3, QStringLiteral("Sea&rch:"), cbDirection_);
  // The tree row's label is a member rather than an addRow label, so that Execute can hide the
  // label together with its combo box.
  layout->addWidget(lTreeFindRange_, 4, 0);
  layout->addWidget(dbcTreeFindRange_, 4, 1);
  layout->addWidget(cbCharCase_, 2, 2);
  layout->addWidget(cbUseFormat_, 3, 2);
  layout->addWidget(bFind_, 0, 2);
  layout->addWidget(bCancel_, 1, 2);
  layout->setColumnStretch(1, 1);
  resize(505, 150);

  // A change of the text, the direction or the tree range makes the next search start afresh.
  // FindNext reads restart_ to decide whether "All" still covers the whole dataset.
  auto restart = [this] { restart_ = true; };
  connect(cbText_, &QComboBox::editTextChanged, this, restart);
  connect(cbDirection_, &QComboBox::currentIndexChanged, this, restart);
  connect(dbcTreeFindRange_, &QComboBox::currentIndexChanged, this, restart);
  // The modifiers are read when the button is clicked, so Ctrl+click turns the direction over just
  // as Ctrl+Enter does.
  connect(bFind_, &QPushButton::clicked, this,
          [this] { GuardedCall([this] { FindNext(QApplication::keyboardModifiers()); }); });
  connect(bCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// A function-local static holds the single form. It is deleted when the application is about to
// quit, and a call made after that point builds a new form.
TDBGridXFindDlg& SharedFindDialogX() {
  static TDBGridXFindDlg* dialog = new TDBGridXFindDlg();
  // Freed with the application, before the widgets go.
  static const bool once = [] {
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete dialog; dialog = nullptr; });
    return true;
  }();
  (void)once;
  if (!dialog) dialog = new TDBGridXFindDlg();
  return *dialog;
}

void ExecuteSharedFindDialogX(TCustomDBGridX* grid, const QString& text, bool modal) {
  TDBGridXFindDlg& dialog = SharedFindDialogX();
  // The modality is set before Execute, which hides and shows the form again so that the new
  // modality takes effect.
  dialog.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
  dialog.Execute(grid, text);
}

// Only visible columns are listed, each with its field name as item data, and "<All>" is always
// added last. For example, if the selected column is hidden, its caption is not found among the
// items, so "<All>" is selected.
void TDBGridXFindDlg::FillFindIn() {
  const QSignalBlocker block(cbFindIn_);
  cbFindIn_->clear();
  QString currentCaption;
  const int selected = grid_->GetSelectedIndex();
  if (selected >= 0 && selected < grid_->DBColumns().Count())
    currentCaption = grid_->GetColumn(selected)->Title().Caption();
  for (int i = 0; i < grid_->DBColumns().Count(); ++i) {
    TColumnX* column = grid_->GetColumn(i);
    if (column->Visible()) cbFindIn_->addItem(column->Title().Caption(), column->FieldName());
  }
  cbFindIn_->addItem(QStringLiteral("<All>"));
  const int current = currentCaption.isEmpty() ? -1 : cbFindIn_->findText(currentCaption, Qt::MatchExactly);
  cbFindIn_->setCurrentIndex(current >= 0 ? current : cbFindIn_->count() - 1);
}

void TDBGridXFindDlg::Execute(TCustomDBGridX* grid, const QString& text) {
  grid_ = grid;
  const IMemTableX* table = grid->MemTableMode();
  const bool tree = table && table->TreeViewMode();
  lTreeFindRange_->setVisible(tree);
  dbcTreeFindRange_->setVisible(tree);
  // The form ends at the tree row when that is hidden.
  layout()->activate();
  resize(width(), sizeHint().height());
  cbText_->setEditText(text);
  FillFindIn();
  // The first search after opening starts afresh, so "All" covers the whole dataset.
  restart_ = true;
  // Shown again, so that a change between modal and not takes effect.
  if (isVisible()) hide();
  show();
  raise();
  activateWindow();
  cbText_->setFocus();
}

bool TDBGridXFindDlg::FindNext(Qt::KeyboardModifiers modifiers) {
  const QString text = cbText_->currentText();
  // The text goes to the top of the history when the list does not already hold it. This happens
  // even when no search can run.
  if (!text.isEmpty() && cbText_->findText(text, Qt::MatchExactly) < 0) cbText_->insertItem(0, text);
  DataSet* ds = grid_ ? grid_->DataLinkX().GetDataSet() : nullptr;
  // Returns false when the grid has been freed or its dataset is missing or closed.
  if (!ds || !ds->Active()) return false;
  unsigned options = 0;
  if (!cbCharCase_->isChecked()) options |= lfIgnoreCase;
  if (cbUseFormat_->isChecked()) options |= lfDisplayText;
  // "<All>" is always the last item, so the last index means all columns and an empty field name.
  const bool all = cbFindIn_->currentIndex() == cbFindIn_->count() - 1;
  if (all) options |= lfAllColumns;
  auto direction = TLocateTextDirectionX(cbDirection_->currentIndex());
  // Ctrl swaps Up and Down. "All" is not ldUp, so Ctrl with "All" searches upwards.
  if (modifiers & Qt::ControlModifier) direction = direction == ldUp ? ldDown : ldUp;
  // After a match "All" goes on downwards from the current cell.
  if (!restart_ && direction == ldAll) direction = ldDown;
  const QString fieldName = all ? QString() : cbFindIn_->currentData().toString();
  const bool found = grid_->LocateText(fieldName, text, options, direction,
                                       TLocateTextMatchingX(cbMatching_->currentIndex()),
                                       TLocateTextTreeFindRangeX(dbcTreeFindRange_->currentIndex()), 0);
  // Only a match clears the flag: a miss leaves "All" going on from where the last match was.
  if (found) restart_ = false;
  return found;
}

void TDBGridXFindDlg::keyPressEvent(QKeyEvent* event) {
  // An open drop-down list takes Enter and Escape itself.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    // A search the dataset refuses (a pending record that may not be posted) is reported.
    GuardedCall([&] { FindNext(event->modifiers()); });
    // The search has handled the Enter, so it is not passed on to QDialog.
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace velmora::grid
