// The row detail panel: a container that opens under the current row inside the grid, so that a
// form can put any controls in it (a second grid with the row's details, typically). The grid
// draws an expand sign at the left of each data row; the panel opens and closes for the current
// row, makes that row taller by its height, and closes when the dataset moves under it.
#pragma once

#include "grid/data/grid/panel_parts.h"

#include "grid/base/tools/color.h"

#include <QPointer>
#include <QScrollArea>

class QPainter;

namespace velmora::grid {

class TRowDetailPanelControlX;
struct TCellTypeX;

enum TBevelCutX : quint8 { bvNoneX, bvLoweredX, bvRaisedX, bvSpaceX };
enum TBevelKindX : quint8 { bkNoneX, bkTileX, bkSoftX, bkFlatX };
enum TBevelEdgeX : quint8 { beLeftX = 1, beTopX = 2, beRightX = 4, beBottomX = 8 };
enum TBorderStyleX : quint8 { bsNoneX, bsSingleX };

class TRowDetailPanelX : public TRowDetailPartX {
 public:
  explicit TRowDetailPanelX(TCustomDBGridX* grid);
  ~TRowDetailPanelX() override;

  TRowDetailPanelControlX* Control() const { return control_; }
  // Copies only Active, as the settings' own assignment does.
  void Assign(const TRowDetailPanelX& source) { SetActive(source.Active()); }

  bool Active() const override { return active_; }
  void SetActive(bool value);
  int Width() const { return width_; }
  void SetWidth(int value);
  int Height() const { return height_; }
  // A maximum set below Height leaves Height stored as it is; the panel is still shown within it.
  int ShownHeight() const override;
  void SetHeight(int value);
  int MinHeight() const { return minHeight_; }
  void SetMinHeight(int value);
  int MaxHeight() const { return maxHeight_; }
  void SetMaxHeight(int value);
  bool VertSizing() const { return vertSizing_; }
  void SetVertSizing(bool value);
  bool SizingBarBeveled() const { return sizingBarBeveled_; }
  void SetSizingBarBeveled(bool value);
  int SizingBarHeight() const { return sizingBarHeight_; }
  void SetSizingBarHeight(int value);
  TColor Color() const;
  void SetColor(TColor value);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);
  bool ParentPopupMenu() const;
  void SetParentPopupMenu(bool value);
  TBorderStyleX BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyleX value);
  // The bevel settings are kept for the form; the panel's frame follows BorderStyle.
  quint8 BevelEdges() const { return bevelEdges_; }
  void SetBevelEdges(quint8 value);
  TBevelCutX BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCutX value);
  TBevelCutX BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCutX value);
  TBevelKindX BevelKind() const { return bevelKind_; }
  void SetBevelKind(TBevelKindX value);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int value);
  // The control inside the panel that takes the focus when the panel gets it; only stored.
  QWidget* ActiveControl() const { return activeControl_; }
  void SetActiveControl(QWidget* control) { activeControl_ = control; }

  // Open for the current row.
  bool Visible() const override { return visible_; }
  // Opens or closes through the permission and the grid's events; false when refused.
  bool SetVisible(bool value) override;

  // Places the control under the current row (or hides it) and sizes that row.
  void UpdateRowDetailPanel() override;
  // The grid row made taller by the open panel, -1 for none.
  int EnlargedRow() const override { return enlargedRow_; }
  // The row's height without the panel: the enlarged row's own (rows of an in-memory table
  // keep heights of their own), else the grid's default.
  int OwnRowHeight() const override;
  // The grid computed the enlarged row's own height anew.
  void OwnRowHeightChanged(int row, int height) override;

  // Whether a data row offers a panel: Active and OnCheckRowHaveDetailPanel.
  bool RowHasDetailPanel();
  // The expand sign at the left of a data cell of the first visible column; returns the width
  // it takes.
  int DrawRowDetailPanelSign(QPainter& canvas, const QRect& cellRect, int row, bool selected, bool hasPanel,
                             TColor cellColor);
  // The cell of an open panel's row keeps the row's own height; the rest is filled.
  QRect CutToOwnHeight(QPainter& canvas, const TCellTypeX& type, int row, const QRect& rect) override;
  // Draws the sign of a data cell of the first data column and answers the rest of the cell.
  QRect DrawSignPart(QPainter& canvas, const TCellTypeX& type, int row, const QRect& rect,
                     TColor cellColor) override;
  // A data cell's rectangle for its content and editor: without the sign, at the row's own height.
  QRect CellDrawRect(const TCellTypeX& type, int row, const QRect& rect) const override;
  // Whether a client point lies on the sign of a data row.
  bool IsOverRowDetailPanelSign(int x, int y);
  // A press that the sign takes toggles the panel of that row (the caller has made it current).
  bool RowDetailPanelSignMouseDown(int x, int y) override;
  // The first data column (index into the columns), -1 without visible columns.
  int SignColumn() const;
  int GroupedIndent() const;

  // Keys the panel takes on the grid: Down into an open panel, Ctrl+Down opens and enters it.
  bool KeyDown(int key, int shift) override;
  bool PadKeyDown(int key) override;
  // Gives the focus to the panel's active control, its first focusable control or the panel.
  void FocusPanel();

 private:
  bool CanOpen() const;
  void ScrollAfterOpen();
  void ScrollAfterClose();
  void SetEnlargedRow(int row);

  TRowDetailPanelControlX* control_ = nullptr;
  bool active_ = false;
  int width_ = 0;
  int height_ = 120;
  int minHeight_ = 1;
  int maxHeight_ = 0;
  bool vertSizing_ = false;
  bool sizingBarBeveled_ = true;
  int sizingBarHeight_ = 8;
  TColor color_;
  bool parentColor_ = false;
  TBorderStyleX borderStyle_ = bsSingleX;
  quint8 bevelEdges_ = beLeftX | beTopX | beRightX | beBottomX;
  TBevelCutX bevelInner_ = bvRaisedX;
  TBevelCutX bevelOuter_ = bvLoweredX;
  TBevelKindX bevelKind_ = bkNoneX;
  int bevelWidth_ = 1;
  QPointer<QWidget> activeControl_;
  bool visible_ = false;
  int enlargedRow_ = -1;
  int ownHeight_ = -1;
};

// The sizing bar under the panel: a split cursor, and dragging it sets the panel's Height.
class TRowDetailSizingBarX : public QWidget {
  Q_OBJECT

 public:
  explicit TRowDetailSizingBarX(TRowDetailPanelControlX* panel);
  bool Beveled = true;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TRowDetailPanelControlX* panel_;
  bool dragging_ = false;
  int pressGlobalY_ = 0;
  int pressHeight_ = 0;
};

// The panel's window: a scroll area inside the grid's viewport, hidden until opened, that keeps
// the controls the application puts into Contents() across openings.
class TRowDetailPanelControlX : public QScrollArea {
  Q_OBJECT

 public:
  TRowDetailPanelControlX(TRowDetailPanelX* settings, QWidget* parent);

  TRowDetailPanelX* Settings() const { return settings_; }
  // The widget the panel's controls go into.
  QWidget* Contents() const { return widget(); }
  TRowDetailSizingBarX* SizingBar() const { return sizingBar_; }
  bool ParentPopupMenu = true;
  // Takes the sizing settings and places the bar.
  void ApplySizing(bool vertSizing, int barHeight, bool beveled);
  void ApplyLook(TBorderStyleX border, TColor color);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceSizingBar();

  TRowDetailPanelX* settings_;
  TRowDetailSizingBarX* sizingBar_;
  int barHeight_ = 0;
};

}  // namespace velmora::grid
