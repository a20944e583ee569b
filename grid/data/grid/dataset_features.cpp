// The dataset features of the data grid and their registry. The program's query registers the
// query family; the in-memory table registers nothing, so its grids neither sort nor filter
// through here.
#include "grid/data/grid/dataset_features.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/find_dialog.h"
#include "grid/data/grid/filter_text_builders.h"
#include "grid/data/grid/locate_grid_text.h"

#include "grid/base/axis/axis_grid.h"
#include "grid/base/tools/value_helpers.h"

#include "data/dataset.h"
#include "data/field.h"
#include "data/sqlite_query_dataset.h"
#include "foundation/store/sql_connection.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <climits>
#include <optional>
#include <vector>

namespace velmora::grid {
namespace {

// Pairs a dataset class name with the features object registered for it. The entry owns that
// object, so replacing or clearing entries destroys it.
struct Registration {
  QString className;
  std::unique_ptr<TDatasetFeaturesX> features;
};

// The function-local static is built once, on the first call, with a single entry that sends
// SqliteQueryDataSet to the query family's features.
std::vector<Registration>& Registry() {
  static std::vector<Registration> registry = [] {
    std::vector<Registration> start;
    auto query = std::make_unique<TADOSQLDatasetFeaturesX>();
    query->SetDataSetClass(QStringLiteral("SqliteQueryDataSet"));
    start.push_back({QStringLiteral("SqliteQueryDataSet"), std::move(query)});
    return start;
  }();
  return registry;
}

// The field types that count as text. IsTextFilterField relies on this, so only these types
// receive a term in ApplyTextFilter.
bool IsTextType(FieldType type) {
  switch (type) {
    case ftString: case ftMemo: case ftFmtMemo: case ftFixedChar: case ftWideString: case ftOraClob:
    case ftGuid: case ftFixedWideChar: case ftWideMemo: case ftOraInterval:
      return true;
    default:
      return false;
  }
}

// The column title's sort marker is turned into a sort order through the grid center. Only the
// descending order changes the text written by the builders below.
bool SortsDescending(TCustomDBGridX* grid, TColumnX* column) {
  return GridCenter(grid).SortMarkerToSortOrder(grid, column, column->Title().SortMarker()) == soDescX;
}

// A null field is never a lookup, so callers may pass a column whose field is missing.
bool IsLookup(const Field* field) { return field && field->Kind() == fkLookup; }

// Runs the statement rewrite with the dataset's controls held: closed, written, opened again
// when asked; the controls come back also after a failure. An edit in progress is posted first,
// while the controls can still hand over the text typed into them, as closing would drop it.
void RewriteStatement(DataSet* dataSet, const QString& propertyName, const QString& statement, bool reopen) {
  if (dataSet->Active()) dataSet->CheckBrowseMode();
  ScopedDisableControls disabled(*dataSet);
  if (dataSet->Active()) dataSet->Close();
  SetStatementText(dataSet, propertyName, statement);
  // When reopen is false, a dataset that was open stays closed after its statement is rewritten.
  if (reopen) dataSet->Open();
}

}  // namespace

// ---- base operations ----------------------------------------------------------------------------

void TDatasetFeaturesX::BuildLocalSortText(TCustomDBGridX* grid, DataSet* dataSet, QString& text) {
  // Each sort-marked column adds "[name], " or "[name] DESC, ", and the last two characters are
  // cut at the end. Example: A ascending and B descending give "[A], [B] DESC, ", which becomes
  // "[A], [B] DESC". With no columns, the chop leaves the text empty.
  text.clear();
  TColumnsXList& sorted = grid->SortMarkedColumns();
  for (int i = 0; i < sorted.Count(); ++i) {
    TColumnX* column = sorted.GetColumn(i);
    if (!column) continue;
    const Field* field = column->GetField();
    const bool descending = SortsDescending(grid, column);
    const QString separator = descending ? QStringLiteral(" DESC, ") : QStringLiteral(", ");
    // A non-lookup column writes its own FieldName, so a column with no field still gets a term.
    if (IsLookup(field)) {
      // Every key field carries the direction, as in the server's order list.
      for (const Field* key : dataSet->GetFieldList(field->KeyFields()))
        text += QLatin1Char('[') + key->FieldName() + QLatin1Char(']') + separator;
    } else {
      text += QLatin1Char('[') + column->FieldName() + QLatin1Char(']') + separator;
    }
  }
  text.chop(2);
}

// These are the fields eligible when no field list is named: stored data and internal calculated
// fields. Calculated and lookup fields are left out.
bool TDatasetFeaturesX::IsFilterCandidateField(const Field* field) const {
  return field && (field->Kind() == fkData || field->Kind() == fkInternalCalc);
}

bool TDatasetFeaturesX::IsTextFilterField(const Field* field) const {
  return field && IsTextType(field->DataType());
}

// Forwards to LocateGridText, turning the int direction and matching into their enums. The unnamed
// int parameter is ignored.
bool TDatasetFeaturesX::LocateText(TCustomDBGridX* grid, const QString& fieldName, const QString& text,
                                   unsigned options, int direction, int matching, int, int timeOutMs) {
  return LocateGridText(grid, fieldName, text, options, TLocateTextDirectionX(direction),
                        TLocateTextMatchingX(matching), timeOutMs);
}

// Moves the bookmarked records so they stand before the toRecNo-th record. Each original is
// deleted and a copy of its modifiable field values is inserted. With checkOnly, an unmodifiable
// dataset, or no bookmarks, only CanModify is reported and nothing moves.
bool TDatasetFeaturesX::MoveRecords(TCustomDBGridX* grid, const std::vector<Bookmark>& bookmarks, int toRecNo,
                                    bool checkOnly) {
  DataSet* dataSet = grid ? grid->DataLinkX().GetDataSet() : nullptr;
  if (!dataSet) return false;
  const bool canModify = dataSet->CanModify();
  if (checkOnly || !canModify || bookmarks.empty()) return canModify;
  ScopedDisableControls disabled(*dataSet);
  dataSet->CheckBrowseMode();
  TBookmarkListX& selected = grid->SelectedRows();
  // Where the user stood: a move taken back returns there.
  const Bookmark start = dataSet->GetBookmark();

  struct Saved {
    Bookmark original;
    std::vector<Variant> values;
    bool selected = false;
  };
  // Decided before the reverse walk lowers toRecNo. A target at or past the record count appends
  // the copies, and no anchor is searched for.
  const bool append = toRecNo >= dataSet->RecordCount();
  const auto backToStart = [&] {
    if (!start.IsNull() && dataSet->BookmarkValid(start)) dataSet->GotoBookmark(start);
  };
  // Read in reverse; every record but the first read that lies before the target moves the
  // target up by one, as the place it names once the originals are gone.
  std::vector<Saved> saved;
  // Indexed by RecNo, which starts at 1, so one extra slot is needed. A record whose RecNo is not
  // positive is never marked.
  std::vector<bool> moved(size_t(dataSet->RecordCount()) + 1, false);
  Bookmark anchor;
  try {
    for (auto it = bookmarks.rbegin(); it != bookmarks.rend(); ++it) {
      dataSet->GotoBookmark(*it);
      Saved record{*it, {}, selected.IndexOf(*it) >= 0};
      for (int i = 0; i < dataSet->FieldCount(); ++i) record.values.push_back(dataSet->Fields(i)->Value());
      const int recNo = dataSet->RecNo();
      if (recNo > 0) moved[size_t(recNo)] = true;
      // Example with six records, moving records 1 and 2 to 4. The walk reads 2 first and leaves
      // the target at 4. Then 1 lowers it to 3. The third record that stays is record 5, which
      // becomes the anchor.
      if (!saved.empty() && recNo < toRecNo) --toRecNo;
      saved.push_back(std::move(record));
    }
    // The record the copies go in front of: the toRecNo-th of the records that stay.
    if (!append) {
      int remaining = 0;
      dataSet->First();
      while (!dataSet->Eof()) {
        // A target of 0 or less names the first record that stays. If fewer records stay than the
        // target, the anchor stays null and the copies are appended.
        if (!moved[size_t(dataSet->RecNo())] && ++remaining == std::max(toRecNo, 1)) {
          anchor = dataSet->GetBookmark();
          break;
        }
        dataSet->Next();
      }
    }
  } catch (...) {
    // Refused while gathering: nothing changed yet but the record the walk stood on.
    backToStart();
    // The walk's error goes to the caller unchanged.
    throw;
  }

  // On a SQLite query the move is one transaction, taken back whole when a write fails.
  std::optional<SqlTransaction> transaction;
  // Other datasets get no transaction, so every delete and post there takes effect the moment it
  // runs.
  if (auto* query = dynamic_cast<SqliteQueryDataSet*>(dataSet); query && query->Connection())
    transaction.emplace(*query->Connection());
  std::vector<Bookmark> copies;
  try {
    // The originals go first, so that a column holding each value once takes the copies.
    for (const Saved& record : saved) {
      int index = 0;
      // An original is taken out of the selection before it is deleted, so the list never keeps a
      // bookmark to a deleted record.
      if (selected.Find(record.original, index)) selected.Delete(index);
      dataSet->GotoBookmark(record.original);
      dataSet->Delete();
    }
    // Saved runs from the last bookmark to the first, so this reverse walk inserts the copies in
    // the bookmarks' own order.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
      if (anchor.IsNull()) {
        dataSet->Append();
      } else {
        dataSet->GotoBookmark(anchor);
        dataSet->Insert();
      }
      for (int i = 0; i < dataSet->FieldCount(); ++i) {
        Field* field = dataSet->Fields(i);
        // Read-only fields are skipped and keep whatever the new record gives them.
        if (field->CanModify()) field->SetValue(it->values[size_t(i)]);
      }
      dataSet->Post();
      copies.push_back(dataSet->GetBookmark());
    }
    if (transaction) transaction->Commit();
  } catch (...) {
    // Drops an insert that was left unposted, so the dataset is in browse state before any reread
    // or bookmark move.
    if (dataSet->State() != dsBrowse) dataSet->Cancel();
    const bool readBack = transaction.has_value();
    if (readBack) {
      // The file holds every original again: the dataset reads it back, the selection and the
      // current record return.
      transaction.reset();
      dataSet->Requery();
      for (const Saved& record : saved) {
        int index = 0;
        // Only originals that were selected come back, each put where Find says it belongs, and
        // never twice.
        if (record.selected && !selected.Find(record.original, index)) selected.Insert(index, record.original);
      }
    }
    backToStart();
    if (readBack) {
      // The footers counted the deletes and the copies posted before the refusal, and a reread
      // tells them nothing: they total the records read back. The move's error is the one told.
      try {
        grid->RecalcFooterSums();
      } catch (...) {
      }
    }
    throw;
  }
  // The copies went in in the records' own order.
  for (size_t i = 0; i < copies.size(); ++i) {
    // copies[i] was made from saved[size - 1 - i], because the inserts ran in reverse, so the
    // selected flag follows each record to its copy.
    if (!saved[saved.size() - 1 - i].selected) continue;
    int index = 0;
    if (!selected.Find(copies[i], index)) selected.Insert(index, copies[i]);
  }
  // The copy of the first bookmark becomes the current record. Copies is never empty here, since
  // empty bookmarks return early.
  dataSet->GotoBookmark(copies.front());
  return true;
}

