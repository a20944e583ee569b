// A column's title and the grid's column defaults. A title value that was never set reads the
// grid's title defaults live; its assigned bits live in the column's set.
#pragma once

#include "grid/base/axis/assigned_value.h"
#include "grid/base/axis/axis_types.h"
#include "grid/base/tools/popup_menu.h"

#include <QPointer>
#include <QString>

#include <memory>

namespace velmora::grid {

// Declares a column title and the column defaults its unset values fall back on. Each title getter
// asks its assigned value for the value, passing a default computed from the grid's column
// defaults at the time of the call, so an unassigned title follows later changes to those
// defaults. TAxisBarDefValuesX belongs to a grid and holds column-wide defaults, with a title part
// of type TAxisBarCaptionDefValuesX and a footer part. The title part keeps its own assignment
// bits and reads the grid for its unset Alignment and Color.
class TAxisBarX;
class TAxisBarDefValuesX;
class TCustomDBAxisGridX;
class TPopupMenuX;

// Not copyable; Assign copies settings from another title, and RestoreDefaults is virtual for
// titles with more values.
class TAxisBarTitleX {
 public:
  explicit TAxisBarTitleX(TAxisBarX* column);
  virtual ~TAxisBarTitleX() = default;
  TAxisBarTitleX(const TAxisBarTitleX&) = delete;
  TAxisBarTitleX& operator=(const TAxisBarTitleX&) = delete;

  TAxisBarX* Column() const { return column_; }

  // The default is evaluated on every call, even when the value is assigned, so it must stay cheap
  // and free of side effects.
  FieldAlignment Alignment() const { return alignment_.Get(DefaultAlignment()); }
  void SetAlignment(FieldAlignment value);
  TColor Color() const { return color_.Get(DefaultColor()); }
  void SetColor(TColor value);
  QString Caption() const;
  virtual void SetCaption(const QString& value);
  const TFontX& Font();
  void SetFont(const TFontX& font);
  void RefreshDefaultFont();
  bool TitleButton() const { return titleButton_.Get(DefaultTitleButton()); }
  void SetTitleButton(bool value);
  bool EndEllipsis() const { return endEllipsis_.Get(DefaultEndEllipsis()); }
  void SetEndEllipsis(bool value);
  bool ToolTips() const { return toolTips_.Get(DefaultToolTips()); }
  void SetToolTips(bool value);
  TTextOrientationX Orientation() const { return orientation_.Get(DefaultOrientation()); }
  void SetOrientation(TTextOrientationX value);
  // Unlike the values above, the image index and popup menu have no grid default; -1 is the value
  // before any is set.
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  TPopupMenuX* PopupMenu() const { return popupMenu_; }
  // Held through a QPointer, so PopupMenu() reads null once the menu object is destroyed.
  void SetPopupMenu(TPopupMenuX* menu) { popupMenu_ = menu; }
  // Plain fields with no default lookup and no notification when written.
  QString Hint;
  int SortIndex = 0;

  FieldAlignment DefaultAlignment() const;
  TColor DefaultColor() const;
  QString DefaultCaption() const;
  TFontX DefaultFont() const;
  bool DefaultTitleButton() const;
  bool DefaultEndEllipsis() const;
  bool DefaultToolTips() const;
  TTextOrientationX DefaultOrientation() const;

  // Each Is*Stored check passes the current default, so its answer can change when the grid's
  // defaults change even though the title itself did not.
  bool IsAlignmentStored() const { return alignment_.StoredAgainst(DefaultAlignment()); }
  bool IsColorStored() const { return color_.StoredAgainst(DefaultColor()); }
  bool IsCaptionStored() const { return caption_.StoredAgainst(DefaultCaption()); }
  bool IsFontStored() const;
  bool IsTitleButtonStored() const { return titleButton_.StoredAgainst(DefaultTitleButton()); }
  bool IsEndEllipsisStored() const { return endEllipsis_.StoredAgainst(DefaultEndEllipsis()); }
  bool IsToolTipsStored() const { return toolTips_.StoredAgainst(DefaultToolTips()); }
  bool IsOrientationStored() const { return orientation_.StoredAgainst(DefaultOrientation()); }

  virtual void RestoreDefaults();
  virtual void Assign(const TAxisBarTitleX& source);

 private:
  const TAxisBarDefValuesX* DefValues() const;
  TCustomDBAxisGridX* Grid() const;
  // Returns a reference into mutable storage, so this const method can hand out writable flags.
  quint32& Flags() const;
  void FontChanged();

