// Distinct field texts of a dataset, re-read only after the data changed.
#include "grid/base/tools/field_value_list.h"

#include "data/dataset.h"

#include <algorithm>

namespace velmora::grid {
namespace {

// A-Z read as a-z, everything else by its UTF-16 unit: the signs between the two alphabets still
// come before the letters.
int CompareLowerAToZ(const QString& a, const QString& b) {
  const auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; };
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = fold(a[i].unicode()), y = fold(b[i].unicode());
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

TDatasetFieldValueListX::TDatasetFieldValueListX() {
  dataLink_.OnDataEvent = [this](DataEventKind event, qintptr info) { DataSetEvent(event, info); };
}

TDatasetFieldValueListX::~TDatasetFieldValueListX() {
  dataLink_.OnDataEvent = nullptr;
  dataLink_.SetDataSource(nullptr);
}

void TDatasetFieldValueListX::SetFieldName(const QString& name) {
  if (fieldName_ == name) return;
  fieldName_ = name;
  outOfDate_ = true;
}

void TDatasetFieldValueListX::SetDataSet(DataSet* dataSet) {
  SetDataSource(nullptr);
  dataLink_.SetDataSource(&ownSource_);
  if (ownSource_.GetDataSet() != dataSet) {
    outOfDate_ = true;
    ownSource_.SetDataSet(dataSet);
  }
}

void TDatasetFieldValueListX::SetDataSource(DataSource* dataSource) {
  if (dataLink_.GetDataSource() == dataSource) return;
  outOfDate_ = true;
  dataLink_.SetDataSource(dataSource);
}

const QStringList& TDatasetFieldValueListX::GetValues() {
  if (outOfDate_) RefreshValues();
  return values_;
}

void TDatasetFieldValueListX::DataSetEvent(DataEventKind event, qintptr info) {
  if (event == deDataSetChange || event == dePropertyChange || event == deFieldListChange) outOfDate_ = true;
  // A dataset makes its fields anew when it opens, when it closes and when it takes its records
  // again with other columns, without a field-list notification: the values read before belong
  // to other data.
  const bool fieldsRemade = (event == deUpdateState && !dataLink_.Active()) ||
                            (event == deDisabledStateChange && info == 0) || event == deLayoutChange;
  if (fieldsRemade) {
    outOfDate_ = true;
    ++fieldsRemade_;
  }
}

void TDatasetFieldValueListX::RefreshValues() {
  values_.clear();
  DataSet* ds = dataLink_.GetDataSet();
  if (!dataLink_.Active() || !ds) return;
  const Field* field = ds->FindField(fieldName_);
  if (!field) return;
  ++readCount_;
  const int remadeBefore = fieldsRemade_;
  {
    ScopedDisableControls disabled(*ds);
    const Bookmark keep = ds->GetBookmark();
    WalkThenGoBack(*ds, keep, [&] {
      // A hook that closes the dataset or takes it anew frees the field: the read stops there.
      for (ds->First(); !ds->Eof() && fieldsRemade_ == remadeBefore; ds->Next()) values_ << field->AsString();
    });
  }
  // A sorted list without duplicates, A-Z compared without case as the filter compares the value
  // picked: a letter beyond them with its own records keeps its own entry.
  const auto less = [](const QString& a, const QString& b) { return CompareLowerAToZ(a, b) < 0; };
  std::stable_sort(values_.begin(), values_.end(), less);
  values_.erase(std::unique(values_.begin(), values_.end(),
                            [](const QString& a, const QString& b) { return CompareLowerAToZ(a, b) == 0; }),
                values_.end());
  // Going back to the bookmark told the link of a change: the list stays up to date, unless a
  // hook closed the dataset or changed its fields meanwhile (what was read is of the old data).
  outOfDate_ = fieldsRemade_ != remadeBefore;
}

}  // namespace velmora::grid
