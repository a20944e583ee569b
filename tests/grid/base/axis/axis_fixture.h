// A small axis grid for the tests: it keeps a selected column and a title font as the data grid
// would, counts what the column collection reports, and draws the title row and the current
// record so that screenshots show the columns. Real SQLite tables feed it.
#pragma once

#include "grid/base/axis/axis_grid.h"
#include "grid/base/axis/grid_line_params.h"
#include "grid/base/axis/lookup_data.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"

#include <QPainter>

#include <functional>
#include <memory>

namespace velmora::grid {

class TestColumn : public TAxisBarX {
 public:
  using TAxisBarX::TAxisBarX;
  // The cell hook a test may set.
  std::function<void(bool editMode, TAxisColCellParamsX&)> hook;
  void GetColCellParams(bool editMode, TAxisColCellParamsX& params) override {
    if (hook) hook(editMode, params);
  }
  void SetTextArea(QRect& rect) override {
    if (AlwaysShowEditButton()) rect.setRight(rect.right() - GetEditButtonsWidth());
  }
};

class TestColumns : public TGridAxisBarsX {
 public:
  explicit TestColumns(TCustomDBAxisGridX* grid)
      : TGridAxisBarsX(grid, [](TGridAxisBarsX* c) { return std::make_unique<TestColumn>(c); }) {}
  int updates = 0;     // Update calls
  int allUpdates = 0;  // of them, for the whole collection
  void Update(TAxisBarX* item) override {
    ++updates;
    if (!item) ++allUpdates;
  }
};

class TestLineParams : public TDBAxisGridLineParamsX {
 public:
  using TDBAxisGridLineParamsX::TDBAxisGridLineParamsX;
  TDBGridLinesColorSchemeX scheme = glcsFlatX;
  bool DefaultDataHorzLines() const override { return true; }
  bool DefaultDataVertLines() const override { return true; }
  TDBGridLinesColorSchemeX GetActualColorScheme() const override { return scheme; }
};

class TestGrid : public TCustomDBAxisGridX {
 public:
  TestGrid() {
    titleFont.Font = font();
    titleFont.Font.setBold(true);
  }
  int selected = 0;
  TFontX titleFont;
  int editorInvalidations = 0;

  int GetSelectedIndex() override { return selected; }
  void SetSelectedIndex(int index) override { selected = index; }
  TFontX GetTitleFont() const override { return titleFont; }
  void SetTitleFont(const TFontX& font) override { titleFont = font; }
  void InvalidateEditor() override {
    ++editorInvalidations;
    TCustomDBAxisGridX::InvalidateEditor();
  }
  std::unique_ptr<TGridAxisBarsX> CreateColumns() override { return std::make_unique<TestColumns>(this); }
  std::unique_ptr<TGridLineColorsX> CreateGridLineColors() override { return std::make_unique<TestLineParams>(this); }

  TestColumns& Cols() { return static_cast<TestColumns&>(Columns()); }
  TestColumn& Column(int i) { return static_cast<TestColumn&>(*Columns().At(i)); }
  TestLineParams& Lines() { return static_cast<TestLineParams&>(GridLineColors()); }
  QStringList FieldNames() {
    QStringList names;
    for (int i = 0; i < Columns().Count(); ++i) names << Columns().At(i)->FieldName();
    return names;
  }

  // Titles in row 0, the current record in row 1, a column per grid column from 1.
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState) override {
    QPainter* canvas = Canvas();
    if (!canvas) return;
    const int index = col - 1;
    QString text;
    if (index >= 0 && index < Columns().Count()) {
      TAxisBarX* column = Columns().At(index);
      text = row == 0 ? column->Title().Caption() : column->GetDisplayText();
    }
    canvas->fillRect(rect, row == 0 || col == 0 ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
    canvas->setPen(palette().color(QPalette::Text));
    canvas->drawText(rect.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
  }
};

// The items table and a lookup table of categories with a two-part code.
class AxisDb {
 public:
  AxisDb() {
    db.Exec(QStringLiteral(
        "CREATE TABLE items (ID INTEGER PRIMARY KEY, Name VARCHAR(40), Price REAL, Qty INTEGER, "
        "Flag BIT, Note TEXT, CatID INTEGER, Sub INTEGER, State VARCHAR(10))"));
    db.Exec(QStringLiteral("CREATE TABLE cats (ID INTEGER PRIMARY KEY, Code INTEGER, Sub INTEGER, Title VARCHAR(30))"));
    const auto item = [this](int id, const char* name, double price, const Variant& qty, const Variant& flag,
                             const char* note, int cat, int sub, const char* state) {
      db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?,?,?,?,?,?)"),
              {Variant(id), Variant(name), Variant(price), qty, flag, Variant(note), Variant(cat), Variant(sub),
               Variant(state)});
    };
    item(1, "Kettle", 12.5, Variant(3), Variant(true), "line one\nline two", 20, 1, "Y");
    item(2, "Teapot", 30.0, Variant::Null(), Variant(false), "", 10, 1, "0");
    item(3, "Cup", 4.0, Variant(12), Variant::Null(), "", 10, 2, "yes");
    const auto cat = [this](int id, int code, int sub, const char* title) {
      db.Exec(QStringLiteral("INSERT INTO cats VALUES (?,?,?,?)"), {Variant(id), Variant(code), Variant(sub), Variant(title)});
    };
    cat(1, 20, 1, "Kitchen");
    cat(2, 10, 1, "Tea");
    cat(3, 10, 2, "Cups");
    items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items ORDER BY ID"));
    cats.SetSql(QStringLiteral("SELECT ID, Code, Sub, Title FROM cats ORDER BY ID"));
    source.SetDataSet(&items);
    catSource.SetDataSet(&cats);
  }

  SqliteTestDb db;
  SqliteQueryDataSet items{db.Main()};
  SqliteQueryDataSet cats{db.Main()};
  DataSource source;
  DataSource catSource;
};

// A designed column showing the category title of the item's (CatID, Sub) pair; the grid is
// bound and the items opened with the SELECT given.
inline TAxisBarX* OpenWithCategoryLookup(TestGrid& grid, AxisDb& d, const QString& itemsSql) {
  d.items.SetSql(itemsSql);
  d.cats.Open();
  TAxisBarX* column = grid.Columns().Add();
  column->SetFieldName(QStringLiteral("CatID"));
  TDBLookupDataX& l = column->LookupParams();
  l.SetKeyFieldNames(QStringLiteral("CatID;Sub"));
  l.SetLookupDataSet(&d.cats);
  l.SetLookupKeyFieldNames(QStringLiteral("Code;Sub"));
  l.SetLookupDisplayFieldName(QStringLiteral("Title"));
  grid.SetDataSource(&d.source);
  d.items.Open();
  return column;
}

}  // namespace velmora::grid
