// The export tests' bench: a real SQLite file with eight goods (Chinese names, among them
// characters whose second code-page-936 byte is a backslash or a brace, a Null price and
// quantity, an apostrophe, double quotes, a backslash and braces, characters code page 936
// cannot hold, a line break, a date) behind a shown data grid with a sum footer on the price
// and a count footer on the id; and the grid's questions answered from a script.
#pragma once

#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/export/grid_questions.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/db_grid_bookmark_list.h"

#include <QBuffer>
#include <QStringList>

#include <utility>
#include <vector>

namespace velmora::grid {

struct GoodsRow {
  int id;
  const char* name;
  Variant price;
  Variant qty;
  const char* note;
  const char* added;  // a date, or nullptr for Null
};

inline const std::vector<GoodsRow>& GoodsRows() {
  static const std::vector<GoodsRow> rows = {
      {1, "苹果", Variant(3.5), Variant(10), "O'Brien's", "2026-01-05"},
      {2, "香蕉 \"特价\"", Variant(2.25), Variant::Null(), "say \"hi\"", "2026-02-28"},
      {3, "Widget™", Variant::Null(), Variant(7), "a\\b {c}", nullptr},
      {4, "橙子;橘子", Variant(4.0), Variant(3), "", "2025-12-31"},
      {5, "誠品 藍色", Variant(12.75), Variant(0), "x,y", "2026-03-05"},
      {6, "聖獅調複倉箋", Variant(1.0), Variant(5), "<b>&amp</b>", "2026-03-06"},
      {7, "梨", Variant(0.5), Variant(2), "café 😀\n第二行 {複}", "2026-03-07"},
      {8, "桃子", Variant(6.0), Variant(1), "最后", "2026-12-01"},
  };
  return rows;
}

class GoodsGrid {
 public:
  explicit GoodsGrid(bool withRows = true) {
    // A question no test scripted fails the test instead of waiting for a person.
    previousConfirm_ = SetGridConfirm([](QWidget*, const QString& text) {
      ADD_FAILURE() << "unexpected question: " << text.toStdString();
      return false;
    });
    previousIgnoreError_ = SetGridIgnoreErrorQuestion([](QWidget*, const QString& text) {
      ADD_FAILURE() << "unexpected question: " << text.toStdString();
      return GridAnswerX::No;
    });
    db.Exec(QStringLiteral("CREATE TABLE goods (ID INTEGER PRIMARY KEY, Name VARCHAR(40), Price REAL, "
                           "Qty INTEGER, Note VARCHAR(60), Added DATE)"));
    if (withRows) {
      for (const GoodsRow& r : GoodsRows()) {
        db.Exec(QStringLiteral("INSERT INTO goods VALUES (?,?,?,?,?,?)"),
                {Variant(r.id), Variant(QString::fromUtf8(r.name)), r.price, r.qty,
                 Variant(QString::fromUtf8(r.note)),
                 r.added ? Variant(QString::fromLatin1(r.added)) : Variant::Null()});
      }
    }
    goods.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty, Note, Added FROM goods ORDER BY ID"));
    source.SetDataSet(&goods);
    grid.setObjectName(QStringLiteral("GoodsGrid"));
    grid.SetFooterRowCount(1);
    grid.SetOptions(grid.Options() | dgMultiSelect);
    ShowGrid(grid, source, 600, 300);
    goods.Open();
    Column("Price")->Footer().SetValueType(fvtSum);
    Column("ID")->Footer().SetValueType(fvtCount);
  }
  ~GoodsGrid() {
    SetGridConfirm(previousConfirm_);
    SetGridIgnoreErrorQuestion(previousIgnoreError_);
  }
  GoodsGrid(const GoodsGrid&) = delete;
  GoodsGrid& operator=(const GoodsGrid&) = delete;
  TColumnX* Column(const char* field) { return grid.GetFieldColumns(QString::fromLatin1(field)); }
  Field* F(const char* name) { return goods.FieldByName(QString::fromLatin1(name)); }
  // The grid's display texts of every record, field by field.
  std::vector<QStringList> DisplayRows() {
    std::vector<QStringList> rows;
    goods.First();
    while (!goods.Eof()) {
      QStringList row;
      for (int i = 0; i < goods.FieldCount(); ++i) row << goods.Fields(i)->DisplayText();
      rows.push_back(row);
      goods.Next();
    }
    goods.First();
    return rows;
  }
  // Selects records by id into the grid's selected rows.
  void SelectIds(const std::vector<int>& ids) {
    for (int id : ids) {
      goods.Locate(QStringLiteral("ID"), Variant(id), 0);
      grid.Selection().Rows().SetCurrentRowSelected(true);
    }
  }

  // A rectangle from column left on record top to column right on record bottom (ids).
  void SelectRectangle(int left, int top, int right, int bottom) {
    goods.Locate(QStringLiteral("ID"), Variant(top), 0);
    grid.Selection().Rect().Select(left, goods.GetBookmark(), false);
    goods.Locate(QStringLiteral("ID"), Variant(bottom), 0);
    grid.Selection().Rect().Select(right, goods.GetBookmark(), true);
  }

  SqliteTestDb db;
  SqliteQueryDataSet goods{db.Main()};
  DataSource source;
  RecordingGrid grid;

 private:
  TGridConfirmX previousConfirm_;
  GridIgnoreErrorX previousIgnoreError_;
};

// Answers the grid's confirmations and error boxes from a script and keeps what was asked; an
// exhausted script answers No.
class ScriptedQuestions {
 public:
  explicit ScriptedQuestions(std::vector<GridAnswerX> script = {}) : answers(std::move(script)) {
    previousConfirm_ = SetGridConfirm([this](QWidget*, const QString& text) {
      asked << text;
      return Next() == GridAnswerX::Yes;
    });
    previousIgnoreError_ = SetGridIgnoreErrorQuestion([this](QWidget*, const QString& text) {
      asked << text;
      return Next();
    });
  }
  ~ScriptedQuestions() {
    SetGridConfirm(previousConfirm_);
    SetGridIgnoreErrorQuestion(previousIgnoreError_);
  }
  ScriptedQuestions(const ScriptedQuestions&) = delete;
  ScriptedQuestions& operator=(const ScriptedQuestions&) = delete;
  // Yes stands for OK in a confirmation, No for Cancel.
  std::vector<GridAnswerX> answers;
  QStringList asked;

 private:
  GridAnswerX Next() {
    if (answers.empty()) return GridAnswerX::No;
    const GridAnswerX answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  TGridConfirmX previousConfirm_;
  GridIgnoreErrorX previousIgnoreError_;
};

}  // namespace velmora::grid