// The base writes null tests in its own form. The two statement classes below switch to equality
// when filtering is local.
bool TDatasetFeaturesX::NullTestsAsEquality(TCustomDBGridX*, DataSet*) { return false; }

// The base neither filters nor sorts. Subclasses override both steps.
void TDatasetFeaturesX::ApplyFilter(TCustomDBGridX*, DataSet*, bool) {}

void TDatasetFeaturesX::ApplySorting(TCustomDBGridX*, DataSet*, bool) {}

// The shared find dialog runs only for a TDBGridX. For any other grid the call does nothing.
void TDatasetFeaturesX::ExecuteFindDialog(TCustomDBGridX* grid, const QString& text, bool modal, const QString&) {
  if (dynamic_cast<TDBGridX*>(grid)) ExecuteSharedFindDialogX(grid, text, modal);
}

void TDatasetFeaturesX::FillSTFilterListDataValues(TCustomDBGridX* grid, TColumnX* column,
                                                   std::vector<TFilterListItemX>& items) {
  GridCenter(grid).DefaultFillSTFilterListDataValues(grid, column, items);
}

void TDatasetFeaturesX::ApplyTextFilter(DataSet* dataSet, const QString& fieldNames, const QString& text,
                                        TLSAutoFilterTypeX operation) {
  if (!dataSet) return;
  QString wildcard;
  GetLikeWildcard(wildcard);
  std::vector<Field*> fields;
  // An empty name list, or "*", means every candidate field of the dataset.
  if (!fieldNames.isEmpty() && fieldNames != QLatin1String("*")) {
    fields = dataSet->GetFieldList(fieldNames);
  } else {
    for (int i = 0; i < dataSet->FieldCount(); ++i)
      if (IsFilterCandidateField(dataSet->Fields(i))) fields.push_back(dataSet->Fields(i));
  }
  // Empty text clears the filter string but leaves the Filtered flag as it was.
  if (text.isEmpty()) {
    dataSet->SetFilter(QString());
    return;
  }
  QString filter;
  for (const Field* field : fields) {
    if (!IsTextFilterField(field)) continue;
    // One term per text field, joined by " OR ", and chop(4) removes the trailing separator. If no
    // field is a text field, the filter string is empty, yet Filtered is still switched on.
    filter += DropDownListFilterTextX(field->FieldName(), text, operation, wildcard) + QStringLiteral(" OR ");
  }
  filter.chop(4);
  dataSet->SetFilter(filter);
  dataSet->SetFiltered(true);
}

