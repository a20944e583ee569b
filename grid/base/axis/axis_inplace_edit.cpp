// The axis grid's cell editor itself: loading a cell (style, font, colours, read-only state,
// word wrap, mask and text), the effective edit style and its drop-down control, the button
// strip on its panel, the text rectangle, the image area, and the buttons' press and click.
#include "grid/base/axis/axis_inplace_edit.h"

#include "grid/base/axis/axis_grid.h"
#include "grid/base/axis/axis_routines.h"
#include "grid/base/axis/lookup_data.h"
#include "grid/base/axis/popup_data_list.h"
#include "grid/base/edits/calculator.h"
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/popup_month_calendar.h"
#include "grid/base/tools/scoped_flag.h"
#include "grid/base/tools/value_helpers.h"

#include "data/dataset.h"
#include "data/field.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPlainTextEdit>

#include <cmath>

namespace velmora::grid {
namespace {

// A press that closes a button's menu on the button itself only closes it: it is not
// replayed to the button, which would open the menu again.
class ClosingPressTaker : public QObject {
 public:
  explicit ClosingPressTaker(QWidget* button) : button_(button) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      auto* popup = static_cast<QWidget*>(watched);
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (!popup->rect().contains(popup->mapFromGlobal(mouse->globalPosition().toPoint())))
        TakeMouseClickMessageX(popup, button_.data(), *mouse);
    }
    return false;
  }

 private:
  // An item's handler may free the button while the menu shows.
  QPointer<QWidget> button_;
};

bool IsDateFieldX(const Field* field) {
  return field && (field->DataType() == ftDate || field->DataType() == ftDateTime || field->DataType() == ftTimeStamp);
}

}  // namespace

// Made on its first showing, after the grid took the current column's input-method settings
// (which reach an editor that exists then only): it starts from them.
TDBAxisGridInplaceEdit::TDBAxisGridInplaceEdit(TCustomDBAxisGridX* grid)
    : TInplaceEdit(grid), axisGrid_(grid), imeName_(grid->ImeName), imeMode_(grid->ImeMode) {
  // The body leaves room for the buttons and the image; that room shows the editor's colour.
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  buttonsPanel_ = new QWidget(this);
  buttonsPanel_->setObjectName(QStringLiteral("ButtonsPanel"));
  buttonsPanel_->hide();
}

TDBAxisGridInplaceEdit::~TDBAxisGridInplaceEdit() {
  QObject::disconnect(dataListGone_.second);
  // Their hiding on the way out is no close from outside for a half-gone editor to follow.
  if (pickListBox_) pickListBox_->removeEventFilter(this);
  if (mruListBox_) mruListBox_->removeEventFilter(this);
  if (calculator_) calculator_->SetOwnerCombo(nullptr);
  // The popups are windows of their own; they go with the editor. A click on one may have taken
  // the choice whose write freed the grid, and this editor with it, while the popup is still
  // inside that click: it goes once its event is over, owned by no editor meanwhile.
  for (QWidget* popup : {static_cast<QWidget*>(pickListBox_), static_cast<QWidget*>(calendar_),
                         static_cast<QWidget*>(calculator_), static_cast<QWidget*>(mruListBox_)}) {
    if (!popup) continue;
    popup->hide();
    popup->setParent(nullptr);
    popup->deleteLater();
  }
}

TAxisBarX* TDBAxisGridInplaceEdit::GetColumn() const {
  if (!axisGrid_) return nullptr;
  const int index = axisGrid_->GetSelectedIndex();
  if (index < 0 || index >= axisGrid_->Columns().Count()) return nullptr;
  return axisGrid_->Columns().At(index);
}

TMRUListX* TDBAxisGridInplaceEdit::MRUList() const {
  TAxisBarX* column = mruColumn_.get();
  return column ? &column->MRUList() : nullptr;
}

void TDBAxisGridInplaceEdit::ColumnDeleting(TAxisBarX* column) {
  if (!mruColumn_.Is(column)) return;
  if (mruListBox_ && column->MRUList().DroppedDown) {
    column->MRUList().DroppedDown = false;
    mruListBox_->hide();
  }
  mruColumn_.reset();
}

TEditButtonControlX* TDBAxisGridInplaceEdit::ButtonControl(int index) const {
  return index >= 0 && index < int(controls_.size()) ? controls_[size_t(index)].control : nullptr;
}

