// What the data grid knows about a family of datasets: how sorting and text filters reach the
// dataset (its own sort and filter texts, or a rewritten statement that is opened again), and
// the registry that finds the object for a dataset by its closest registered class.
#pragma once

#include "grid/base/axis/axis_types.h"

#include "data/variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace velmora {
class Bookmark;
class DataSet;
class Field;
}  // namespace velmora

namespace velmora::grid {

class TCustomDBGridX;
class TColumnX;
struct TFilterListItemX;

// Turns a date/time value into a literal for the dataset's server.
using TDateLiteralFormatterX = std::function<void(DataSet* dataSet, const Variant& value, QString& text)>;

class TDatasetFeaturesX {
 public:
  TDatasetFeaturesX() = default;
  virtual ~TDatasetFeaturesX() = default;
  TDatasetFeaturesX(const TDatasetFeaturesX&) = delete;
  TDatasetFeaturesX& operator=(const TDatasetFeaturesX&) = delete;

  // The class name this object was registered for.
  const QString& DataSetClass() const { return dataSetClass_; }
  void SetDataSetClass(const QString& name) { dataSetClass_ = name; }
  bool SortByFieldNames = false;

  virtual void BuildLocalSortText(TCustomDBGridX* grid, DataSet* dataSet, QString& text);
  virtual bool IsFilterCandidateField(const Field* field) const;
  virtual bool IsTextFilterField(const Field* field) const;
  virtual void GetLikeWildcard(QString& text) const { text = QStringLiteral("*"); }
  // The grid's own search (options as TLocateTextOptionX, direction, matching and tree range as
  // theirs); a features class for tree datasets honours the tree range, the grid's walk has none.
  virtual bool LocateText(TCustomDBGridX* grid, const QString& fieldName, const QString& text, unsigned options,
                          int direction, int matching, int treeRange, int timeOutMs);
  // Moves the listed records to the record number toRecNo (at or past the count: the end),
  // keeping their order: dragged down they land after the target record, up before it. The
  // answer is whether the dataset can be modified; checkOnly changes nothing. The originals are
  // deleted first and the copies written after; on a SQLite query both are one transaction, so
  // a failure takes the move back whole and passes on.
  virtual bool MoveRecords(TCustomDBGridX* grid, const std::vector<Bookmark>& bookmarks, int toRecNo,
                           bool checkOnly);
  virtual bool NullTestsAsEquality(TCustomDBGridX* grid, DataSet* dataSet);
  virtual void ApplyFilter(TCustomDBGridX* grid, DataSet* dataSet, bool reopen);
  virtual void ApplyTextFilter(DataSet* dataSet, const QString& fieldNames, const QString& text,
                               TLSAutoFilterTypeX operation);
  virtual void ApplySorting(TCustomDBGridX* grid, DataSet* dataSet, bool reopen);
  // The shared find dialog for a data grid as forms place it; other grids (a lookup list) get
  // none. text2 is not read.
  virtual void ExecuteFindDialog(TCustomDBGridX* grid, const QString& text, bool modal, const QString& text2);
  // The column's distinct values for its filter list: the grid centre's default filler.
  virtual void FillSTFilterListDataValues(TCustomDBGridX* grid, TColumnX* column,
                                          std::vector<TFilterListItemX>& items);

 private:
  QString dataSetClass_;
};

// Sorts by rewriting the statement's "ORDER BY" line and opening the dataset again.
class TSQLDatasetFeaturesX : public TDatasetFeaturesX {
 public:
  TSQLDatasetFeaturesX() { StatementPropertyName = QStringLiteral("SQL"); }
  QString StatementPropertyName;
  TDateLiteralFormatterX DateLiteralFormatter;
  bool LocalLikeSupported = false;

  void ApplySorting(TCustomDBGridX* grid, DataSet* dataSet, bool reopen) override;
  // The column filters as the dataset's own filter text (a local grid filter), else as the
  // statement's "/*FILTER*/" line.
  void ApplyFilter(TCustomDBGridX* grid, DataSet* dataSet, bool reopen) override;
};

class TCommandTextDatasetFeaturesX : public TSQLDatasetFeaturesX {
 public:
  TCommandTextDatasetFeaturesX() { StatementPropertyName = QStringLiteral("CommandText"); }
};

// The query family with a local sort text: a grid with SortLocal writes the dataset's Sort.
class TADOSQLDatasetFeaturesX : public TSQLDatasetFeaturesX {
 public:
  TADOSQLDatasetFeaturesX();
  // Null tests written as equality exactly when the grid filters locally.
  bool NullTestsAsEquality(TCustomDBGridX* grid, DataSet* dataSet) override;
  void ApplySorting(TCustomDBGridX* grid, DataSet* dataSet, bool reopen) override;
};

class TADOCommandTextDatasetFeaturesX : public TCommandTextDatasetFeaturesX {
 public:
  TADOCommandTextDatasetFeaturesX();
  bool NullTestsAsEquality(TCustomDBGridX* grid, DataSet* dataSet) override;
  void ApplySorting(TCustomDBGridX* grid, DataSet* dataSet, bool reopen) override;
};

// ---- registry (GUI thread; written at start-up)

// An empty class name registers nothing; a name already registered (without case) has its
// object replaced in place.
void AddDatasetFeaturesObject(std::unique_ptr<TDatasetFeaturesX> features, const QString& dataSetClass);
template <class Features>
void AddDatasetFeaturesClass(const QString& dataSetClass) {
  AddDatasetFeaturesObject(std::make_unique<Features>(), dataSetClass);
}
// The object of the closest registered class in the dataset's ancestry; none when no
// registered class is among them.
TDatasetFeaturesX* FindDatasetFeaturesClass(const DataSet* dataSet);
// Empties the registry and puts the start-up registrations back (tests that register more).
void ResetDatasetFeaturesRegistry();

// ---- statement access and builders

bool GetStatementText(const DataSet* dataSet, const QString& propertyName, QString& text);
void SetStatementText(DataSet* dataSet, const QString& propertyName, const QString& text);
// Rewrites the statement's "ORDER BY" line from the grid's sorted columns.
void BuildSqlOrderBy(TCustomDBGridX* grid, DataSet* dataSet, bool sortByFieldNames,
                     const QString& propertyName, bool reopen);
// The statement with its first line starting "ORDER BY" replaced by clause (appended when no
// such line exists). Pure, for the builder and its tests.
QString ReplaceOrderByLine(const QString& statement, const QString& clause);

// ---- date literals
void FormatSqlDateLiteral(const QString& serverType, const Variant& value, QString& text);
// "MSSQL" for a provider text of the server family, else "MSACCESS".
QString ServerTypeOfProvider(const QString& providerText);
void GetADOServerType(const DataSet* dataSet, QString& text);
void ADODateValueToSQL(DataSet* dataSet, const Variant& value, QString& text);

}  // namespace velmora::grid