// ---- statement classes ---------------------------------------------------------------------------

void TSQLDatasetFeaturesX::ApplySorting(TCustomDBGridX* grid, DataSet* dataSet, bool reopen) {
  if (!grid || !dataSet) return;
  // A plain statement class cannot sort locally. The two query-family classes below handle local
  // mode before falling through to this.
  if (grid->SortLocal)
    throw GridLibraryError(
        QStringLiteral("TSQLDatasetFeaturesX can not sort data in dataset \"%1\" in local mode").arg(dataSet->Name()));
  BuildSqlOrderBy(grid, dataSet, SortByFieldNames, StatementPropertyName, reopen);
}

namespace {

// The bracketed list from BuildLocalSortText is handed to the dataset's own sort, and the
// statement is left untouched.
void ApplyLocalSorting(TDatasetFeaturesX& features, TCustomDBGridX* grid, DataSet* dataSet) {
  QString text;
  features.BuildLocalSortText(grid, dataSet, text);
  dataSet->SetSort(text);
}

}  // namespace

// Date values in filter text are written by ADODateValueToSQL, and local filters may use LIKE.
TADOSQLDatasetFeaturesX::TADOSQLDatasetFeaturesX() {
  DateLiteralFormatter = ADODateValueToSQL;
  LocalLikeSupported = true;
}

