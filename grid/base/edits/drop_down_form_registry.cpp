// The registry of drop-down form classes by name, and the opening and closing of a form that
// every opener shares.
#include "grid/base/edits/drop_down_form_intf.h"

#include "grid/base/edits/drop_down_form.h"

#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/value_helpers.h"
#include "data/dataset.h"
#include "data/field.h"

#include <QHash>
#include <QPointer>

#include <utility>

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

namespace {

QWidget* ResolveDropDownForm(const TDropDownFormCallParamsX& params, QWidget* owner, bool& ownForm) {
  ownForm = false;
  QWidget* form = params.DropDownForm();
  if (form || params.DropDownFormClassName().isEmpty()) return form;
  const DropDownFormClassX& formClass = FindDropDownFormClassX(params.DropDownFormClassName());
  if (formClass.sharedInstance) form = formClass.sharedInstance();
  if (!form && formClass.create) {
    form = formClass.create(owner);
    // A class may keep the form it just made as its shared one: that form is the class's.
    ownForm = !formClass.sharedInstance || !formClass.sharedInstance();
  }
  return form;
}

// The named fields, else the opener's text under its field's name, else every field of the
// record.
void FillVars(TDynVarsX& vars, const DropDownFormOpeningX& o) {
  const TDropDownFormCallParamsX& params = *o.params;
  if (!params.PassFieldNames.isEmpty()) {
    if (o.dataSet) {
      for (Field* field : GetFieldsArrayX(*o.dataSet, o.fieldsOwner, params.PassFieldNames))
        vars.CreateDynVar(field->FieldName(), field->Value());
    }
  } else if (params.PassParams == pspFieldValueX) {
    vars.CreateDynVar(o.fieldName, Variant(o.text));
  } else if (params.PassParams == pspRecordValuesX && o.dataSet) {
    for (int i = 0; i < o.dataSet->FieldCount(); ++i)
      vars.CreateDynVar(o.dataSet->Fields(i)->FieldName(), o.dataSet->Fields(i)->Value());
  }
}

// Sizes kept per parameters: the stored size goes on at opening, which answers the form's own
// size to put back at closing; the closing stores the size the user left.
QSize ApplyFormSize(const TDropDownFormCallParamsX& params, QWidget* form) {
  if (!params.SaveFormSize) return {};
  const QSize own = form->size();
  if (params.FormWidth > 0) form->resize(params.FormWidth, form->height());
  if (params.FormHeight > 0) form->resize(form->width(), params.FormHeight);
  return own;
}

void KeepFormSize(TDropDownFormCallParamsX& params, QWidget* form, const QSize& ownSize) {
  if (!params.SaveFormSize) return;
  params.FormWidth = form->width();
  params.FormHeight = form->height();
  if (ownSize.width() > 0 && ownSize.height() > 0) form->resize(ownSize);
}

// The variable an accepted form writes into the opener's own field: the one named after that
// field (with record values passed, the first is another field's), else the first.
TDynVarX* ReturnedVar(TDynVarsX& vars, const QString& fieldName) {
  TDynVarX* var = vars.FindDynVar(fieldName);
  if (!var && vars.Count() > 0) var = vars.GetItem(0);
  return var;
}

// The dataset stands on the record the form was dropped down for (other code may have moved it
// while the form was open: the values picked belong to that record alone).
bool OnRecordOpened(const DropDownFormOpeningX& o, const TEditControlDropDownFormSysParamsX* own) {
  if (!own) return true;
  if (!o.dataSet) return !own->OpenedOnDataSet;
  if (o.dataSet != own->DataSetOpened.get() || !o.dataSet->Active()) return false;
  const auto& watch = own->RecordLeft;
  if (watch && watch->left) return false;
  const Bookmark& record = watch && !watch->stored.IsNull() ? watch->stored : own->RecordOpened;
  return o.dataSet->GetBookmark() == record;
}

// The opener still shows the field the form was dropped down for (other code may have bound it
// to another one meanwhile).
bool OnFieldOpened(const DropDownFormOpeningX& o, const TEditControlDropDownFormSysParamsX* own) {
  return !own || o.fieldName.compare(own->FieldOpened, Qt::CaseInsensitive) == 0;
}

// Heard ahead of every other handler of the dataset, those of the footers' sums too: one of
// them may confirm the form meanwhile, or move the dataset and come back.
void WatchRecord(DataSet& ds, TEditControlDropDownFormSysParamsX& sys) {
  auto watch = std::make_shared<TEditControlDropDownFormSysParamsX::RecordWatchX>();
  watch->stored = sys.RecordOpened;
  sys.RecordLeft = watch;
  // A record inserted under the watched bookmark means the watched one is gone, also when its
  // delete raised after the row went and AfterDelete was never heard. Heard before the post of
  // a record being appended gives the watch its bookmark.
  sys.RecordWatch.push_back(ds.BeforePost.SubscribeFront([watch](DataSet& posting) {
    watch->inserting = posting.State() == dsInsert;
  }));
  sys.RecordWatch.push_back(ds.AfterPost.SubscribeFront([watch](DataSet& posted) {
    if (std::exchange(watch->inserting, false) && !watch->stored.IsNull() && posted.GetBookmark() == watch->stored)
      watch->left = true;
  }));
  if (watch->stored.IsNull()) {
    // What happens once the record is stored is judged by its bookmark, as for any stored record.
    const auto leave = [watch](DataSet&) {
      if (watch->stored.IsNull()) watch->left = true;
    };
    for (Event<DataSet&>* event : {&ds.AfterInsert, &ds.AfterCancel, &ds.AfterDelete, &ds.AfterScroll,
                                   &ds.AfterClose, &ds.AfterRefresh})
      sys.RecordWatch.push_back(event->SubscribeFront(leave));
    // A post leaves the dataset on the record it stored.
    sys.RecordWatch.push_back(ds.AfterPost.SubscribeFront([watch](DataSet& posted) {
      if (watch->left || !watch->stored.IsNull()) return;
      watch->stored = posted.GetBookmark();
      if (watch->stored.IsNull()) watch->left = true;
    }));
  }
  // SQLite gives the highest row id, once deleted, to the next row stored: a record deleted is
  // left for good, whatever record comes to carry its bookmark.
  sys.RecordWatch.push_back(ds.BeforeDelete.SubscribeFront([watch](DataSet& deleting) {
    watch->deleting = !watch->stored.IsNull() && deleting.GetBookmark() == watch->stored;
  }));
  sys.RecordWatch.push_back(ds.AfterDelete.SubscribeFront([watch](DataSet&) {
    if (std::exchange(watch->deleting, false)) watch->left = true;
  }));
}

void WriteBack(const DropDownFormOpeningX& o, TDynVarsX& vars, const std::function<void(const TDynVarX&)>& writeOwn) {
  const TDropDownFormCallParamsX& params = *o.params;
  DataSet* ds = o.dataSet;
  bool putInEdit = false;
  if (ds && ds->State() != dsEdit && ds->State() != dsInsert) {
    ds->Edit();
    putInEdit = true;
  }
  if (!params.AssignBackFieldNames.isEmpty()) {
    if (ds) {
      for (Field* field : GetFieldsArrayX(*ds, o.fieldsOwner, params.AssignBackFieldNames)) {
        // Not the stand-in of a missing name: what the form did not return is not erased.
        if (TDynVarX* var = vars.FindDynVar(field->FieldName())) field->SetValue(var->Value());
      }
    }
  } else if (TDynVarX* var = ReturnedVar(vars, o.fieldName)) {
    writeOwn(*var);
  }
  if (putInEdit) ds->Post();
}

}  // namespace