QWidget* TDBAxisGridInplaceEdit::SeparatorLine(int index) const {
  return index >= 0 && index < int(controls_.size()) ? controls_[size_t(index)].line : nullptr;
}

TEditButtonControlX* TDBAxisGridInplaceEdit::FirstVisibleControl() const {
  for (const ControlLine& c : controls_) {
    if (!c.control->isHidden()) return c.control;
  }
  return nullptr;
}

bool TDBAxisGridInplaceEdit::IsDataListStyle() const {
  return editStyle_ == esDataListX || editStyle_ == esAltDataListX || editStyle_ == esListSourceX ||
         editStyle_ == esAltListSourceX;
}

bool TDBAxisGridInplaceEdit::IsPickListStyle() const {
  return editStyle_ == esPickListX || editStyle_ == esAltPickListX;
}

bool TDBAxisGridInplaceEdit::IsCalendarStyle() const {
  return editStyle_ == esDateCalendarX || editStyle_ == esAltDateCalendarX;
}

bool TDBAxisGridInplaceEdit::IsCalculatorStyle() {
  if (editStyle_ != esDropDownX && editStyle_ != esAltDropDownX) return false;
  TAxisBarX* column = GetColumn();
  const Field* field = column ? column->GetField() : nullptr;
  return field && IsNumericFieldTypeX(field->DataType());
}

void TDBAxisGridInplaceEdit::SetIme(const QString& name, TImeModeX mode) {
  imeName_ = name;
  imeMode_ = mode;
  ApplyImeMode();
}

void TDBAxisGridInplaceEdit::ApplyImeMode() {
  if (Body()) Body()->setAttribute(Qt::WA_InputMethodEnabled, imeMode_ != imDisable);
}

// ---- loading a cell -----------------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::LoadCellContents() {
  dropDownFormState_ = -1;
  TAxisBarX* column = GetColumn();
  if (!column) return;
  ScopedFlagX loading(loading_);
  SetColumnEditStyle(GetColumnEditStyleX(column));
  TFontX font = column->Font();
  setFont(font.Font);
  // Measured before the hooks: a hook that opens or locks the cell is then marked, and the grid
  // follows the editor, a read-only grid's cell included.
  const bool defaultReadOnly = !column->OwnModifyPermission();
  TAxisColCellParamsX& params = axisGrid_->ColCellParams();
  column->FillColCellParams(params);
  params.Background = column->Color();
  params.Font = &font;
  params.State = gdFocused;
  params.Text = GetColumnEditTextX(column);
  params.ReadOnly = defaultReadOnly;
  axisGrid_->GetCellParams(column, font, params.Background, gdFocused);
  if (!axisGrid_->Loading()) column->GetColCellParams(true, params);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, axisGrid_->Resolve(params.Background));
  pal.setColor(QPalette::Text, axisGrid_->Resolve(font.Color));
  setPalette(pal);
  setFont(font.Font);
  imageIndex_ = params.ImageIndex;
  UpdateImageArea();
  // The hooks' answer is the editor's state; the mark tells the grid that it differs from the
  // column's own permission.
  readOnlyStored_ = params.ReadOnly != defaultReadOnly;
  SetReadOnly(params.ReadOnly);
  // Changing read-only turns the body's input method back on: the column's mode goes on after.
  ApplyImeMode();
  // The rectangle the cell paints in, as the editor will cover it: a data row's height also
  // holds the grid line below it, which made every one-line cell look two lines high.
  SetWordWrap(column->CanWordWrap(axisGrid_->CalcCellDrawRect(axisGrid_->Col(), axisGrid_->Row()).height()));
  SetText(QString());
  SetEditMask(GetColumnEditMaskX(column));
  // The limit of the cell before would cut the text as it goes in.
  SetMaxLength(0);
  SetText(params.Text);
  SetMaxLength(std::max(axisGrid_->GetEditLimit(), 0));
  mruColumn_ = WeakRef<TAxisBarX>(column);
  if (TEditButtonControlX* main = ButtonControl(0)) main->SetAlwaysDown(false);
  params.Font = nullptr;
}

void TDBAxisGridInplaceEdit::SetColumnEditStyle(TEditStyleX style) {
  columnEditStyle_ = style;
  UpdateEditStyle();
  update();
}

