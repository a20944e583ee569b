// What the axis grid paints a data cell with: fill styles, the per-cell draw information, the
// cell's edit buttons (opaque, or blended through one shared off-screen bitmap), the 3-D cell
// frame, pictures read from blob fields and the text a cell's data hint shows.
#pragma once

#include "grid/base/axis/axis_types.h"
#include "grid/base/grid/grid_types.h"
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/value_helpers.h"

#include <QImage>
#include <QPixmap>
#include <QRect>

class QPainter;

namespace velmora { class Field; }

namespace velmora::grid {

class TAxisBarX;
class TCustomDBAxisGridX;
class TCustomGridX;
class TImageListX;

enum TGridCellFillStyleX : quint8 { cfstDefaultX, cfstThemedX, cfstSolidX, cfstGradientX };

// How the caller draws one data cell.
struct TAxisCellDrawInfoX {
  TGridDrawState State = 0;
  // The caller draws this cell's frame itself.
  bool CallerFramed = false;
};

// A picture in a blob field that no image reader understands.
class EInvalidGraphicX : public GridLibraryError {
 public:
  using GridLibraryError::GridLibraryError;
};

inline const QString kIncorrectImageFormatX = QStringLiteral(" - Incorrect image format.");

// Source alpha of a semi-transparent button: round((100 - transparency) x 2.55).
int EditButtonAlphaX(int transparency);
// The one off-screen bitmap that semi-transparent buttons are drawn into first; it only grows.
QPixmap& GetSharedBlendBitmapX(int width, int height);
QSize SharedBlendBitmapSizeX();

// The button style drawn for the main button of a cell of each edit style.
TEditButtonStyleX CellButtonStyleOfEditStyleX(TEditStyleX style);

struct TCellEditButtonPaintX {
  const TImageListX* Images = nullptr;
  int ImageIndex = -1;
  const QPixmap* Glyph = nullptr;
  int Transparency = 0;
  TColor Color = clWindow;
  bool Active = true;
  bool Flat = false;
  bool Hot = false;
  bool Pressed = false;
  TEditButtonStyleX Style = ebsDropDownX;
};
void DrawCellEditButtonX(TCustomDBAxisGridX* grid, QPainter& painter, const TCellEditButtonPaintX& button,
                         const QRect& clipRect, const QRect& buttonRect);

void Paint3DCellFrameX(TCustomGridX* grid, QPainter& painter, const QRect& rect, bool flat, bool inner,
                       bool outer, bool highlighted);

// The picture of a blob field; EInvalidGraphicX when the bytes are no picture. An empty field
// gives an empty image.
QImage LoadPictureFromFieldX(const Field* field);
// Where a picture of that size goes in the cell: scaled down to fit keeping its aspect ratio,
// never up, centred.
QRect GraphicCellPictureRectX(const QSize& picture, const QRect& cell);

// The text a cell's data hint shows: the pick-list text of image and check-box cells, else the
// display text.
QString GetColumnHintTextX(TAxisBarX* column);

// What the grid shows as a cell's data hint.
struct TDataHintInfoX {
  QPoint CursorPos;
  QRect CellRect;
  int Col = -1;
  int Row = -1;
  QString HintText;
  QPoint HintPos;
  int HintMaxWidth = 0;
  bool WordWrap = false;
  TFontX Font;
};

}  // namespace velmora::grid
