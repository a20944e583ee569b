// What an opener needs of a drop-down form (IDropDownFormX), the parameters it hands the form
// for one opening, and the registry by which a button names a form class.
#pragma once

#include "grid/base/tools/drop_down_form_params.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace velmora {
class DataSet;
}

namespace velmora::grid {

class TDynVarX;
class TDynVarsX;
class TEditButtonX;

// The opener's parameters of one opening; a form made for that opening alone is freed when it
// closes.
class TDropDownFormSysParamsX {
 public:
  virtual ~TDropDownFormSysParamsX() = default;
  bool FreeFormOnClose = false;
};

class TEditControlDropDownFormSysParamsX : public TDropDownFormSysParamsX {
 public:
  QWidget* EditControl = nullptr;
  TEditButtonX* EditButton = nullptr;
};

class IDropDownFormX {
 public:
  using CloseCallback = std::function<void(QWidget* form, bool accept, TDynVarsX* dynParams,
                                           TDropDownFormSysParamsX* sysParams)>;

  virtual ~IDropDownFormX() = default;
  // The control's rectangle in screen coordinates. Answers whether the form closed with OK.
  virtual bool RunModal(const QRect& control, TDropDownAlign align, TDynVarsX* dynParams) = 0;
  virtual bool GetReadOnly() const = 0;
  virtual void RunModeless(const QRect& control, TDropDownAlign align, TDynVarsX* dynParams,
                           TDropDownFormSysParamsX* sysParams, CloseCallback callback) = 0;
  virtual void CloseForm() = 0;
  virtual void SetReadOnly(bool value) = 0;
  // Set by an opener while it reports an error of its close callback.
  virtual void SetInExceptionHandling(bool value) = 0;
};

// Form classes by name, for DropDownFormClassName. A class may keep one shared instance; a
// class without one gets a new form per opening, owned by the opener.
struct DropDownFormClassX {
  std::function<QWidget*(QWidget* owner)> create;
  std::function<QWidget*()> sharedInstance;
};
void RegisterDropDownFormClassX(const QString& name, DropDownFormClassX formClass);
// Throws "Class 'name' is not registered".
const DropDownFormClassX& FindDropDownFormClassX(const QString& name);

// What every opener of a form does alike, the data-aware edit and the grid's cell editor.
// The form of one opening: the one set on the parameters, else the named class's shared
// instance, else a new one of that class, which the opener owns (ownForm).
QWidget* ResolveDropDownFormX(const TDropDownFormCallParamsX& params, QWidget* owner, bool& ownForm);
// The variables handed to the form: the named fields (errors name fieldsOwner), else the edit's
// text under its field's name, else every field of the record.
void FillDropDownFormVarsX(TDynVarsX& vars, const TDropDownFormCallParamsX& params, DataSet* dataSet,
                           const QString& fieldsOwner, const QString& fieldName, const QString& text);
// The variable an accepted form writes into the opener's own field: the one named after that
// field (with record values passed, the first is another field's), else the first; null if none.
TDynVarX* ReturnedDropDownVarX(TDynVarsX& vars, const QString& fieldName);
// Sizes kept per parameters: the stored size goes on at opening, which answers the form's own
// size to put back at closing; the closing stores the size the user left.
QSize ApplyDropDownFormSizeX(const TDropDownFormCallParamsX& params, QWidget* form);
void KeepDropDownFormSizeX(TDropDownFormCallParamsX& params, QWidget* form, const QSize& ownSize);

}  // namespace velmora::grid
