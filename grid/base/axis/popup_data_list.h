// The drop-down list a lookup column opens under its cell. The cell editor only knows this
// interface: the data grid's lookup list implements it and registers its maker, so the base
// grid needs nothing of the data grid.
#pragma once

#include "data/variant.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace velmora {
class DataSet;
}

namespace velmora::grid {

class TAxisBarDefValuesX;
class TGridAxisBarsX;
class TSizeGripX;
class TSpecRowX;

class IPopupDataListX {
 public:
  virtual ~IPopupDataListX() = default;

  // The top-level window that shows the list.
  virtual QWidget* ListWidget() = 0;
  virtual void SetSpecRow(const TSpecRowX& specRow) = 0;
  // Rows the list holds (1 to 100); the height follows.
  virtual void SetRowCount(int rows) = 0;
  virtual int ListRowCount() const = 0;
  virtual void SetShowTitles(bool show) = 0;
  virtual void SetKeyFieldNames(const QString& names) = 0;
  virtual void SetListFieldNames(const QString& names) = 0;
  virtual void SetListFieldIndex(int index) = 0;
  virtual void SetAutoFitColWidths(bool value) = 0;
  virtual void SetUseMultiTitle(bool value) = 0;
  // Binds the list to a dataset through its own data source; none unbinds.
  virtual void SetListDataSet(DataSet* dataSet) = 0;
  // The width of all its columns, for a client width that shows them whole.
  virtual int GetColumnsWidth() = 0;
  virtual const Variant& KeyValue() const = 0;
  virtual void SetKeyValue(const Variant& value) = 0;
  // Whether a list record has the key value; that record becomes current.
  virtual bool LocateKey() = 0;
  // The chosen record's text (or the special row's).
  virtual QString SelectedItemText() const = 0;
  virtual bool SpecRowSelected() const = 0;
  virtual bool ResizedByUser() const = 0;
  virtual void SetResizedByUser(bool value) = 0;
  virtual TSizeGripX* SizeGrip() = 0;
  // The list's data cells in its client coordinates (a press there is a press on the list).
  virtual QRect DataRect() = 0;
  virtual void SetFilterHighlightText(const QString& text) = 0;
  // The look of the sort markers in its titles (the owner grid's, see GetSortMarkerStyle).
  virtual void SetTitleSortMarkerStyle(int style) { (void)style; }
  // Memo fields shown as their text, as the grid that drops the list shows them.
  virtual void SetListDrawMemoText(bool value) { (void)value; }
  // What the column's drop-down box settings reach through: the list's own columns and their
  // default values, its options (the lookup grid's option bits) and its local sort.
  virtual TGridAxisBarsX& ListColumns() = 0;
  virtual TAxisBarDefValuesX& ListColumnDefValues() = 0;
  virtual int ListOptions() const = 0;
  virtual void SetListOptions(int options) = 0;
  virtual bool ListSortLocal() const = 0;
  virtual void SetListSortLocal(bool value) = 0;

  // The special row's cell texts as the list holds them now (a moved column moves them).
  virtual QString SpecRowCellsText() const = 0;

  // The list asks its owner to close, accepting the choice or not.
  std::function<void(bool accept)> OnMouseCloseUp;
  // The list's special row changed.
  std::function<void()> OnSpecRowChanged;
};

using PopupDataListFactoryX = std::unique_ptr<IPopupDataListX> (*)();
// Set once by the data grid; without it a lookup cell opens no list.
void SetPopupDataListFactoryX(PopupDataListFactoryX factory);
std::unique_ptr<IPopupDataListX> CreatePopupDataListX();

// The text a dataset's filter takes for "any characters"; the data grid, which knows the
// datasets' features, sets the source; without one it is "*".
using LikeWildcardSourceX = QString (*)(const DataSet* dataSet);
void SetLikeWildcardSourceX(LikeWildcardSourceX source);
QString DataSetLikeWildcardX(const DataSet* dataSet);

}  // namespace velmora::grid