void TDBAxisGridInplaceEdit::UpdateEditStyle() {
  TAxisBarX* column = GetColumn();
  if (columnEditStyle_ != esSimpleX) {
    editStyle_ = columnEditStyle_;
  } else if (TEditButtonControlX* first = FirstVisibleControl(); !first) {
    editStyle_ = esSimpleX;
  } else {
    switch (first->Style()) {
      case ebsDropDownX:
      case ebsAltDropDownX: {
        Field* field = column ? column->GetField() : nullptr;
        if (!field) break;
        TDBLookupDataX& lookup = column->LookupParams();
        if (lookup.GetLookupDefined()) {
          DataSet* ds = field->GetDataSet();
          std::vector<Field*> keys;
          if (ds) keys = GetFieldsArrayX(*ds, QString(), lookup.GetKeyFieldNames());
          const TAxisGridDataLinkX& link = axisGrid_->DataLinkX();
          const bool columnReadOnly = column->IsAssigned(avReadOnly) && column->ReadOnly();
          if (!keys.empty() && AllFieldsCanModifyX(keys) && !columnReadOnly && !axisGrid_->ReadOnly() &&
              link.Active() && !link.ReadOnly())
            editStyle_ = esDataListX;
          break;
        }
        if (column->HasPickItems() && !column->ReadOnly()) editStyle_ = esPickListX;
        else if (IsDateFieldX(field) && !column->ReadOnly()) editStyle_ = esDateCalendarX;
        else editStyle_ = esSimpleX;
        break;
      }
      case ebsEllipsisX: editStyle_ = esEllipsisX; break;
      case ebsUpDownX: editStyle_ = esUpDownX; break;
      case ebsAltUpDownX: editStyle_ = esAltUpDownX; break;
      default:
        // A glyph, plus or minus button keeps the style the editor had.
        break;
    }
  }
  update();
  UpdateActiveList();
}

void TDBAxisGridInplaceEdit::UpdateActiveList() {
  if (IsPickListStyle()) {
    TPopupListboxX* list = GetPickListBox();
    TAxisBarX* column = GetColumn();
    list->SetImages(column ? column->ImageList() : nullptr);
    activeList_ = list;
  } else if (IsDataListStyle()) {
    // The column's popup data list comes with the data grid; without one nothing opens.
    TAxisBarX* column = GetColumn();
    IPopupDataListX* list = column ? column->GetPopupDataList() : nullptr;
    activeList_ = list ? list->ListWidget() : nullptr;
    if (list && dataListGone_.first != activeList_) {
      // The column's list going away leaves the editor a plain one.
      QObject::disconnect(dataListGone_.second);
      dataListGone_ = {activeList_, connect(activeList_, &QObject::destroyed, this, [this] {
                         editStyle_ = esSimpleX;
                         dataListGone_.first = nullptr;
                       })};
    }
    if (list) {
      list->SetListDrawMemoText(axisGrid_->DrawMemoText());
      QPointer<TDBAxisGridInplaceEdit> self(this);
      list->OnMouseCloseUp = [self](bool accept) {
        if (self) self->CloseUp(accept);
      };
    }
  } else if (IsCalendarStyle()) {
    activeList_ = GetCalendar();
  } else if (IsCalculatorStyle()) {
    activeList_ = GetCalculator();
  } else {
    activeList_ = nullptr;
  }
}