QWidget* OpenDropDownFormX(const DropDownFormOpeningX& opening,
                           std::unique_ptr<TEditControlDropDownFormSysParamsX> sysParams,
                           const std::function<void(QWidget*& form, TDynVarsX& vars)>& openEvent,
                           TEditButtonControlX* latch, DropDownFormClosedX closed, bool& madeForOpening) {
  TDropDownFormCallParamsX& params = *opening.params;
  QWidget* form = ResolveDropDownForm(params, opening.opener, madeForOpening);
  auto vars = std::make_unique<TDynVarsX>();
  sysParams->FreeFormOnClose = madeForOpening;
  sysParams->DataSetOpened = WeakRef<const DataSet>(opening.dataSet);
  sysParams->OpenedOnDataSet = opening.dataSet != nullptr;
  sysParams->FieldOpened = opening.fieldName;
  if (opening.dataSet && opening.dataSet->Active()) {
    sysParams->RecordOpened = opening.dataSet->GetBookmark();
    WatchRecord(*opening.dataSet, *sysParams);
  }
  sysParams->EditControl = opening.opener;
  sysParams->EditButton = opening.button;
  FillVars(*vars, opening);
  if (auto* intf = dynamic_cast<IDropDownFormX*>(form)) {
    intf->SetReadOnly(false);
    if (opening.readOnly) intf->SetReadOnly(true);
  }
  if (openEvent) {
    QWidget* const offered = form;
    // The handler may free the opener (its window closed), and with it a form made for it.
    const QPointer<QWidget> openerAlive(opening.opener);
    const QPointer<QWidget> madeAlive(madeForOpening ? form : nullptr);
    // It may also take away the pressed button or the column, and with them the parameters or
    // the control.
    const WeakRef<TEditButtonX> buttonAlive(opening.button);
    const QPointer<TEditButtonControlX> latchAlive(latch);
    try {
      openEvent(form, *vars);
    } catch (...) {
      // A refused opening shows nothing: a form made for it goes with it, or refused presses
      // would pile up hidden forms under the opener.
      if (madeAlive) delete madeAlive.data();
      madeForOpening = false;
      throw;
    }
    if (!openerAlive) {
      madeForOpening = false;
      return nullptr;
    }
    if ((opening.button && !buttonAlive) || (latch && !latchAlive) || (opening.paramsHeld && !opening.paramsHeld())) {
      if (madeAlive) delete madeAlive.data();
      madeForOpening = false;
      return nullptr;
    }
    // A form the handler gives in place of the one made here is the handler's: it is not freed
    // on close, and the made one, shown to no one, goes now.
    if (form != offered && madeForOpening) {
      delete offered;
      madeForOpening = false;
      sysParams->FreeFormOnClose = false;
    }
  }
  auto* intf = dynamic_cast<IDropDownFormX*>(form);
  if (!intf) {
    if (madeForOpening) delete form;
    madeForOpening = false;
    return nullptr;
  }
  sysParams->RememberedSize = ApplyFormSize(params, form);
  if (latch) latch->SetAlwaysDown(true);
  const QRect screenRect(opening.opener->mapToGlobal(QPoint(0, 0)), opening.opener->size());
  QPointer<QWidget> opener(opening.opener);
  intf->RunModeless(screenRect, params.Align, vars.release(), sysParams.release(),
                    [opener, closed = std::move(closed)](QWidget* shut, bool accept, TDynVarsX* dyn,
                                                         TDropDownFormSysParamsX* sys) {
                      std::unique_ptr<TDynVarsX> dynOwner(dyn);
                      std::unique_ptr<TDropDownFormSysParamsX> sysOwner(sys);
                      if (opener) closed(shut, accept, *dyn, *sys);
                    });
  return form;
}

