// The lookup list's columns: their cell in the special row, and widths and moves that stay with
// the list and never reach the list dataset's fields.
#pragma once

#include "grid/data/grid/column.h"

#include <QFont>
#include <QString>

namespace velmora::grid {

class TDBLookupGridColumnX;
class TDBLookupGridX;

// A column's cell in the special row. Text, colour and font follow the list's special row until
// set: the text is the row's cell text of the column, the colour and font the row's own.
class TGridColumnSpecCellX {
 public:
  explicit TGridColumnSpecCellX(TDBLookupGridColumnX* column) : column_(column) {}

  QString Text() const;
  void SetText(const QString& value);
  TColor Color() const;
  void SetColor(TColor value);
  QFont Font() const;
  void SetFont(const QFont& value);
  // Part of the font: setting either one sets the font, the other kept as it read.
  TColor FontColor() const;
  void SetFontColor(TColor value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  bool TextAssigned() const { return textAssigned_; }
  bool ColorAssigned() const { return colorAssigned_; }
  bool FontAssigned() const { return fontAssigned_; }
  // Text and colour, and the font only when the source's font was set.
  void Assign(const TGridColumnSpecCellX& source);

 private:
  TDBLookupGridX* Grid() const;
  void Changed();

  TDBLookupGridColumnX* column_;
  QString text_;
  TColor color_ = clWindow;
  QFont font_;
  TColor fontColor_ = clWindowText;
  int imageIndex_ = -1;
  bool textAssigned_ = false;
  bool colorAssigned_ = false;
  bool fontAssigned_ = false;
};

class TDBLookupGridColumnX : public TColumnX {
 public:
  explicit TDBLookupGridColumnX(TGridAxisBarsX* collection);

  TGridColumnSpecCellX& SpecCell() { return specCell_; }
  const TGridColumnSpecCellX& SpecCell() const { return specCell_; }
  void SetSpecCell(const TGridColumnSpecCellX& value) { specCell_.Assign(value); }

 protected:
  // The list sizes its columns to itself: a width never becomes a field's display width.
  bool WritesFieldDisplayWidth() const override { return false; }

 private:
  TGridColumnSpecCellX specCell_;
};

}  // namespace velmora::grid