// Local mode sorts inside the dataset. Otherwise the statement's ORDER BY line is rewritten.
void TADOSQLDatasetFeaturesX::ApplySorting(TCustomDBGridX* grid, DataSet* dataSet, bool reopen) {
  if (!grid || !dataSet) return;
  if (grid->SortLocal)
    ApplyLocalSorting(*this, grid, dataSet);
  else
    TSQLDatasetFeaturesX::ApplySorting(grid, dataSet, reopen);
}

TADOCommandTextDatasetFeaturesX::TADOCommandTextDatasetFeaturesX() {
  DateLiteralFormatter = ADODateValueToSQL;
  LocalLikeSupported = true;
}

// Same split as the query class, but the server path goes through the command-text class.
void TADOCommandTextDatasetFeaturesX::ApplySorting(TCustomDBGridX* grid, DataSet* dataSet, bool reopen) {
  if (!grid || !dataSet) return;
  if (grid->SortLocal)
    ApplyLocalSorting(*this, grid, dataSet);
  else
    TCommandTextDatasetFeaturesX::ApplySorting(grid, dataSet, reopen);
}

void TSQLDatasetFeaturesX::ApplyFilter(TCustomDBGridX* grid, DataSet* dataSet, bool reopen) {
  if (!grid || !dataSet) return;
  // A local filter sets the dataset's filter text and returns. Otherwise the terms are written
  // into the statement's WHERE clause.
  if (grid->STFilterPart().Local()) {
    const std::vector<TGridFilterTermX> terms = GridFilterTerms(*grid, false);
    dataSet->SetFilter(BuildFilterText(terms, NullTestsAsEquality(grid, dataSet), LocalLikeSupported, dataSet));
    dataSet->SetFiltered(true);
    return;
  }
  BuildSqlWhereClause(dataSet, GridFilterTerms(*grid, true), StatementPropertyName, reopen);
}

// Null tests become equality only when the filter is applied locally.
bool TADOSQLDatasetFeaturesX::NullTestsAsEquality(TCustomDBGridX* grid, DataSet*) {
  return grid && grid->STFilterPart().Local();
}

bool TADOCommandTextDatasetFeaturesX::NullTestsAsEquality(TCustomDBGridX* grid, DataSet*) {
  return grid && grid->STFilterPart().Local();
}

// ---- registry -------------------------------------------------------------------------------------