// ---- layout -------------------------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::ApplyTextMargins() {
  if (!axisGrid_) {
    TInplaceEdit::ApplyTextMargins();
    return;
  }
  QCoreApplication::removePostedEvents(this, PrivateMessageEventX::TypeOf(pmCalendarCalculatorClosedX));
  UpdateEditButtons();
  for (const ControlLine& c : controls_) {
    c.control->setEnabled(true);
    c.control->SetButtonActive(true);
  }
  UpdateEditStyle();
  const QRect r = GetEditRect();
  // The text starts at the rectangle's top, where the cell draws it, however tall the row is;
  // the line edit keeps one pixel of its own above the text.
  SetAlignment((Alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
  SetTextMargins(r.left(), width() - r.right() - 1, std::max(r.top() - 1, 0));
  // The pointer is followed beside the text as well, where the arrow shows.
  if (QWidget* body = WrapBody() ? WrapBody()->viewport() : Body()) body->setMouseTracking(true);
  UpdateImageArea();
}

bool TDBAxisGridInplaceEdit::IsTreeColumn(const TAxisBarX* column) const {
  // The tree's indent lies in front of the first visible column only.
  return axisGrid_ && column && axisGrid_->TreeShown() && !axisGrid_->VisibleColumns().empty() &&
         axisGrid_->VisibleColumns().front() == column;
}

QRect TDBAxisGridInplaceEdit::GetEditRect() {
  const bool flat = axisGrid_ && axisGrid_->Flat();
  QRect r = RectX(0, flat ? 1 : 2, width() - 2, flat ? height() - 1 : height());
  TAxisBarX* column = GetColumn();
  r.setLeft(axisGrid_ ? axisGrid_->GetInplaceEditLeftMargin(column) : 3);
  const int h = QFontMetrics(font()).height();
  if (h - 1 >= r.height()) r.setTop(r.top() - 1);
  if (r.height() < h && r.bottom() + 1 < height()) r.setBottom(r.bottom() + 1);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  if (buttonWidth_ > 0) {
    if (rtl) r.setLeft(r.left() + buttonWidth_);
    else r.setRight(r.right() - buttonWidth_);
  }
  int imageSpace = 0;
  if (column && column->ImageList() && column->ShowImageAndText()) imageSpace += column->ImageList()->Width() + 5;
  if (IsTreeColumn(column)) imageSpace += axisGrid_->GetTreeIndent();
  if (rtl) r.setRight(r.right() - imageSpace);
  else r.setLeft(r.left() + imageSpace);
  return r;
}

void TDBAxisGridInplaceEdit::UpdateEditButtons() {
  TAxisBarX* column = GetColumn();
  const int n = column ? column->EditButtons().Count() : 0;
  const size_t count = size_t(n) + 1;
  while (controls_.size() > count) {
    // A button's own handler may have brought the editor to a column with fewer buttons: that
    // button is still inside its press or release, so it goes once its event is over.
    for (QWidget* w : {static_cast<QWidget*>(controls_.back().control), controls_.back().line}) {
      w->hide();
      w->deleteLater();
    }
    controls_.pop_back();
  }
  while (controls_.size() < count) {
    ControlLine entry;
    entry.control = new TEditButtonControlX(buttonsPanel_);
    entry.control->resize(10, 17);
    TEditButtonControlX* control = entry.control;
    control->OnDown = [this, control](QObject*, bool top, bool& autoRepeat, bool& handled) {
      EditButtonDown(control, top, autoRepeat, handled);
    };
    control->OnClick = [this](TEditButtonControlX* sender) { EditButtonClick(sender); };
    // Its mouse moves and releases are the editor's to look at first.
    control->installEventFilter(this);
    entry.line = new QWidget(buttonsPanel_);
    entry.line->setAutoFillBackground(true);
    controls_.push_back(entry);
  }
  const bool flat = axisGrid_ && axisGrid_->Flat();
  const bool styled = StyleServicesEnabledX();
  const int defaultWidth = flat ? DefaultEditButtonWidthX() : VerticalScrollBarWidthX();
  std::vector<int> widths(count, 0);
  // The main button.
  {
    TEditButtonControlX* main = controls_[0].control;
    const bool visible = columnEditStyle_ != esSimpleX;
    main->setVisible(visible);
    main->SetButtonStyle(CellButtonStyleOfEditStyleX(columnEditStyle_));
    main->SetGlyph(QPixmap(), 1);
    main->setToolTip(QString());
    main->SetFlat(flat);
    widths[0] = visible ? defaultWidth : 0;
  }
  for (int i = 1; i <= n; ++i) {
    const TEditButtonX* button = column->EditButtons().EditButtons(i - 1);
    TEditButtonControlX* control = controls_[size_t(i)].control;
    control->setVisible(button->Visible());
    control->setEnabled(button->Enabled());
    control->SetButtonStyle(button->Style());
    control->SetGlyph(button->Glyph(), button->NumGlyphs());
    control->setToolTip(button->Hint());
    control->SetFlat(flat);
    control->SetImages(const_cast<TEditButtonImagesX*>(&button->Images()));
    widths[size_t(i)] = button->Visible() ? (button->Width() > 0 ? button->Width() : defaultWidth) : 0;
  }
  // One height for all: a third taller than wide on a tall flat editor, else the editor's.
  int height = -1;
  for (size_t i = 0; i < count; ++i) {
    if (widths[i] == 0) continue;
    const int w = widths[i];
    const int h = int(std::nearbyint(w * 3 / 2.0)) < this->height() ? FlatButtonWidthX(w, flat) : this->height();
    height = height < 0 ? h : std::min(height, h);
  }
  int total = 0;
  for (size_t i = 0; i < count; ++i) {
    const bool lineShown = flat && widths[i] > 0 && !styled;
    controls_[i].line->setVisible(lineShown);
    total += widths[i] + (lineShown ? 1 : 0);
  }
  if (flat && total > 0 && !styled) --total;
  buttonWidth_ = total;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  int x = rtl ? buttonWidth_ : 0;
  for (size_t i = 0; i < count; ++i) {
    ControlLine& c = controls_[i];
    const int w = widths[i];
    const int lineWidth = c.line->isVisibleTo(buttonsPanel_) ? 1 : 0;
    if (rtl) {
      x -= w;
      c.control->setGeometry(x, 0, w, std::max(height, 0));
      x -= lineWidth;
      c.line->setGeometry(x, 0, lineWidth, std::max(height, 0));
    } else {
      c.control->setGeometry(x, 0, w, std::max(height, 0));
      x += w;
      c.line->setGeometry(x, 0, lineWidth, std::max(height, 0));
      x += lineWidth;
    }
    QPalette p = c.line->palette();
    p.setColor(QPalette::Window, axisGrid_ ? axisGrid_->Resolve(clBtnFace) : QColor(Qt::lightGray));
    c.line->setPalette(p);
  }
  if (buttonWidth_ >= 1 && height > 0) {
    buttonsPanel_->setGeometry(rtl ? 0 : width() - buttonWidth_, 0, buttonWidth_, height);
    buttonsPanel_->show();
    buttonsPanel_->raise();
  } else {
    buttonsPanel_->hide();
  }
}

void TDBAxisGridInplaceEdit::resizeEvent(QResizeEvent* event) {
  TInplaceEdit::resizeEvent(event);
  if (axisGrid_ && isVisible()) GuardedCall([this] { ApplyTextMargins(); });
}

// ---- the image area -----------------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::UpdateImageIndex() {
  TAxisBarX* column = GetColumn();
  if (!column || !column->ImageList()) return;
  int index = -1;
  if (column->HasPickItems()) {
    // Found without letter case, as the cell finds the image it shows.
    index = IndexOfTextInStringsX(column->PickList(), axisGrid_->EditText(), itoIgnoreCaseX);
  } else if (Field* field = column->GetField(); field && IsNumericFieldTypeX(field->DataType())) {
    index = GetFieldValueAsIntegerX(field, -1);
  }
  if (index == -1) index = column->NotInKeyListIndex();
  if (index != imageIndex_) {
    imageIndex_ = index;
    UpdateImageArea();
  }
}

