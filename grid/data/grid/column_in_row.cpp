// A column's place in row panel mode: a change moves cells, so the collection lays out again;
// the form data keeps the place with the column, with its widths, limits, sort marking and title image.
#include "grid/data/grid/column.h"
#include "grid/data/grid/column_title.h"

#include "grid/base/tools/form_data.h"

namespace velmora::grid {

void TColumnX::SetInRowLinePos(int value) {
  if (value == inRowLinePos_) return;
  inRowLinePos_ = value;
  Changed(true);
}

void TColumnX::SetInRowLineHeight(int value) {
  if (value == inRowLineHeight_) return;
  inRowLineHeight_ = value;
  Changed(true);
}

void TColumnX::DefineProperties(FormData& data) const {
  if (IsWidthStored()) data.Write(QStringLiteral("Width"), GetWidth());
  if (minWidth_ != 0) data.Write(QStringLiteral("MinWidth"), minWidth_);
  if (maxWidth_ != 0) data.Write(QStringLiteral("MaxWidth"), maxWidth_);
  if (!autoFitColWidth_) data.Write(QStringLiteral("AutoFitColWidth"), false);
  if (hideDuplicates_) data.Write(QStringLiteral("HideDuplicates"), true);
  const TColumnTitleX& title = Title();
  if (title.SortMarker() != smNoneX) data.Write(QStringLiteral("Title.SortMarker"), int(title.SortMarker()));
  if (title.SortIndex != 0) data.Write(QStringLiteral("Title.SortIndex"), title.SortIndex);
  if (title.IsShowImageAndTextStored()) data.Write(QStringLiteral("Title.ShowImageAndText"), title.ShowImageAndText());
  if (inRowLinePos_ != 0) data.Write(QStringLiteral("InRowLinePos"), inRowLinePos_);
  if (inRowLineHeight_ != 1) data.Write(QStringLiteral("InRowLineHeight"), inRowLineHeight_);
}

// Form data written before these values were kept has none of them: the defaults stay.
void TColumnX::ReadDefinedProperties(const FormData& data) {
  auto number = [&](const char* name, int& target) {
    if (!data.Contains(QString::fromLatin1(name))) return false;
    data.Read(QString::fromLatin1(name), target);
    return true;
  };
  auto flag = [&](const char* name, bool& target) {
    if (!data.Contains(QString::fromLatin1(name))) return false;
    data.Read(QString::fromLatin1(name), target);
    return true;
  };
  bool on = false;
  // Before the width: leaving the fitting under a fitting grid resets the width.
  if (flag("AutoFitColWidth", on)) SetAutoFitColWidth(on);
  if (flag("HideDuplicates", on)) SetHideDuplicates(on);
  int value = 0;
  // The limits first: the stored width already lies within them.
  if (number("MinWidth", value)) SetMinWidth(value);
  if (number("MaxWidth", value)) SetMaxWidth(value);
  if (number("Width", value)) SetWidth(value);
  // Marker and index as stored; the grid rebuilds its sorted list from them after reading.
  if (number("Title.SortMarker", value) && value >= smNoneX && value <= smUpX) Title().SetSortMarkerRaw(TSortMarkerX(value));
  if (number("Title.SortIndex", value)) Title().SortIndex = std::max(0, value);
  const QJsonValue imageAndText = data.Value(QStringLiteral("Title.ShowImageAndText"));
  if (imageAndText.isBool()) Title().SetShowImageAndText(imageAndText.toBool());
  int linePos = inRowLinePos_, lineHeight = inRowLineHeight_;
  data.Read(QStringLiteral("InRowLinePos"), linePos);
  data.Read(QStringLiteral("InRowLineHeight"), lineHeight);
  SetInRowLinePos(linePos);
  SetInRowLineHeight(lineHeight);
}

}  // namespace velmora::grid
