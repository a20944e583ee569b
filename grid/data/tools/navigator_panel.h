// The navigator strip beside the grid's horizontal bar: a box with the record count (and the
// number of selected records), ten dataset buttons drawn as tool-bar buttons, and a place for
// the search panel. Which buttons are enabled is a table of the dataset's state, kept apart
// from the painting so it can be checked alone.
#pragma once

#include "data/variant.h"
#include "grid/base/tools/color.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace velmora {
class DataSource;
}

namespace velmora::grid {

class TCustomDBGridX;
class TImageListX;
class TDataLinkX;

enum TNavigateBtnX : quint8 {
  nbFirstX,
  nbPriorX,
  nbNextX,
  nbLastX,
  nbInsertX,
  nbDeleteX,
  nbEditX,
  nbPostX,
  nbCancelX,
  nbRefreshX,
};
inline constexpr int kNavButtonCount = 10;
using TNavButtonSetX = quint16;
inline constexpr TNavButtonSetX kAllNavButtons = 0x3FF;

enum TGridSBItemX : quint8 {
  gsbiRecordsInfoX = 1 << 0,
  gsbiNavigator = 1 << 1,
  gsbiSelAggregationInfoX = 1 << 2,
};
using TGridSBItemsX = quint8;
inline constexpr TGridSBItemsX kDefaultSBItems = gsbiRecordsInfoX | gsbiNavigator | gsbiSelAggregationInfoX;

// What decides the buttons: link active, editing, a data row, the dataset's ends and rights.
struct TNavStateX {
  bool Active = false;
  bool Editing = false;
  bool DataRow = true;
  bool AtFirst = false;  // the current record is the first one (or there is none)
  bool AtLast = false;
  bool Empty = false;
  bool CanModify = false;
  quint8 AllowedOperations = 0;
};
std::array<bool, kNavButtonCount> NavigatorButtonStates(const TNavStateX& state);

// "120" or, with selected records, "120 (3)"; empty without an open dataset.
QString NavigatorRecordsInfo(bool open, int records, int selected);

// The selection box's text from the five aggregates (sum, count, average, min, max; Null
// ones left out): " Sum: 6   Count: 3 ". Each value's first and last character position
// goes to spans, in that order.
struct TNavAggregateSpanX {
  int From = 0;
  int Length = 0;
  QString Value;
};
QString NavigatorSelectionInfo(const std::array<Variant, 5>& aggregates, std::vector<TNavAggregateSpanX>* spans);

class TDBGridXNavigatorPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TDBGridXNavigatorPanel(TCustomDBGridX* grid, QWidget* parent = nullptr);
  ~TDBGridXNavigatorPanel() override;

  TCustomDBGridX* Grid() const { return grid_; }
  // The buttons act on this source's dataset and follow its notifications.
  void SetDataSource(DataSource* source);
  TNavButtonSetX VisibleButtons() const { return visibleButtons_; }
  void SetVisibleButtons(TNavButtonSetX value);
  TGridSBItemsX VisibleItems() const { return visibleItems_; }
  void SetVisibleItems(TGridSBItemsX value);
  // Line N replaces the default hint of button N when not empty (ten lines count).
  QStringList Hints;
  void SetHints(const QStringList& hints);
  QString Hint(int button) const;
  // The strip's width is kept below this (0: no limit), so a scroll bar beside it keeps room.
  int MaxWidth = 0;
  void SetSearchPanelControl(QWidget* control);
  // The colour of the separators and of the strip's top and right edges.
  TColor LineColor() const { return lineColor_; }
  void SetLineColor(TColor value);
  // Flat buttons show their frame only while hot or pressed.
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  // The glyph lists (the shared ones while none is set), normal and disabled.
  TImageListX* Images() const { return images_; }
  void SetImages(TImageListX* value);
  TImageListX* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(TImageListX* value);
  virtual int GetSeparatorWidth() const { return 7; }

  bool ButtonEnabled(int button) const { return enabled_[size_t(button)]; }
  bool ButtonVisible(int button) const;
  QRect ButtonRect(int button) const { return buttonRects_[size_t(button)]; }
  QRect RecordsInfoRect() const { return infoRect_; }
  QString RecordsInfoText() const { return infoText_; }
  // The aggregates of the selected cells (in-memory tables only); empty when none apply.
  QString SelectionInfoText() const { return selText_; }
  QRect SelectionInfoRect() const { return selRect_; }
  // Where one value of the selection box stands in the strip.
  QRect SelectionValueRect(int index) const;
  int SelectionValueCount() const { return int(selSpans_.size()); }
  int FocusedButton() const { return focused_; }
  // The width the visible parts need.
  int NeededWidth() const;

  void UpdateButtons();
  void UpdateInfoBoxes();
  // The records box is at least as wide as the grid's indicator column: a change of that
  // column's width lays the strip out again.
  void FollowIndicatorWidth();
  void UpdateWidth();
  // The action of a button; the dataset's errors pass to the caller.
  virtual void BtnClick(int button);

  std::function<void(TDBGridXNavigatorPanel*, int button)> BeforeAction;
  std::function<void(TDBGridXNavigatorPanel*, int button)> OnClick;

  // Auto-repeat of prior and next: the first pause and the later ones.
  static constexpr int kRepeatFirstMs = 400;
  static constexpr int kRepeatMs = 100;
  QTimer& RepeatTimer() { return repeat_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int ButtonAt(const QPoint& pos) const;
  // The records box: its text in the grid's font one point smaller, at least the indicator
  // column's width.
  QFont RecordsInfoFont() const;
  int RecordsInfoWidth() const;
  void Layout();
  void RepeatTick();
  // Whether the press of a held button still owns the mouse.
  bool HoldsMouse() const;
  void PaintButton(QPainter& painter, int button);

  TCustomDBGridX* grid_;
  std::unique_ptr<TDataLinkX> link_;
  TNavButtonSetX visibleButtons_ = kAllNavButtons;
  TGridSBItemsX visibleItems_ = kDefaultSBItems;
  std::array<bool, kNavButtonCount> enabled_{};
  std::array<QRect, kNavButtonCount> buttonRects_{};
  QRect infoRect_;
  QRect separatorRect_;
  QString infoText_;
  QRect selSeparatorRect_;
  QRect selRect_;
  QString selText_;
  std::vector<TNavAggregateSpanX> selSpans_;
  void UpdateSelectionInfo();
  int SelectionValueAt(const QPoint& pos) const;
  QPointer<QWidget> searchControl_;
  TColor lineColor_ = clBtnShadow;
  bool flat_ = false;
  TImageListX* images_ = nullptr;
  TImageListX* disabledImages_ = nullptr;
  int pressed_ = -1;
  int hot_ = -1;
  int focused_ = 0;
  bool pressedInside_ = false;
  QTimer repeat_;
};

}  // namespace velmora::grid