namespace {

// The image in front of the text: a child over the edit body, which fills its whole area.
// The arrow shows over it, as everywhere outside the text.
class EditImageArea : public QWidget {
 public:
  explicit EditImageArea(TDBAxisGridInplaceEdit* editor) : QWidget(editor), editor_(editor) {
    setObjectName(QStringLiteral("ImageArea"));
    setCursor(Qt::ArrowCursor);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
  }

 protected:
  // Outside the text the mouse places no caret; a double-click reaches the grid and steps the
  // value as anywhere on the editor. It may free the grid, and this area with it.
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    // With the press that opened the editor it makes a double-click.
    if (editor_->PressCompletesDoubleClick(event)) editor_->DblClickToGridAndStep(event->modifiers());
  }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    event->accept();
    editor_->DblClickToGridAndStep(event->modifiers());
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    GuardedCall([&] { editor_->DrawEditImage(painter, rect()); });
  }

 private:
  TDBAxisGridInplaceEdit* editor_;
};

}  // namespace

void TDBAxisGridInplaceEdit::paintEvent(QPaintEvent* event) { TInplaceEdit::paintEvent(event); }

void TDBAxisGridInplaceEdit::DrawEditImage(QPainter& painter, const QRect& area) {
  TAxisBarX* column = GetColumn();
  if (!column || !column->ImageList() || imageIndex_ < 0 || !isVisible()) return;
  ScopedCanvasClip clip(painter, area);
  DrawImageListImageCenteredX(painter, area, *column->ImageList(), imageIndex_, false);
}

