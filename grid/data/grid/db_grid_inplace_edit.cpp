// The data grid's cell editor: its keys go to the grid's shortcuts before the axis editor's,
// and an empty required field is marked under the text.
#include "grid/data/grid/db_grid_inplace_edit.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/grid_startup.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/scoped_flag.h"


#include "data/dataset.h"
#include "data/field.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace velmora::grid {

// One pixel row at the editor's bottom, transparent and deaf to the mouse.
class TDBGridInplaceEdit::RequiredMarkOverlay final : public QWidget {
 public:
  explicit RequiredMarkOverlay(TDBGridInplaceEdit* editor) : QWidget(editor), editor_(editor) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    GuardedCall([this] {
      if (!editor_->RequiredMarkShown()) return;
      QPainter painter(this);
      painter.translate(-pos());
      editor_->PaintRequiredMark(painter);
    });
  }

 private:
  TDBGridInplaceEdit* editor_;
};

// The tree lines and the expand button of the current record, as the grid paints them in its
// cell; a press on the button opens or closes the node before the editor sees the press.
class TDBGridInplaceEdit::TreeOverlay final : public QWidget {
 public:
  explicit TreeOverlay(TDBGridInplaceEdit* editor) : QWidget(editor), editor_(editor) {
    setFocusPolicy(Qt::NoFocus);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    GuardedCall([this] {
      TCustomDBGridX* grid = editor_->GetGrid();
      QPainter painter(this);
      grid->DrawTreeElement(painter, rect(), grid->Row() - grid->TitleOffset());
    });
  }
  void mousePressEvent(QMouseEvent* event) override {
    GuardedCall([this, event] {
      TCustomDBGridX* grid = editor_->GetGrid();
      // The button is the last level's box: the 18 pixels before the indentation's end.
      const bool rtl = editor_->layoutDirection() == Qt::RightToLeft;
      const int fromEnd = rtl ? int(event->position().x()) : width() - 1 - int(event->position().x());
      if (fromEnd < kTreeButtonWidth) {
        const QPoint at = mapTo(grid->viewport(), event->position().toPoint());
        grid->CheckTreeElementClick(at.x(), at.y(), false);
      }
    });
    if (QWidget* body = editor_->Body(); body && editor_->isVisible()) body->setFocus(Qt::MouseFocusReason);
    event->accept();
  }

 private:
  static constexpr int kTreeButtonWidth = 18;
  TDBGridInplaceEdit* editor_;
};

TDBGridInplaceEdit::TDBGridInplaceEdit(TCustomDBGridX* grid)
    : TDBAxisGridInplaceEdit(grid), grid_(grid), mark_(new RequiredMarkOverlay(this)), tree_(new TreeOverlay(this)) {
  mark_->raise();
  // Connected before the grid's own handler, which keeps the new text: the kept text is still
  // the one before the change here.
  connect(this, &TCustomMaskEditX::changed, this, [this] { GuardedCall([this] { TextChanged(); }); });
}

void TDBGridInplaceEdit::LoadCellContents() {
  {
    const ScopedFlagX loading(loading_);
    TDBAxisGridInplaceEdit::LoadCellContents();
  }
  // The grid keeps the cell's own text, so that putting the same text back is no change.
  grid_->SetGridEditText(Text());
  PlaceTreeOverlay();
}

QRect TDBGridInplaceEdit::TreeArea() {
  TColumnX* column = GetColumn();
  // With the detail sign after the indentation the editor starts past both; the grid paints them.
  if (!grid_->TreeShown() || !column || grid_->VisibleColumnsList().Count() == 0 ||
      grid_->VisibleColumnsList().GetColumn(0) != column || grid_->RowDetailPart().Active())
    return QRect();
  const int indent = std::min(grid_->GetTreeIndent(), width());
  if (indent <= 0) return QRect();
  const int left = layoutDirection() == Qt::RightToLeft ? width() - indent : 0;
  return QRect(left, 0, indent, height());
}

void TDBGridInplaceEdit::PlaceTreeOverlay() {
  const QRect area = TreeArea();
  if (area.isEmpty()) {
    tree_->hide();
    return;
  }
  tree_->setGeometry(area);
  tree_->show();
  tree_->raise();
  tree_->update();
}

void TDBGridInplaceEdit::TextChanged() {
  if (loading_) return;
  TAxisGridDataLinkX& link = grid_->DataLinkX();
  if (!link.Active() || Text() == grid_->EditText()) return;
  // A drop reaches the text without the keys' check, which puts the dataset into edit mode.
  if (!link.Editing() && !CanModify()) return;
  link.Modified();
}

TColumnX* TDBGridInplaceEdit::GetColumn() const { return static_cast<TColumnX*>(TDBAxisGridInplaceEdit::GetColumn()); }

// ---- keys -----------------------------------------------------------------------------------------------

