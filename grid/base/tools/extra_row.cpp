// The extra row's settings, their defaults from the owner and their storage.
#include "grid/base/tools/extra_row.h"

#include "grid/base/tools/value_helpers.h"

#include <QApplication>
#include <QJsonObject>
#include <QWidget>

namespace velmora::grid {

// font_ starts as a copy of the owner's font, so it is the font the row falls back on once the
// owner is gone; with no owner it stays a default QFont.
TSpecRowX::TSpecRowX(QWidget* owner) : owner_(owner) { font_ = DefaultFont(); }

// While the QPointer still holds a live widget, the default follows that widget's current font.
// After the widget is destroyed, the pointer reads null and the default is the copy taken at
// construction.
QFont TSpecRowX::DefaultFont() const { return owner_ ? owner_->font() : font_; }

TColor TSpecRowX::DefaultColor() const {
  // The OwnerColor callback wins over everything else. Without it, the owner's palette Base colour
  // is used. Without an owner, color_ is used, which is clWindow until a colour is set.
  if (OwnerColor) return OwnerColor();
  return owner_ ? FromQColor(owner_->palette().color(QPalette::Base)) : color_;
}

void TSpecRowX::SetCellsText(const QString& text) {
  // Equal text neither resplits nor notifies; this is the only place cellTexts_ is rebuilt, so it
  // always matches cellsText_.
  if (cellsText_ == text) return;
  cellsText_ = text;
  SplitCellsTextX(cellTexts_, text);
  Changed();
}

QString TSpecRowX::CellText(int index) const {
  // A negative index or one past the end gives an empty string rather than failing.
  return index >= 0 && index < cellTexts_.size() ? cellTexts_.at(index) : QString();
}

TColor TSpecRowX::GetColor() const { return colorAssigned_ ? color_ : DefaultColor(); }

void TSpecRowX::SetColor(TColor color) {
  // The first call always notifies and marks the colour as assigned, even when it equals the
  // default being shown; from then on the owner no longer drives the colour.
  if (colorAssigned_ && color_ == color) return;
  color_ = color;
  colorAssigned_ = true;
  Changed();
}

QFont TSpecRowX::GetFont() const { return fontAssigned_ ? font_ : DefaultFont(); }

// There is no equality check here: every call notifies and pins the font, even when it is the same
// font.
void TSpecRowX::SetFont(const QFont& font) {
  font_ = font;
  fontAssigned_ = true;
  Changed();
}

void TSpecRowX::SetFontColor(TColor color) {
  if (fontAssigned_ && fontColor_ == color) return;
  // Setting the colour before the font freezes font_ at the owner's current font, so the row's
  // font stops following the owner from this point.
  if (!fontAssigned_) font_ = DefaultFont();
  fontColor_ = color;
  fontAssigned_ = true;
  Changed();
}

void TSpecRowX::SetShowIfNotInKeyList(bool value) {
  if (showIfNotInKeyList_ == value) return;
  showIfNotInKeyList_ = value;
  Changed();
}

void TSpecRowX::SetValue(const Variant& value) {
  // Both equal content and the same type are required to skip the change, so a value that compares
  // equal but has another type still replaces the old one and notifies.
  if (VarEqualsX(value_, value) && value_.type() == value.type()) return;
  value_ = value;
  Changed();
}

void TSpecRowX::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  Changed();
}

void TSpecRowX::Changed() {
  // Inside a BeginUpdate/EndUpdate pair, changes are held back here; only EndUpdate, once the
  // count is back to zero, passes one notification on.
  if (updateCount_ == 0 && OnChange) OnChange(this);
}

void TSpecRowX::EndUpdate() {
  // An extra EndUpdate cannot push the count below zero. The outermost EndUpdate notifies even
  // when nothing changed in between.
  if (updateCount_ > 0) --updateCount_;
  Changed();
}

