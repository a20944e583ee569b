// The column layout's stand-ins.
#include "grid/data/grid/column_interceptors.h"

#include "grid/data/grid/custom_db_grid.h"

namespace velmora::grid {

// The keys are defined beside the registrations that use them.
const TInterceptedClassKeyX TColumnX::StaticClassKey{"TColumnX"};
const TInterceptedClassKeyX TDBGridColumnsX::StaticClassKey{"TDBGridColumnsX"};

namespace {

// Whoever looks a column up names its key, which links this file and so these registrations.
const bool kColumnInterceptorsRegistered = [] {
  // Each key is paired with the interceptor class that handles it; the bool exists so this runs at
  // static initialisation.
  RegisterPropertyInterceptor(&TColumnX::StaticClassKey, InterceptorClassX<TColumnXPropertyInterceptor>());
  RegisterPropertyInterceptor(&TDBGridColumnsX::StaticClassKey, InterceptorClassX<TColumnsXPropertyInterceptor>());
  return true;
}();

}  // namespace

// Without a column this does nothing. Example: a stored 120 under a fitting grid becomes PropWidth
// 120, while the column's width is left untouched.
void TColumnXPropertyInterceptor::SetWidth(int value) {
  if (!column_) return;
  TCustomDBGridX* grid = column_->Grid();
  if (grid && grid->AutoFitColWidths()) {
    column_->SetPropWidth(value);
  } else {
    column_->SetWidth(value);
  }
}

// Always writes the current width, unlike the column's DefineProperties, which writes it only when
// stored.
void TColumnXPropertyInterceptor::WriteFormData(FormData& data) const {
  if (column_) data.Write(QStringLiteral("Width"), column_->GetWidth());
}

// A missing key leaves the column as it is. A present one goes through SetWidth, so the fitting
// rule applies.
void TColumnXPropertyInterceptor::ReadFormData(const FormData& data) {
  if (!data.Contains(QStringLiteral("Width"))) return;
  int width = 0;
  data.Read(QStringLiteral("Width"), width);
  SetWidth(width);
}

// qobject_cast gives null when the target is no grid; the methods below then do nothing or yield
// empty text.
TCustomDBGridX* TColumnsXPropertyInterceptor::Grid() const { return qobject_cast<TCustomDBGridX*>(Target()); }

QString TColumnsXPropertyInterceptor::ColumnsIndex() const {
  const TCustomDBGridX* grid = Grid();
  return grid ? grid->DBColumns().ColumnsIndex() : QString();
}

void TColumnsXPropertyInterceptor::SetColumnsIndex(const QString& value) {
  if (TCustomDBGridX* grid = Grid()) grid->DBColumns().SetColumnsIndex(value);
}

// Always writes the key, with empty text when there is no grid.
void TColumnsXPropertyInterceptor::WriteFormData(FormData& data) const {
  data.Write(QStringLiteral("ColumnsIndex"), ColumnsIndex());
}

void TColumnsXPropertyInterceptor::ReadFormData(const FormData& data) {
  if (!data.Contains(QStringLiteral("ColumnsIndex"))) return;
  QString text;
  data.Read(QStringLiteral("ColumnsIndex"), text);
  SetColumnsIndex(text);
}

}  // namespace velmora::grid