void CloseDropDownFormX(const DropDownFormOpeningX& opening, QWidget* form, bool accept, TDynVarsX& vars,
                        const TEditControlDropDownFormSysParamsX* own,
                        const std::function<void(const TDynVarX& var)>& writeOwn,
                        const std::function<void()>& closeEvent) {
  auto* intf = dynamic_cast<IDropDownFormX*>(form);
  // A failing handler may have freed the form first (with its opener, when the opener made it).
  const QPointer<QWidget> alive(form);
  try {
    const TDropDownFormCallParamsX& params = *opening.params;
    const bool intoOwnField = params.AssignBackFieldNames.isEmpty();
    if (accept && OnRecordOpened(opening, own) &&
        (!intoOwnField ||
         ((params.PassParams == pspFieldValueX || params.PassParams == pspRecordValuesX) && OnFieldOpened(opening, own))))
      WriteBack(opening, vars, writeOwn);
    // No form when it was freed while open.
    if (form) {
      form->hide();
      KeepFormSize(*opening.params, form, own ? own->RememberedSize : QSize());
    }
    if (closeEvent) closeEvent();
  } catch (...) {
    // Reported while the form knows, so that the report does not close it once more.
    if (!alive) intf = nullptr;
    if (intf) intf->SetInExceptionHandling(true);
    GuardedCall([] { throw; });
    if (intf && alive) intf->SetInExceptionHandling(false);
  }
}

}  // namespace velmora::grid
