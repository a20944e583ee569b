// The settings of the one extra row a lookup list can show at its top (its texts per column,
// colour, font, shortcut and the value it stands for). Colour and font follow the owner until
// they are set on the row itself.
#pragma once

#include "grid/base/tools/color.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/form_data.h"

#include "data/variant.h"

#include <QFont>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;

namespace velmora::grid {

class TSpecRowX {
 public:
  // The owner's font and colour are the defaults (a widget's font and window colour).
  explicit TSpecRowX(QWidget* owner = nullptr);
  TSpecRowX(const TSpecRowX&) = delete;
  TSpecRowX& operator=(const TSpecRowX&) = delete;

  const QString& CellsText() const { return cellsText_; }
  void SetCellsText(const QString& text);
  // Empty outside the row's texts.
  QString CellText(int index) const;
  int CellCount() const { return int(cellTexts_.size()); }
  TColor GetColor() const;
  void SetColor(TColor color);
  QFont GetFont() const;
  void SetFont(const QFont& font);
  // The font's colour: window text until the font is set; setting it sets the font.
  TColor GetFontColor() const { return fontAssigned_ ? fontColor_ : clWindowText; }
  void SetFontColor(TColor color);
  quint16 ShortCut = kAltDelShortCut;
  bool ShowIfNotInKeyList() const { return showIfNotInKeyList_; }
  void SetShowIfNotInKeyList(bool value);
  const Variant& Value() const { return value_; }
  void SetValue(const Variant& value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  // Set and read by the list that shows the row.
  bool Selected = false;

  std::function<void(TSpecRowX*)> OnChange;
  // The colour the owning list was given, which its palette does not hold.
  std::function<TColor()> OwnerColor;
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  void Assign(const TSpecRowX& source);

  void WriteFormData(FormData& data) const;
  void ReadFormData(const FormData& data);

 private:
  void Changed();
  QFont DefaultFont() const;
  TColor DefaultColor() const;

  QStringList cellTexts_;
  QString cellsText_;
  TColor color_ = clWindow;
  QFont font_;
  TColor fontColor_ = clWindowText;
  QPointer<QWidget> owner_;
  bool showIfNotInKeyList_ = true;
  int updateCount_ = 0;
  Variant value_ = Variant::Null();
  bool visible_ = false;
  bool colorAssigned_ = false;
  bool fontAssigned_ = false;
};

}  // namespace velmora::grid