void TDBAxisGridInplaceEdit::UpdateImageArea() {
  TAxisBarX* column = GetColumn();
  if (!column || !column->ImageList() || !column->ShowImageAndText() || imageIndex_ < 0) {
    if (imageArea_) imageArea_->hide();
    return;
  }
  if (!imageArea_) imageArea_ = new EditImageArea(this);
  const int w = column->ImageList()->Width();
  // The tree's indent leads the cell, at its right edge right to left, and the picture follows it.
  const int lead = 2 + (IsTreeColumn(column) ? axisGrid_->GetTreeIndent() : 0);
  const int left = layoutDirection() == Qt::RightToLeft ? width() - w - lead : lead;
  imageArea_->setGeometry(left, 0, w, height());
  imageArea_->show();
  imageArea_->raise();
  imageArea_->update();
}

void TDBAxisGridInplaceEdit::RecreateWnd() {
  TInplaceEdit::RecreateWnd();
  // A multi-line body gets its menu requests and drops on its viewport.
  if (QPlainTextEdit* wrap = WrapBody()) wrap->viewport()->installEventFilter(this);
  ApplyImeMode();
  // The new body lies over the panel and the image; they stay on top.
  if (buttonsPanel_) buttonsPanel_->raise();
  if (imageArea_) imageArea_->raise();
}

// ---- buttons ------------------------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::EditButtonDown(TEditButtonControlX* sender, bool topButton, bool& autoRepeat, bool& handled) {
  if (isVisible()) setFocus(Qt::OtherFocusReason);
  handled = false;
  TAxisBarX* column = GetColumn();
  if (!column) return;
  int index = -1;
  for (size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i].control == sender) index = int(i);
  }
  // A handler that hid the editor or took it to another column ended the press: nothing opens
  // or steps under a hidden editor or for a cell the press was not on.
  const bool shown = isVisible();
  // A handler may also free the grid, and this editor with it.
  const QPointer<TDBAxisGridInplaceEdit> editorAlive(this);
  const auto ended = [&] { return !editorAlive || (shown && !isVisible()) || GetColumn() != column; };
  if (index == 0) {
    if (column->OnEditButtonDown) column->OnEditButtonDown(column, topButton, autoRepeat, handled);
    if (ended()) return;
    if (!handled) ShowDropDownForm(nullptr, sender, handled);
    // The form's open handler may have freed the grid, or ended the press as the press's may.
    if (ended()) return;
    if (!handled) ButtonDown(!topButton);
    return;
  }
  if (index < 1) return;
  controls_[size_t(index)].pressed.reset();
  if (index > column->EditButtons().Count()) return;
  TEditButtonX* button = column->EditButtons().EditButtons(index - 1);
  const WeakRef<TEditButtonX> alive(button);
  controls_[size_t(index)].pressed = alive;
  if (button->OnDown) button->OnDown(sender, topButton, autoRepeat, handled);
  // A handler that took the button away ended the press as well.
  if (!alive || ended()) return;
  if (!handled) ShowDropDownForm(button, sender, handled);
  // So may the form's open handler, or take the button away with its menu.
  if (handled || !alive || ended()) return;
  if (QMenu* menu = button->DropdownMenu()) {
    // Under the button's left edge; a right-to-left menu opens leftwards from its right edge.
    QPoint at = sender->mapToGlobal(QPoint(0, sender->height()));
    if (menu->layoutDirection() == Qt::RightToLeft) at.rx() += sender->width();
    ClosingPressTaker taker(sender);
    menu->installEventFilter(&taker);
    // An item's handler may free the menu, the button, or the grid with this editor.
    const QPointer<QMenu> menuAlive(menu);
    const QPointer<TEditButtonControlX> senderAlive(sender);
    menu->exec(at);
    if (menuAlive) menuAlive->removeEventFilter(&taker);
    if (!editorAlive || !senderAlive) return;
    // The menu had the press's release: the button comes back up.
    sender->setDown(false);
    sender->update();
    return;
  }
  if (FirstVisibleControl() == sender) ButtonDown(!topButton);
}

void TDBAxisGridInplaceEdit::ButtonDown(bool lower) {
  if (editStyle_ == esUpDownX || editStyle_ == esAltUpDownX) {
    UpDownStep(lower);
    return;
  }
  if (!listDropped_) {
    DropDown();
    droppedByPress_ = true;
  }
}

