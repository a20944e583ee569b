// The world a walk works on: items (ID, Name, Cat, Price, Qty, Note, Day) in a real SQLite file
// or in the in-memory table, kinds (Code, Title) for the lookup column, a shown window with the
// data grid, the edits (text on Name with a drop-down form button, date on Day, number on Price,
// masked on Cat) and an axis grid showing the current record on one tab, an empty second tab,
// and a plain line edit for the focus to go to. Note is a read-only field; new records take the
// next ID when they are made. The grid's columns are the first five fields.
#pragma once

#include "tests/grid/walks/walk.h"

#include "data/data_source.h"
#include "data/field.h"
#include "data/sqlite_query_dataset.h"
#include "foundation/store/sql_connection.h"
#include "grid/base/edits/date_time_edit.h"
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/popup_menu.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grouping/group_footers.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/memory_record.h"
#include "grid/data/memtable/records_list.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/grid/base/axis/paint_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace velmora::grid::walks {

class World {
 public:
  static constexpr int kRecords = 10;

  explicit World(const WalkConfig& config);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The stored records by ID (Name, Cat, Price, Qty, Note as text), the dataset's state and, in
  // edit or insert, the edit buffer.
  struct Snapshot {
    std::map<qint64, QStringList> stored;
    DataSetState state = dsInactive;
    std::optional<qint64> bufferId;
    QStringList buffer;
  };
  // What was so before a step: the records current, the cells the user could write, and the
  // editor's text when the step is Enter over the Name editor.
  struct BeforeStep {
    std::optional<qint64> currentId;
    std::optional<qint64> gridRowId;
    std::set<std::pair<qint64, QString>> targets;
    std::optional<QString> enterText;
    std::optional<qint64> enterId;
    bool gridReadOnly = false;   // the grid is read-only
    bool priceReadOnly = false;  // every Price column of the grid is read-only
    bool formShown = false;      // the drop-down form is open
    bool focusInGrid = false;    // the focus is in the data grid
  };

  BeforeStep Prepare(const Step& step);
  Snapshot Capture();
  void Apply(const Step& step);
  // Triggers the menu item the step chose on a menu the grid raised; answers its text.
  QString AfterMenu();
  // Faults found after the step, one a line; empty when none.
  QString CheckStep(const Step& step, const Snapshot& before, const BeforeStep& pre);
  QString CheckPaint();
  // Where the grid and the dataset stand, for a verbose walk.
  QString Where();
  void StartStepClock() { stepClock_.start(); }
  void StopStepClock() { stepClock_.invalidate(); }

  TDBGridX& Grid() { return *grid_; }
  DataSet* Data() { return dataSet_.get(); }
  TCustomDBEditX& Edit() { return *edit_; }

 private:
  std::unique_ptr<SqliteQueryDataSet> MakeKinds();
  void MakeDataSet();
  void MakeForm();
  void BindEdits();
  TCustomDBEditX* EditOf(int which) const;
  TAxisBarX* AxisColumn(const char* field) const;
  std::optional<QString> AxisField() const;
  bool AxisShown() const;
  void Import(const Step& step);
  void OpenForm(int how);
  void LinkLookup();
  TColumnX* AddColumnFor(const QString& field);
  TColumnX* Column(const char* field) const;
  void SetFooterType(int columnIndex, int type);
  bool DataSetAlive() const;
  // The kind a group footer takes over a column (text columns count while their aggregates are
  // a known fault).
  TGroupFooterValueTypeX GroupFooterKind(int columnIndex, int kind) const;
  bool GridOnOurData() const;
  bool EditorShown() const;
  std::optional<qint64> GridRowId();
  std::optional<qint64> CurrentId() const;
  TColumnX* CurrentGridColumn() const;
  QString CurrentGridField() const;
  void NoteUserTargets(std::set<std::pair<qint64, QString>>& into);
  QWidget* FocusTarget();
  QPoint PointAt(int place, int c, QWidget*& target);
  void TypeText(QWidget* target, const QString& text);

  WalkConfig config_;
  SqliteTestDb db_;
  TMemTableDataX memData_;
  std::unique_ptr<DataSet> dataSet_;
  std::unique_ptr<SqliteQueryDataSet> kinds_;
  DataSource source_;
  DataSource otherSource_;
  std::vector<Subscription> subscriptions_;
  QWidget window_;
  QTabWidget* tabs_ = nullptr;
  TDBGridX* grid_ = nullptr;
  TCustomDBEditX* edit_ = nullptr;
  TDBDateTimeEditX* dateEdit_ = nullptr;
  TDBNumberEditX* numberEdit_ = nullptr;
  TCustomDBEditX* maskEdit_ = nullptr;
  TEditButtonX* formButton_ = nullptr;
  QPointer<TCustomDropDownFormX> form_;
  // The record and field the open form was dropped down for: a pick writes there.
  std::optional<std::pair<qint64, QString>> formTarget_;
  // An opening during the step, and the record current then.
  bool formOpened_ = false;
  std::optional<qint64> formOpenedFor_;
  // The open form was dropped down for a record being inserted whose key the SQLite file gives
  // when it is stored: its pick goes into the record that storing makes, unless the dataset
  // cancels it, begins another record, moves, deletes, closes or refreshes first.
  bool formAwaitsKey_ = false;
  // The step opened the form as a user does (focus moves to the opener).
  bool openedForm_ = false;
  PaintGrid* axis_ = nullptr;
  QLineEdit* other_ = nullptr;
  QTimer watchdog_;
  QElapsedTimer stepClock_;
  QPointer<TPopupMenuX> lastMenu_;
  int menuChoice_ = 0;

  qint64 nextId_ = 0;
  std::set<qint64> newIds_;
  int keysToCome_ = 0;  // records inserted whose key the SQLite file gives when they are stored
  std::set<std::pair<qint64, QString>> touched_;
  std::set<std::pair<qint64, QString>> codeWrites_;
  bool refuseInsert_ = false;
  bool refusePost_ = false;
  bool refuseDelete_ = false;
  bool throwingHook_ = false;
  bool confirmAnswer_ = true;
  bool gridReadOnly_ = false;
  // Cells the user wrote while the grid was editable, their text still pending when it turned
  // read-only, and the editor's text then: posting that text later is the user's own edit.
  std::set<std::pair<qint64, QString>> typedBeforeReadOnly_;
  std::optional<QString> textAtReadOnly_;
  // Records whose Price the edit buffer took while a writable Price column showed it: the column
  // going afterwards leaves that value in the record, and posting stores it.
  std::set<qint64> priceTakenWhileWritable_;
  quint8 allowedOperations_ = 0xf;
  QStringList errors_;
  // A fault a step saw while it ran (a form freed in its modal run that still gave a result).
  QString stepFault_;
  ErrorReporter previousReporter_;
  TGridConfirmX previousConfirm_;
};

}  // namespace velmora::grid::walks
