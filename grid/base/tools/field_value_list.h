// The distinct texts of one field of a dataset, sorted, for the grid's filter drop-downs. Read
// lazily: a change of the data, the fields or the settings marks the list out of date and the
// next read walks the dataset again; scrolling does not.
#pragma once

#include "data/data_link.h"
#include "data/data_source.h"

#include <QStringList>

#include <functional>

namespace velmora::grid {

// A data link that hands every notification on after the base handling.
class TDataLinkX : public DataLink {
 public:
  std::function<void(DataEventKind, qintptr)> OnDataEvent;

 protected:
  void DataEvent(DataEventKind event, qintptr info) override {
    DataLink::DataEvent(event, info);
    if (OnDataEvent) OnDataEvent(event, info);
  }
};

// What the grid reads of such a list.
class IMemTableDataFieldValueListX {
 public:
  virtual ~IMemTableDataFieldValueListX() = default;
  virtual const QStringList& GetValues() = 0;
};

class TDatasetFieldValueListX : public IMemTableDataFieldValueListX {
 public:
  TDatasetFieldValueListX();
  ~TDatasetFieldValueListX() override;
  TDatasetFieldValueListX(const TDatasetFieldValueListX&) = delete;
  TDatasetFieldValueListX& operator=(const TDatasetFieldValueListX&) = delete;

  void SetFieldName(const QString& name);
  const QString& FieldName() const { return fieldName_; }
  // The dataset read: the one set, or the data source's.
  DataSet* ListDataSet() const { return dataLink_.GetDataSet(); }
  void SetDataSet(DataSet* dataSet);
  void SetDataSource(DataSource* dataSource);
  const QStringList& GetValues() override;
  bool OutOfDate() const { return outOfDate_; }
  // How often the dataset was read (a re-read is what a change costs).
  int ReadCount() const { return readCount_; }

 protected:
  virtual void DataSetEvent(DataEventKind event, qintptr info);

 private:
  void RefreshValues();

  QStringList values_;
  bool outOfDate_ = true;
  QString fieldName_;
  TDataLinkX dataLink_;
  DataSource ownSource_;
  int readCount_ = 0;
  int fieldsRemade_ = 0;  // closings and field rebuilds heard of
};

}  // namespace velmora::grid