void TDBAxisGridInplaceEdit::EditButtonClick(TEditButtonControlX* sender) {
  TAxisBarX* column = GetColumn();
  if (!column) return;
  bool handled = false;
  const bool main = ButtonControl(0) == sender;
  // A click's handler may free the grid, and this editor with it.
  const QPointer<TDBAxisGridInplaceEdit> alive(this);
  if (main && (editStyle_ == esEllipsisX || editStyle_ == esDropDownX || editStyle_ == esAltDropDownX))
    axisGrid_->EditButtonClick();
  if (!alive) return;
  if (main) {
    if (column->OnEditButtonClick) column->OnEditButtonClick(column, handled);
  } else {
    // The column's buttons may have changed since the press: the click is the pressed button's,
    // and a control whose button went (or shows another one now) clicks nothing.
    for (size_t i = 1; i < controls_.size(); ++i) {
      if (controls_[i].control != sender || int(i) > column->EditButtons().Count()) continue;
      TEditButtonX* button = column->EditButtons().EditButtons(int(i) - 1);
      if (controls_[i].pressed.Is(button)) button->Click(sender, handled);
      break;
    }
  }
  if (!alive) return;
  if (!handled && listDropped_ && !droppedByPress_ && (main || FirstVisibleControl() == sender)) CloseUp(false);
  droppedByPress_ = false;
}

QWidget* TDBAxisGridInplaceEdit::ActiveListArea() const {
  if (auto* scrolled = qobject_cast<QAbstractScrollArea*>(activeList_.data())) return scrolled->viewport();
  return activeList_;
}

bool TDBAxisGridInplaceEdit::PassButtonPressToList(TEditButtonControlX* sender, QMouseEvent* event) {
  QWidget* area = ActiveListArea();
  if (!listVisible_ || !area || !(event->buttons() & Qt::LeftButton)) return false;
  const QPoint global = event->globalPosition().toPoint();
  const QPoint p = area->mapFromGlobal(global);
  IPopupDataListX* dataList = ActiveDataList();
  const bool inside = dataList ? dataList->DataRect().contains(p) : area->rect().contains(p);
  if (!inside) return false;
  // The button lets the press go; the list takes it where the pointer now is.
  sender->setDown(false);
  sender->update();
  pressPassedTo_ = area;
  QMouseEvent press(QEvent::MouseButtonPress, p, global, Qt::LeftButton, Qt::LeftButton, event->modifiers());
  QCoreApplication::sendEvent(area, &press);
  return true;
}

bool TDBAxisGridInplaceEdit::EditButtonMouseMove(TEditButtonControlX* sender, QMouseEvent* event) {
  if (QWidget* target = pressPassedTo_) {
    const QPoint global = event->globalPosition().toPoint();
    QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(global), global, Qt::NoButton, event->buttons(),
                     event->modifiers());
    QCoreApplication::sendEvent(target, &move);
    return true;
  }
  if (sender != ButtonControl(0)) return false;
  return PassButtonPressToList(sender, event);
}

bool TDBAxisGridInplaceEdit::EditButtonMouseUp(TEditButtonControlX* sender, QMouseEvent* event) {
  if (!sender->rect().contains(event->position().toPoint())) droppedByPress_ = false;
  QPointer<QWidget> target = pressPassedTo_;
  pressPassedTo_ = nullptr;
  if (!target) return false;
  const QPoint global = event->globalPosition().toPoint();
  QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(global), global, event->button(),
                      event->buttons(), event->modifiers());
  QCoreApplication::sendEvent(target, &release);
  return true;
}

void TDBAxisGridInplaceEdit::UpDownStep(bool lower) {
  TAxisBarX* column = GetColumn();
  if (!column) return;
  // The record's edit start and the typed text's write may free the grid, this editor and the
  // column with it, or the column alone: the step then has nothing to go into.
  const QPointer<TDBAxisGridInplaceEdit> alive(this);
  const WeakRef<TAxisBarX> columnAlive(column);
  const auto gone = [&] { return !alive || !columnAlive; };
  if (!column->CanModify(true) || gone()) return;
  if (Text() != GetColumnEditTextX(column)) {
    axisGrid_->SetGridEditText(Text());
    axisGrid_->UpdateData();
    if (gone()) return;
  }
  double step = lower ? -column->Increment : column->Increment;
  if (column->GetValueDisplayKind() != vkTextX) step = -step;
  column->SetNextFieldValue(step);
}

}  // namespace velmora::grid