void AddDatasetFeaturesObject(std::unique_ptr<TDatasetFeaturesX> features, const QString& dataSetClass) {
  // A null object or an empty class name is ignored, and the object is destroyed on return. A name
  // that matches case-insensitively replaces the old entry and destroys its object, so pointers
  // handed out earlier for that class must not be kept.
  if (!features || dataSetClass.isEmpty()) return;
  features->SetDataSetClass(dataSetClass);
  for (Registration& entry : Registry()) {
    if (entry.className.compare(dataSetClass, Qt::CaseInsensitive) == 0) {
      entry.features = std::move(features);
      return;
    }
  }
  Registry().push_back({dataSetClass, std::move(features)});
}

// The distance is the index in ClassNames, and the lowest distance wins, so the most derived
// registered class is chosen. Example: with entries for both names in ["SqliteQueryDataSet",
// "DataSet"], the first one wins at distance 0. Ties keep the entry registered first. No match
// returns null.
TDatasetFeaturesX* FindDatasetFeaturesClass(const DataSet* dataSet) {
  if (!dataSet) return nullptr;
  const QStringList ancestry = dataSet->ClassNames();
  TDatasetFeaturesX* best = nullptr;
  int bestDistance = INT_MAX;
  for (const Registration& entry : Registry()) {
    const QString wanted = entry.className.toUpper();
    for (int distance = 0; distance < ancestry.size(); ++distance) {
      if (ancestry[distance].toUpper() != wanted) continue;
      if (distance < bestDistance) {
        best = entry.features.get();
        bestDistance = distance;
      }
      break;
    }
  }
  return best;
}

// Destroys every registered object and leaves only the query family's entry again.
void ResetDatasetFeaturesRegistry() {
  std::vector<Registration>& registry = Registry();
  registry.clear();
  AddDatasetFeaturesClass<TADOSQLDatasetFeaturesX>(QStringLiteral("SqliteQueryDataSet"));
}

// ---- statements -----------------------------------------------------------------------------------

bool GetStatementText(const DataSet* dataSet, const QString& propertyName, QString& text) {
  // False for a null dataset or for one that has no property of that name.
  return dataSet && dataSet->GetStatementText(propertyName, text);
}

void SetStatementText(DataSet* dataSet, const QString& propertyName, const QString& text) {
  if (dataSet) dataSet->SetStatementText(propertyName, text);
}

// Lines are split on '\n' with any trailing '\r' dropped, so the result uses '\n' alone. The first
// line whose first eight characters read "ORDER BY" in any case is replaced. Otherwise the clause
// goes on a new last line, reusing a trailing empty one. Example: "SELECT *\r\nFROM t" gives
// "SELECT *\nFROM t\nORDER BY …". An indented ORDER BY line is not recognised.
QString ReplaceOrderByLine(const QString& statement, const QString& clause) {
  QStringList lines = statement.isEmpty() ? QStringList() : statement.split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  int at = -1;
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].left(8).toUpper() == QLatin1String("ORDER BY")) {
      at = i;
      break;
    }
  }
  if (at < 0) {
    if (lines.isEmpty() || !lines.last().isEmpty()) lines.append(QString());
    at = int(lines.size()) - 1;
  }
  lines[at] = clause;
  return lines.join(QLatin1Char('\n'));
}

void BuildSqlOrderBy(TCustomDBGridX* grid, DataSet* dataSet, bool sortByFieldNames, const QString& propertyName,
                     bool reopen) {
  QString statement;
  // A dataset without that statement property cannot be sorted on the server, so the call fails
  // before anything is changed.
  if (!GetStatementText(dataSet, propertyName, statement))
    throw GridLibraryError(dataSet->ClassNames().value(0) + QStringLiteral(" is not SQL based dataset"));
  QString order;
  TColumnsXList& sorted = grid->SortMarkedColumns();
  for (int i = 0; i < sorted.Count(); ++i) {
    TColumnX* column = sorted.GetColumn(i);
    if (!column) continue;
    const Field* field = column->GetField();
    QString item;
    if (IsLookup(field)) {
      QStringList keys;
      for (const Field* key : dataSet->GetFieldList(field->KeyFields()))
        keys << (sortByFieldNames ? key->FieldName() : QString::number(key->FieldNo()));
      item = keys.join(QStringLiteral(", "));
    } else if (sortByFieldNames || !field) {
      item = column->FieldName();
    } else {
      item = QString::number(field->FieldNo());
    }
    if (SortsDescending(grid, column)) {
      // Every key of a lookup descends. Example: keys "A, B" become "A DESC, B", and then "A DESC,
      // B DESC, ".
      item.replace(QLatin1Char(','), QLatin1String(" DESC,"));
      order += item + QStringLiteral(" DESC, ");
    } else {
      order += item + QStringLiteral(", ");
    }
  }
  // With no sorted column the order stays empty, so the ORDER BY line is blanked rather than
  // removed.
  if (!order.isEmpty()) {
    order.chop(2);
    order.prepend(QStringLiteral("ORDER BY "));
  }
  RewriteStatement(dataSet, propertyName, ReplaceOrderByLine(statement, order), reopen);
}