void TSpecRowX::Assign(const TSpecRowX& source) {
  // The update bracket turns the many setter calls into at most one OnChange.
  BeginUpdate();
  SetCellsText(source.cellsText_);
  // This copies the colour the source shows, not its stored one, so the target's colour becomes
  // assigned even when the source only followed its owner.
  SetColor(source.GetColor());
  // The font is taken only when the source set one; otherwise the target keeps whatever font state
  // it had.
  if (source.fontAssigned_) {
    SetFont(source.font_);
    SetFontColor(source.fontColor_);
  }
  // ShortCut is a plain field, so copying it notifies nothing by itself.
  ShortCut = source.ShortCut;
  SetShowIfNotInKeyList(source.showIfNotInKeyList_);
  SetValue(source.value_);
  SetVisible(source.visible_);
  EndUpdate();
}

// Each entry is written only when it differs from the constructor's defaults: the shortcut unless
// it is kAltDelShortCut, ShowIfNotInKeyList only when false, and Visible only when true.
void TSpecRowX::WriteFormData(FormData& data) const {
  if (!cellsText_.isEmpty()) data.Write(QStringLiteral("CellsText"), cellsText_);
  // The colour is stored as its integer value and read back through quint32 in ReadFormData.
  if (colorAssigned_) data.Write(QStringLiteral("Color"), qint64(color_.Value()));
  if (fontAssigned_) {
    data.Write(QStringLiteral("Font"), font_.toString());
    data.Write(QStringLiteral("FontColor"), qint64(fontColor_.Value()));
  }
  if (ShortCut != kAltDelShortCut) data.Write(QStringLiteral("ShortCut"), int(ShortCut));
  if (!showIfNotInKeyList_) data.Write(QStringLiteral("ShowIfNotInKeyList"), false);
  // A value never set is written as an empty object, which reads back as never set.
  if (value_.IsUnassigned()) data.Write(QStringLiteral("Value"), QJsonObject());
  else if (!value_.IsNull()) data.Write(QStringLiteral("Value"), FormData::FromVariant(value_));
  if (visible_) data.Write(QStringLiteral("Visible"), true);
}

// Every setting starts from its current value, so a name missing from the data leaves that setting
// as it is.
void TSpecRowX::ReadFormData(const FormData& data) {
  BeginUpdate();
  QString text = cellsText_;
  data.Read(QStringLiteral("CellsText"), text);
  SetCellsText(text);
  if (data.Contains(QStringLiteral("Color"))) {
    // A stored colour that is not a number reads as 0 through toInteger.
    SetColor(TColor(quint32(data.Value(QStringLiteral("Color")).toInteger())));
  }
  if (data.Contains(QStringLiteral("Font"))) {
    QFont font;
    font.fromString(data.Value(QStringLiteral("Font")).toString());
    SetFont(font);
  }
  if (data.Contains(QStringLiteral("FontColor"))) {
    SetFontColor(TColor(quint32(data.Value(QStringLiteral("FontColor")).toInteger())));
  }
  // A shortcut is 16 bits: anything else stored there is damage, not another key.
  int shortCut = ShortCut;
  // Read answers false for an absent entry or one that is not a whole number; the range test also
  // rejects, for example, 70000 or -1, and in each case the current shortcut stays.
  if (data.Read(QStringLiteral("ShortCut"), shortCut) && shortCut >= 0 && shortCut <= 0xFFFF) {
    ShortCut = quint16(shortCut);
  }
  bool show = showIfNotInKeyList_, visible = visible_;
  data.Read(QStringLiteral("ShowIfNotInKeyList"), show);
  SetShowIfNotInKeyList(show);
  // An empty object, as written for an unset value, comes back through ToVariant as the unset
  // variant.
  if (data.Contains(QStringLiteral("Value"))) SetValue(FormData::ToVariant(data.Value(QStringLiteral("Value"))));
  data.Read(QStringLiteral("Visible"), visible);
  SetVisible(visible);
  // All of the above reaches OnChange as at most this single notification.
  EndUpdate();
}

}  // namespace velmora::grid
