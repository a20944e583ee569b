// The stand-ins that save and restore a grid's column layout through the property store: a
// column's width, and the order of the columns by field name ("ColumnsIndex"). Their target is
// the grid (columns are no Qt objects); the width one is told its column. Both are registered
// under the columns' own keys (TColumnX::StaticClassKey, TDBGridColumnsX::StaticClassKey).
#pragma once

#include "grid/base/axis/property_interceptors.h"

namespace velmora::grid {

class TColumnX;
class TCustomDBGridX;

class TColumnXPropertyInterceptor : public TStoragePropertyInterceptor {
 public:
  explicit TColumnXPropertyInterceptor(QObject* target) : TStoragePropertyInterceptor(target) {}
  void SetColumn(TColumnX* column) { column_ = column; }
  // With the grid fitting its columns the width becomes the column's share, not its width.
  void SetWidth(int value);
  void WriteFormData(FormData& data) const override;
  void ReadFormData(const FormData& data) override;

 private:
  TColumnX* column_ = nullptr;
};

class TColumnsXPropertyInterceptor : public TStoragePropertyInterceptor {
 public:
  explicit TColumnsXPropertyInterceptor(QObject* target) : TStoragePropertyInterceptor(target) {}
  QString ColumnsIndex() const;
  void SetColumnsIndex(const QString& value);
  void WriteFormData(FormData& data) const override;
  void ReadFormData(const FormData& data) override;

 private:
  TCustomDBGridX* Grid() const;
};

}  // namespace velmora::grid
