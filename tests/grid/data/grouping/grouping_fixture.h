// A grouped view over a real in-memory table, without a widget: columns over the dataset's
// fields, a host that records what the grid would be told and keeps a cursor in step, and the
// tree written out as text; and the ordered tree under it written out as text, with the grid
// error an action raises.
#pragma once

#include "data/dataset.h"
#include "data/field.h"
#include "grid/data/grouping/data_groups.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/grouping/grouping_cursor.h"
#include "grid/data/grouping/tree_list.h"
#include "grid/base/tools/value_helpers.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// gtest shows texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace grouping_test {

using namespace velmora;
using namespace velmora::grid;

class FieldColumn : public IGroupColumnX {
 public:
  FieldColumn(DataSet& dataSet, const QString& fieldName) : dataSet_(dataSet), fieldName_(fieldName) {}
  Field* GroupField() const override { return dataSet_.FindField(fieldName_); }
  QString GroupTitleCaption() const override { return fieldName_; }
  QString GroupDisplayText() const override {
    const Field* f = GroupField();
    return f ? f->DisplayText() : QString();
  }
  QString GroupDisplayFormat() const override {
    const Field* f = GroupField();
    return f ? f->DisplayFormat() : QString();
  }

 private:
  DataSet& dataSet_;
  QString fieldName_;
};

class RecordingHost : public IGroupingHostX {
 public:
  std::vector<IGroupColumnX*> columns;
  TGroupingCursorX* cursor = nullptr;
  int treeChanges = 0;
  bool canEdit = true;

  std::vector<IGroupColumnX*> GroupColumns() const override { return columns; }
  void GroupDataTreeChanged() override {
    ++treeChanges;
    if (cursor) cursor->TreeChanged();
  }
  bool CanEditData() const override { return canEdit; }
};

// Hands the table's record-view notices to the settings, as the grid's handler does.
class ViewForwarder : public IMemTableX::RecordViewListener {
 public:
  explicit ViewForwarder(TGridDataGroupsX& settings) : settings_(settings) {}
  void RecordViewChanged(int index, RecordViewChange kind) override { settings_.RecordViewChanged(index, kind); }

 private:
  TGridDataGroupsX& settings_;
};

// The tree in pre-order, one node per line, indented by level: "G <key text> (<count>)" with
// "+" when expanded, "R <record index>", "F <footer values>". Group record indexes and
// expanded states are left out with `shapeOnly`.
inline QString Dump(const TGridGroupDataTreeX& tree, bool shapeOnly = false) {
  QString out;
  for (auto* n = static_cast<TGroupDataTreeNodeX*>(tree.GetFirst()); n; n = tree.NextNode(n)) {
    if (n->GroupParent() == tree.GroupRoot() && n->NodeType == gntFooter) continue;  // the totals, below
    out += QString(2 * (n->Level() - 1), QLatin1Char(' '));
    switch (n->NodeType) {
      case gntGroup:
        out += QStringLiteral("G ") + n->Text() + QStringLiteral(" (") + QString::number(n->DataCount()) + QLatin1Char(')');
        if (!shapeOnly && n->Expanded()) out += QLatin1Char('+');
        break;
      case gntRecord: out += QStringLiteral("R ") + QString::number(n->RecIndex); break;
      case gntFooter: {
        QStringList values;
        for (const Variant& v : n->FooterValues) values << v.ToString();
        out += QStringLiteral("F ") + values.join(QLatin1Char('|'));
        break;
      }
    }
    out += QLatin1Char('\n');
  }
  for (int i = 0; i < tree.GroupRoot()->FooterCount(); ++i) {
    QStringList values;
    for (const Variant& v : tree.GroupRoot()->GetFooterItem(i)->FooterValues) values << v.ToString();
    out += QStringLiteral("total ") + values.join(QLatin1Char('|')) + QLatin1Char('\n');
  }
  return out;
}