// ---- date literals --------------------------------------------------------------------------------

namespace {

enum class LiteralForm : quint8 { Quoted, Oracle, Access, MsSql };

struct ServerLiteral {
  const char* serverType;
  LiteralForm form;
};

// Server types that are not listed keep the default quoted form, which writes the value's own text
// between quotes.
constexpr ServerLiteral kServerLiterals[] = {
    {"STANDARD", LiteralForm::Quoted}, {"ORACLE", LiteralForm::Oracle},   {"INTRBASE", LiteralForm::Quoted},
    {"INFORMIX", LiteralForm::Quoted}, {"SYBASE", LiteralForm::Quoted},   {"DB2", LiteralForm::Quoted},
    {"MSACCESS", LiteralForm::Access}, {"MSSQL", LiteralForm::MsSql},
};

struct ProviderServer {
  const char* providerPrefix;
  const char* serverType;
};

// The provider prefixes are matched case-sensitively at the start of the provider text.
constexpr ProviderServer kProviderServers[] = {{"SQLOLEDB", "MSSQL"}, {"SQLNCLI", "MSSQL"}};

// The fixed profile's short date format (never the process locale).
constexpr char kShortDateFormat[] = "yyyy-MM-dd";

}  // namespace

void FormatSqlDateLiteral(const QString& serverType, const Variant& value, QString& text) {
  const QString upper = serverType.toUpper();
  LiteralForm form = LiteralForm::Quoted;
  for (const ServerLiteral& entry : kServerLiterals)
    if (upper == QLatin1String(entry.serverType)) form = entry.form;
  // A value that is not a date gives an invalid moment, and the date forms then write empty text
  // inside their delimiters.
  const std::optional<double> days = value.TryToDateTime();
  const QDateTime moment = days ? day_number::ToDateTime(*days) : QDateTime();
  switch (form) {
    case LiteralForm::Quoted:
      text = QLatin1Char('\'') + value.ToString() + QLatin1Char('\'');
      break;
    case LiteralForm::Oracle: {
      const QString format = QString::fromLatin1(kShortDateFormat);
      // The same fixed pattern serves as the literal's text and as the format TO_DATE is given, so
      // the two always agree.
      text = QStringLiteral("TO_DATE('") + moment.date().toString(format) + QStringLiteral("','") + format +
             QStringLiteral("')");
      break;
    }
    case LiteralForm::Access:
      // Only the date part is written, month first. The time of day is dropped.
      text = QLatin1Char('#') + moment.date().toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('#');
      break;
    case LiteralForm::MsSql: {
      // Date and time in a compact form, with any quote doubled before the text is wrapped in
      // quotes.
      QString body = moment.toString(QStringLiteral("yyyyMMdd hh:mm:ss"));
      body.replace(QLatin1Char('\''), QLatin1String("''"));
      text = QLatin1Char('\'') + body + QLatin1Char('\'');
      break;
    }
  }
}

QString ServerTypeOfProvider(const QString& providerText) {
  for (const ProviderServer& entry : kProviderServers)
    if (providerText.startsWith(QLatin1String(entry.providerPrefix), Qt::CaseSensitive))
      return QString::fromLatin1(entry.serverType);
  // Returns the first matching prefix's server type. Any other text, the empty one included,
  // answers MSACCESS.
  return QStringLiteral("MSACCESS");
}

void GetADOServerType(const DataSet*, QString& text) {
  // The SQLite query has no provider text: the file database answers as the desktop one.
  text = ServerTypeOfProvider(QString());
}

// The server type here is always MSACCESS, so every date literal written through this takes the
// #MM/dd/yyyy# form, without a time.
void ADODateValueToSQL(DataSet* dataSet, const Variant& value, QString& text) {
  QString serverType;
  GetADOServerType(dataSet, serverType);
  FormatSqlDateLiteral(serverType, value, text);
}

}  // namespace velmora::grid
