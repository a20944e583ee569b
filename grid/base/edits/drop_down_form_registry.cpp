// The registry of drop-down form classes by name, and the steps every opener of a form shares.
#include "grid/base/edits/drop_down_form_intf.h"

#include "grid/base/edits/drop_down_form.h"

#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/value_helpers.h"
#include "data/dataset.h"
#include "data/field.h"

#include <QHash>

namespace velmora::grid {
namespace {

// The base form class is known from the start.
QHash<QString, DropDownFormClassX>& Registry() {
  static QHash<QString, DropDownFormClassX> registry{
      {QStringLiteral("TCustomDropDownFormX"),
       DropDownFormClassX{[](QWidget* owner) -> QWidget* { return new TCustomDropDownFormX(owner); }, nullptr}}};
  return registry;
}

}  // namespace

void RegisterDropDownFormClassX(const QString& name, DropDownFormClassX formClass) {
  Registry().insert(name, std::move(formClass));
}

const DropDownFormClassX& FindDropDownFormClassX(const QString& name) {
  const auto it = Registry().constFind(name);
  if (it == Registry().constEnd()) throw GridLibraryError(QStringLiteral("Class '%1' is not registered").arg(name));
  return it.value();
}

QWidget* ResolveDropDownFormX(const TDropDownFormCallParamsX& params, QWidget* owner, bool& ownForm) {
  ownForm = false;
  QWidget* form = params.DropDownForm();
  if (form || params.DropDownFormClassName().isEmpty()) return form;
  const DropDownFormClassX& formClass = FindDropDownFormClassX(params.DropDownFormClassName());
  if (formClass.sharedInstance) form = formClass.sharedInstance();
  if (!form && formClass.create) {
    form = formClass.create(owner);
    ownForm = true;
  }
  return form;
}

void FillDropDownFormVarsX(TDynVarsX& vars, const TDropDownFormCallParamsX& params, DataSet* dataSet,
                           const QString& fieldsOwner, const QString& fieldName, const QString& text) {
  if (!params.PassFieldNames.isEmpty()) {
    if (dataSet) {
      for (Field* field : GetFieldsArrayX(*dataSet, fieldsOwner, params.PassFieldNames))
        vars.CreateDynVar(field->FieldName(), field->Value());
    }
  } else if (params.PassParams == pspFieldValueX) {
    vars.CreateDynVar(fieldName, Variant(text));
  } else if (params.PassParams == pspRecordValuesX && dataSet) {
    for (int i = 0; i < dataSet->FieldCount(); ++i)
      vars.CreateDynVar(dataSet->Fields(i)->FieldName(), dataSet->Fields(i)->Value());
  }
}

TDynVarX* ReturnedDropDownVarX(TDynVarsX& vars, const QString& fieldName) {
  TDynVarX* var = vars.FindDynVar(fieldName);
  if (!var && vars.Count() > 0) var = vars.GetItem(0);
  return var;
}

QSize ApplyDropDownFormSizeX(const TDropDownFormCallParamsX& params, QWidget* form) {
  if (!params.SaveFormSize) return {};
  const QSize own = form->size();
  if (params.FormWidth > 0) form->resize(params.FormWidth, form->height());
  if (params.FormHeight > 0) form->resize(form->width(), params.FormHeight);
  return own;
}

void KeepDropDownFormSizeX(TDropDownFormCallParamsX& params, QWidget* form, const QSize& ownSize) {
  if (!params.SaveFormSize) return;
  params.FormWidth = form->width();
  params.FormHeight = form->height();
  if (ownSize.width() > 0 && ownSize.height() > 0) form->resize(ownSize);
}

}  // namespace velmora::grid