// The flat list: group rows by key text, records by index, footers as "F".
inline QString Flat(const TGridGroupDataTreeX& tree) {
  QStringList rows;
  for (int i = 0; i < tree.FlatVisibleCount(); ++i) {
    const TGroupDataTreeNodeX* n = tree.GetFlatVisibleItem(i);
    rows << (n->NodeType == gntGroup ? n->Text() : n->NodeType == gntRecord ? QString::number(n->RecIndex) : QStringLiteral("F"));
  }
  return rows.join(QLatin1Char(' '));
}

// ID, Cat, Sub, Price (currency), Qty: records made from rows, grouped by the columns named.
class GroupedTable {
 public:
  struct Row {
    Variant cat, sub, price, qty;
  };

  explicit GroupedTable(const std::vector<Row>& rows) {
    memtable_test::AddFields(data_, {{"ID", mfcNumeric, ftInteger},
                                     {"Cat", mfcString, ftWideString, 40},
                                     {"Sub", mfcString, ftWideString, 40},
                                     {"Price", mfcNumeric, ftCurrency},
                                     {"Qty", mfcNumeric, ftInteger}});
    int id = 0;
    for (const Row& r : rows) memtable_test::AddRow(data_, {++id, r.cat, r.sub, r.price, r.qty});
    dataSet.Open();
    for (const char* name : {"ID", "Cat", "Sub", "Price", "Qty"})
      columns_.push_back(std::make_unique<FieldColumn>(dataSet, QString::fromUtf8(name)));
    for (const auto& c : columns_) host.columns.push_back(c.get());
    host.cursor = &cursor;
    settings.SetDataSet(&dataSet);
    dataSet.MemTable()->RegisterListener(&forwarder_);
  }
  ~GroupedTable() { dataSet.MemTable()->UnregisterListener(&forwarder_); }

  IGroupColumnX* Column(const char* name) const {
    for (const auto& c : columns_)
      if (c->GroupTitleCaption() == QString::fromUtf8(name)) return c.get();
    return nullptr;
  }
  // Groups by the columns named, in order, and builds the tree.
  void GroupBy(std::initializer_list<const char*> names) {
    for (const char* name : names) settings.AddGroupLevel(Column(name));
    settings.SetActive(true);
    Tree().Rebuild();
  }
  TGridGroupDataTreeX& Tree() const { return settings.GroupDataTree(); }
  TGroupDataTreeNodeX* Group(int index) const { return Tree().GroupRoot()->GetDataItem(index); }
  // Sets a field of the record at a view index and posts it.
  void Edit(int index, const char* field, const Variant& value) {
    dataSet.SetRecNo(index + 1);
    dataSet.Edit();
    dataSet.FieldByName(QString::fromUtf8(field))->SetValue(value);
    dataSet.Post();
  }

  RecordingHost host;
  TMemTableDataX data_;
  MemTableDataSet dataSet{&data_};
  TGridDataGroupsX settings{&host};
  TGroupingCursorX cursor{settings};

 private:
  std::vector<std::unique_ptr<FieldColumn>> columns_;
  ViewForwarder forwarder_{settings};
};

inline Variant Money(double amount) { return Variant(*Currency::FromDouble(amount)); }

// The ordered tree as text: each node's Text, its children in parentheses, "!" after a stale
// Index, "~" after a wrong Level or Parent.
inline QString Shape(const TBaseTreeNodeX* node) {
  QString s;
  for (int i = 0; i < node->Count(); ++i) {
    const TBaseTreeNodeX* c = node->GetItem(i);
    if (!s.isEmpty()) s += QLatin1Char(' ');
    s += c->Text();
    if (c->Index() != i) s += QLatin1Char('!');
    if (c->Level() != node->Level() + 1 || c->Parent() != node) s += QLatin1Char('~');
    if (c->Count() > 0) s += QLatin1Char('(') + Shape(c) + QLatin1Char(')');
  }
  return s;
}

// The message of the grid error f raises, or "<no error>".
inline QString ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const GridLibraryError& e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

}  // namespace grouping_test