bool TDBGridInplaceEdit::EditKeyDown(int key, int shift) {
  const DBGridGlobalsX& globals = DBGridGlobals();
  const TDBGridXOptions options = grid_->OptionsX();
  const bool mruOpen = MRUList() && MRUList()->DroppedDown;
  if (key == Qt::Key_Return && !mruOpen && (options & dghEnterAsTab)) {
    grid_->KeyDown(key, shift);
    // Ctrl+Enter moves nowhere; its key goes no further, but its line feed is still typed
    // unless the grid's key-down handler ate the key.
    return key == 0 || (shift != ssCtrlX && shift != (ssCtrlX | ssShiftX));
  }
  if (MatchesShortCutX(key, shift, globals.CopyPriorValueShortCut)) {
    grid_->KeyDown(key, shift);
    return true;
  }
  if ((options & dghIncSearch) && MatchesShortCutX(key, shift, globals.IncSearchShortCut)) {
    if (grid_->IncrementalSearchActive() && (options & dghDialogFind) &&
        globals.FindDialogShortCut == globals.IncSearchShortCut) {
      grid_->StopIncrementalSearch();
      grid_->ShowFindDialog(SelText());
    } else {
      grid_->IncrementalSearch(QString(), -1, ldAll);
    }
    return true;
  }
  if ((options & dghDialogFind) && MatchesShortCutX(key, shift, globals.FindDialogShortCut)) {
    grid_->ShowFindDialog(SelText());
    return true;
  }
  return TDBAxisGridInplaceEdit::EditKeyDown(key, shift);
}

bool TDBGridInplaceEdit::BodyEvent(QEvent* event) {
  bool consumed = false;
  // A key handler may free the grid, and this editor with it.
  const QPointer<TDBGridInplaceEdit> alive(this);
  QWidget* now = QApplication::focusWidget();
  const auto inGrid = [this](QWidget* w) { return w && (w == grid_ || grid_->isAncestorOf(w)); };
  if (event->type() == QEvent::FocusOut && now && now->window() == grid_->window() && !inGrid(now)) {
    // The grid's exit handling writes the edit next; one write, so a refusal is reported once
    // and shows the editor again.
    TAxisGridDataLinkX& link = grid_->DataLinkX();
    const bool was = link.InUpdateData();
    link.SetInUpdateData(true);
    struct Restore {
      TAxisGridDataLinkX& link;
      bool was;
      ~Restore() { link.SetInUpdateData(was); }
    } restore{link, was};
    consumed = TDBAxisGridInplaceEdit::BodyEvent(event);
  } else {
    consumed = TDBAxisGridInplaceEdit::BodyEvent(event);
  }
  if (!alive) return true;
  if (event->type() == QEvent::FocusOut) {
    GuardedCall([this, now] {
      // The title filter list stays only while the focus is the grid's own.
      TFilterRowPartX& filter = grid_->STFilterPart();
      if (filter.TitleFilterListOpen() && now != grid_) filter.CloseTitleFilterList(false);
    });
  }
  // A text change may fill or empty the field the mark watches.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut) mark_->update();
  return consumed;
}

// ---- the required mark ------------------------------------------------------------------------------------

bool TDBGridInplaceEdit::RequiredMarkShown() {
  TColumnX* column = GetColumn();
  if (!column) return false;
  const TAxisGridDataLinkX& link = grid_->DataLinkX();
  const DataSet* ds = link.GetDataSet();
  const Field* field = column->GetField();
  // As in the cell: without the column's own mark the hook starts from none.
  bool draw = column->HighlightRequired() && link.Active() && ds &&
              (ds->State() == dsEdit || ds->State() == dsInsert) && field && field->Required() && field->IsNull();
  if (grid_->OnCheckDrawRequiredState) grid_->OnCheckDrawRequiredState(column, Text(), draw);
  return draw;
}

QLine TDBGridInplaceEdit::RequiredMarkLine() {
  const QRect text = GetEditRect();
  const int y = height() - 1;
  return QLine(text.left() + 2, y, text.right() - 3, y);
}

void TDBGridInplaceEdit::PaintRequiredMark(QPainter& painter) {
  QPen pen(QColor(255, 0, 0));
  pen.setStyle(Qt::DotLine);
  painter.setPen(pen);
  painter.drawLine(RequiredMarkLine());
}

void TDBGridInplaceEdit::resizeEvent(QResizeEvent* event) {
  TDBAxisGridInplaceEdit::resizeEvent(event);
  mark_->setGeometry(0, height() - 1, width(), 1);
  mark_->raise();
  GuardedCall([this] { PlaceTreeOverlay(); });
}

void TDBGridInplaceEdit::RecreateWnd() {
  TDBAxisGridInplaceEdit::RecreateWnd();
  mark_->raise();
}

}  // namespace velmora::grid