  TAxisBarX* column_;
  mutable quint32 ownFlags_ = 0;  // only for a title without a column
  TAssignedValueX<FieldAlignment> alignment_;
  TAssignedValueX<TColor> color_;
  TAssignedValueX<QString> caption_;
  TAssignedValueX<bool> titleButton_;
  TAssignedValueX<bool> endEllipsis_;
  TAssignedValueX<bool> toolTips_;
  TAssignedValueX<TTextOrientationX> orientation_;
  // The font sits outside the assigned-value scheme; IsFontStored, RefreshDefaultFont and
  // FontChanged manage its tie to DefaultFont.
  TFontX font_;
  int imageIndex_ = -1;
  QPointer<TPopupMenuX> popupMenu_;
};

// The title part of the grid's column defaults; Alignment and Color read the grid until set.
class TAxisBarCaptionDefValuesX {
 public:
  explicit TAxisBarCaptionDefValuesX(TAxisBarDefValuesX* owner) : owner_(owner) {}
  virtual ~TAxisBarCaptionDefValuesX() = default;
  TAxisBarCaptionDefValuesX(const TAxisBarCaptionDefValuesX&) = delete;
  TAxisBarCaptionDefValuesX& operator=(const TAxisBarCaptionDefValuesX&) = delete;

  FieldAlignment Alignment() const;
  void SetAlignment(FieldAlignment value);
  TColor Color() const;
  void SetColor(TColor value);
  bool IsAlignmentStored() const { return alignment_.StoredAgainst(DefaultAlignment()); }
  bool IsColorStored() const { return color_.StoredAgainst(DefaultColor()); }
  bool EndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool value);
  TTextOrientationX Orientation() const { return orientation_; }
  void SetOrientation(TTextOrientationX value);
  // Plain defaults, written without a repaint, unlike the setters above.
  bool TitleButton = false;
  bool ToolTips = false;
  // Titles with an image show its caption too; the titles repaint.
  bool ShowImageAndText() const { return showImageAndText_; }
  void SetShowImageAndText(bool value);

  void Assign(const TAxisBarCaptionDefValuesX& source);

 private:
  FieldAlignment DefaultAlignment() const;
  TColor DefaultColor() const;
  TCustomDBAxisGridX* Grid() const;

  TAxisBarDefValuesX* owner_;
  // assigned_ is declared before the two values that take a reference to it, so it is initialized
  // first; alignment uses bit 1 and color uses bit 0.
  quint32 assigned_ = 0;
  TAssignedValueX<FieldAlignment> alignment_{assigned_, 1, taLeftJustify};
  TAssignedValueX<TColor> color_{assigned_, 0, clBtnFace};
  bool endEllipsis_ = false;
  bool showImageAndText_ = false;
  TTextOrientationX orientation_ = tohHorizontal;
};

// Footer defaults hold only the tool-tip switch; Assign copies that single field.
struct TColumnFooterDefValuesX {
  bool ToolTips = false;
  void Assign(const TColumnFooterDefValuesX& source) { ToolTips = source.ToolTips; }
};

class TAxisBarDefValuesX {
 public:
  explicit TAxisBarDefValuesX(TCustomDBAxisGridX* grid);
  virtual ~TAxisBarDefValuesX();
  TAxisBarDefValuesX(const TAxisBarDefValuesX&) = delete;
  TAxisBarDefValuesX& operator=(const TAxisBarDefValuesX&) = delete;

  TCustomDBAxisGridX* Grid() const { return grid_; }
  TAxisBarCaptionDefValuesX& Title() const;
  // A plain member, copied by its own Assign rather than through the title part.
  TColumnFooterDefValuesX Footer;

  bool AlwaysShowEditButton() const { return alwaysShowEditButton_; }
  void SetAlwaysShowEditButton(bool value);
  bool EndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool value);
  TTextLayoutX Layout() const { return layout_; }
  void SetLayout(TTextLayoutX value);
  bool HighlightRequired() const { return highlightRequired_; }
  void SetHighlightRequired(bool value);
  bool AutoDropDown = false;
  bool DblClickNextVal = false;
  bool DropDownShowTitles = false;
  bool DropDownSizing = false;
  bool ToolTips = false;

  // Layout and HighlightRequired are not copied.
  void Assign(const TAxisBarDefValuesX& source);

 protected:
  // Descendants override this to give the title part a subclass of TAxisBarCaptionDefValuesX.
  virtual std::unique_ptr<TAxisBarCaptionDefValuesX> CreateTitleDefValues();

 private:
  void Repaint();

  TCustomDBAxisGridX* grid_;
  // Declared mutable, so it can be changed from within the const Title().
  mutable std::unique_ptr<TAxisBarCaptionDefValuesX> title_;
  bool alwaysShowEditButton_ = false;
  bool endEllipsis_ = false;
  // A top layout is the default of a new set of defaults; Assign does not carry layout over from
  // another set.
  TTextLayoutX layout_ = tlTop;
  bool highlightRequired_ = false;
};

}  // namespace velmora::grid
