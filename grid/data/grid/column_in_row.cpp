// A column's place in row panel mode: a change moves cells, so the collection lays out again;
// the form data keeps the place with the column.
#include "grid/data/grid/column.h"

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
  if (inRowLinePos_ != 0) data.Write(QStringLiteral("InRowLinePos"), inRowLinePos_);
  if (inRowLineHeight_ != 1) data.Write(QStringLiteral("InRowLineHeight"), inRowLineHeight_);
}

void TColumnX::ReadDefinedProperties(const FormData& data) {
  int linePos = inRowLinePos_, lineHeight = inRowLineHeight_;
  data.Read(QStringLiteral("InRowLinePos"), linePos);
  data.Read(QStringLiteral("InRowLineHeight"), lineHeight);
  SetInRowLinePos(linePos);
  SetInRowLineHeight(lineHeight);
}

}  // namespace velmora::grid
