// What an opener needs of a drop-down form (IDropDownFormX), the parameters it hands the form
// for one opening, and the registry by which a button names a form class.
#pragma once

#include "grid/base/tools/drop_down_form_params.h"

#include "data/dataset.h"
#include "data/life_token.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace velmora::grid {

class TDynVarX;
class TDynVarsX;
class TEditButtonX;
class TEditButtonControlX;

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
  // The form's own size, put back when it closes (with SaveFormSize).
  QSize RememberedSize;
  // The record the form was dropped down for: an accepted form writes into no other. A dataset
  // freed meanwhile is not taken for another one made at its address.
  WeakRef<const DataSet> DataSetOpened;
  bool OpenedOnDataSet = false;
  Bookmark RecordOpened;
  // A record with no bookmark (one being inserted) looks like the next one inserted: it is
  // left once the dataset cancels that insert, begins another or moves; once stored it is
  // known by the bookmark it got. A record deleted is left, though a new one may take its
  // bookmark; so is one whose bookmark a record inserted later is stored under.
  struct RecordWatchX {
    bool left = false;
    Bookmark stored;
    bool deleting = false;
    bool inserting = false;
  };
  std::shared_ptr<RecordWatchX> RecordLeft;
  std::vector<Subscription> RecordWatch;
  // The opener's own field then: a value picked for it goes into no other field.
  QString FieldOpened;
};

class IDropDownFormX {
 public:
  // form is nullptr when the form was freed while open (the opening then ends unaccepted).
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

// One opening of a drop-down form as its opener describes it. The data-aware edit and the
// grid's cell editor open and close their forms through the two functions below, so that both
// follow one rule.
struct DropDownFormOpeningX {
  QWidget* opener = nullptr;  // the form aligns to it; a form made for the opening is its child
  TDropDownFormCallParamsX* params = nullptr;
  TEditButtonX* button = nullptr;  // nullptr for the main button
  DataSet* dataSet = nullptr;
  QString fieldsOwner;  // names the opener in errors about field lists
  QString fieldName;    // the opener's own field
  QString text;         // the opener's text, handed over as that field's value
  bool readOnly = false;
  // Whether what holds the parameters (a grid's column) is still there: the open handler may
  // free it. Not set when the opener or the button holds them.
  std::function<bool()> paramsHeld;
};

// Called once the form has closed (form nullptr when it was freed while open); the variables
// and the system parameters are freed after it.
using DropDownFormClosedX = std::function<void(QWidget* form, bool accept, TDynVarsX& vars,
                                               TDropDownFormSysParamsX& sysParams)>;

// Opens the form of the opening non-modally under its opener: the form set on the parameters,
// else the named class's shared instance, else a new one made for this opening (madeForOpening;
// freed when it closes). openEvent may replace the form; latch is held down while it is open.
// Answers the form shown, or nullptr when the form offers no IDropDownFormX (nothing is open).
QWidget* OpenDropDownFormX(const DropDownFormOpeningX& opening,
                           std::unique_ptr<TEditControlDropDownFormSysParamsX> sysParams,
                           const std::function<void(QWidget*& form, TDynVarsX& vars)>& openEvent,
                           TEditButtonControlX* latch, DropDownFormClosedX closed, bool& madeForOpening);

// What the opener does when its form closed, after releasing its buttons. Accepted with values
// to come back, the dataset still on the record the form was opened for (own): the dataset enters edit unless it is editing or inserting; with
// AssignBackFieldNames every field named there takes the variable of its name, and a field the
// form returned no variable for keeps its value; otherwise, while the opener still shows the
// field it showed then, writeOwn gets the variable the form returned for the opener's own field;
// a dataset put in edit here is posted. Then the form is
// hidden, its size kept, and closeEvent runs. An error on the way is reported through the
// application's handler while the form knows (so that the report does not close it again).
void CloseDropDownFormX(const DropDownFormOpeningX& opening, QWidget* form, bool accept, TDynVarsX& vars,
                        const TEditControlDropDownFormSysParamsX* own,
                        const std::function<void(const TDynVarX& var)>& writeOwn,
                        const std::function<void()>& closeEvent);

}  // namespace velmora::grid
