// The conformance suite every dataset of the program passes: the SQLite query dataset here, the
// grid library's in-memory table later (include this header and instantiate the suite with a
// fixture of its own). It pins the event order, the record window, BOF/EOF, bookmarks, editing,
// locate and lookup, and the sort and filter texts.
//
// A fixture type F offers:
//   std::unique_ptr<DataSet> Make(const std::vector<ConformanceRow>& rows);
//       an unopened dataset with the columns ID (integer key 1, 2, 3... in row order,
//       read-only), Name (text), Price (fixed-point), Qty (integer), Flag (Boolean)
//   bool HasStore() const;            the dataset writes to a store of its own
//   bool DeleteOutside(qint64 id);    deletes the row in the store behind the dataset's back
//   std::optional<ConformanceRow> Stored(qint64 id);   the row as the store holds it
#pragma once

#include "data/data_link.h"
#include "data/data_source.h"
#include "data/dataset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct ConformanceRow {
  Variant name;
  Variant price;
  Variant qty;
  Variant flag;
};

namespace conformance {

inline Variant Money(const char* text) { return Variant(*Currency::FromPlainText(QString::fromUtf8(text))); }

// Chinese names, a Null name, an apostrophe and double quotes, two names equal but for case,
// Null prices and quantities.
inline std::vector<ConformanceRow> MixedRows() {
  return {
      {"张三", Money("12.50"), 3, true},                          // 1
      {"李四", Variant::Null(), 1, false},                        // 2
      {Variant::Null(), Money("8"), 2, false},                    // 3
      {"O'Brien", Money("12.5"), 5, true},                        // 4
      {"\"Quote\"", Money("0.1"), 0, false},                      // 5
      {"张三丰", Money("100"), 7, true},                          // 6
      {"apple", Money("8.00"), Variant::Null(), false},           // 7
      {"Apple", Variant::Null(), 4, true},                        // 8
  };
}

// "Item 1" ... "Item n", price and quantity i, flag on odd rows.
inline std::vector<ConformanceRow> NumberedRows(int n) {
  std::vector<ConformanceRow> rows;
  for (int i = 1; i <= n; ++i) {
    rows.push_back({QStringLiteral("Item %1").arg(i), Variant(Currency::FromWhole(i)),
                    i, i % 2 == 1});
  }
  return rows;
}

// The IDs of the view from first to last (moves the cursor).
inline std::vector<qint64> ViewIds(DataSet& ds) {
  std::vector<qint64> ids;
  ds.First();
  while (!ds.Eof()) {
    ids.push_back(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt());
    ds.Next();
  }
  return ids;
}

inline qint64 CurrentId(const DataSet& ds) { return ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(); }

// Logs every dataset event by name.
class EventLog {
 public:
  EventLog(DataSet& ds, std::vector<std::string>& log) : log_(log) {
    Hook(ds.BeforeOpen, "BeforeOpen");
    Hook(ds.AfterOpen, "AfterOpen");
    Hook(ds.BeforeClose, "BeforeClose");
    Hook(ds.AfterClose, "AfterClose");
    Hook(ds.BeforeInsert, "BeforeInsert");
    Hook(ds.AfterInsert, "AfterInsert");
    Hook(ds.BeforeEdit, "BeforeEdit");
    Hook(ds.AfterEdit, "AfterEdit");
    Hook(ds.BeforePost, "BeforePost");
    Hook(ds.AfterPost, "AfterPost");
    Hook(ds.BeforeCancel, "BeforeCancel");
    Hook(ds.AfterCancel, "AfterCancel");
    Hook(ds.BeforeDelete, "BeforeDelete");
    Hook(ds.AfterDelete, "AfterDelete");
    Hook(ds.BeforeScroll, "BeforeScroll");
    Hook(ds.AfterScroll, "AfterScroll");
    Hook(ds.BeforeRefresh, "BeforeRefresh");
    Hook(ds.AfterRefresh, "AfterRefresh");
    Hook(ds.OnNewRecord, "OnNewRecord");
  }

 private:
  void Hook(Event<DataSet&>& event, const char* name) {
    subscriptions_.push_back(event.Subscribe([this, name](DataSet&) { log_.push_back(name); }));
  }
  std::vector<std::string>& log_;
  std::vector<Subscription> subscriptions_;
};

// A data link that logs its callbacks into the same log.
class RecordingLink : public DataLink {
 public:
  explicit RecordingLink(std::vector<std::string>& log) : log_(log) {}
  std::optional<int> lastScroll;

 protected:
  void ActiveChanged() override { Log("ActiveChanged(" + std::to_string(Active()) + ")"); }
  void CheckBrowseMode() override { Log("CheckBrowseMode"); }
  void DataSetChanged() override { Log("DataSetChanged"); }
  void DataSetScrolled(int distance) override {
    lastScroll = distance;
    Log("DataSetScrolled(" + std::to_string(distance) + ")");
  }
  void EditingChanged() override { Log("EditingChanged(" + std::to_string(Editing()) + ")"); }
  void LayoutChanged() override { Log("LayoutChanged"); }
  void RecordChanged(Field* field) override {
    Log("RecordChanged(" + (field ? field->FieldName().toStdString() : std::string("-")) + ")");
  }
  void UpdateData() override { Log("UpdateData"); }
  void DataEvent(DataEventKind event, qintptr info) override {
    if (event == deDisabledStateChange) Log("DisabledStateChange(" + std::to_string(info) + ")");
    DataLink::DataEvent(event, info);
  }

 private:
  void Log(const std::string& entry) { log_.push_back(entry); }
  std::vector<std::string>& log_;
};

using Log = std::vector<std::string>;

// Takes and clears the log.
inline Log Take(Log& log) {
  Log taken = std::move(log);
  log.clear();
  return taken;
}

}  // namespace conformance

template <typename Fixture>
class DataSetConformance : public ::testing::Test {
 protected:
  // An open dataset with a source and a recording link of the given buffer count; the log is
  // empty afterwards.
  DataSet& OpenWith(const std::vector<ConformanceRow>& rows, int bufferCount = 1) {
    ds_ = fixture_.Make(rows);
    source_ = std::make_unique<DataSource>(ds_.get());
    link_ = std::make_unique<conformance::RecordingLink>(log_);
    link_->SetBufferCount(bufferCount);
    link_->SetDataSource(source_.get());
    events_ = std::make_unique<conformance::EventLog>(*ds_, log_);
    ds_->Open();
    log_.clear();
    return *ds_;
  }
  Field* F(const char* name) { return ds_->FieldByName(QString::fromUtf8(name)); }
  conformance::Log TakeLog() { return conformance::Take(log_); }

  Fixture fixture_;
  conformance::Log log_;
  std::unique_ptr<DataSet> ds_;
  std::unique_ptr<DataSource> source_;
  std::unique_ptr<conformance::RecordingLink> link_;
  std::unique_ptr<conformance::EventLog> events_;
};

TYPED_TEST_SUITE_P(DataSetConformance);

TYPED_TEST_P(DataSetConformance, OpenAndCloseTellEventsAndLinksInOrder) {
  using L = conformance::Log;
  this->ds_ = this->fixture_.Make(conformance::MixedRows());
  DataSource source(this->ds_.get());
  conformance::RecordingLink link(this->log_);
  link.SetDataSource(&source);
  conformance::EventLog events(*this->ds_, this->log_);
  EXPECT_FALSE(link.Active());

  this->ds_->Open();
  EXPECT_EQ(this->TakeLog(), (L{"BeforeOpen", "ActiveChanged(1)", "AfterOpen", "AfterScroll"}));
  EXPECT_TRUE(link.Active());
  EXPECT_EQ(this->ds_->State(), dsBrowse);
  EXPECT_TRUE(this->ds_->Bof());
  EXPECT_FALSE(this->ds_->Eof());
  EXPECT_EQ(this->ds_->RecordCount(), 8);

  this->ds_->Close();
  EXPECT_EQ(this->TakeLog(), (L{"BeforeClose", "ActiveChanged(0)", "AfterClose"}));
  EXPECT_EQ(this->ds_->FieldCount(), 0);
  EXPECT_THROW(this->ds_->Next(), DataSetError);

  // An empty result opens at BOF and EOF without AfterScroll.
  this->ds_ = this->fixture_.Make({});
  conformance::EventLog emptyEvents(*this->ds_, this->log_);
  this->ds_->Open();
  EXPECT_EQ(this->TakeLog(), (L{"BeforeOpen", "AfterOpen"}));
  EXPECT_TRUE(this->ds_->Bof() && this->ds_->Eof() && this->ds_->IsEmpty());
  EXPECT_TRUE(this->ds_->FieldByName(QStringLiteral("Name"))->IsNull());
}

TYPED_TEST_P(DataSetConformance, ScrollingTellsEventsAndLinksInOrder) {
  using L = conformance::Log;
  DataSet& ds = this->OpenWith(conformance::MixedRows());
  ds.Next();  // a one-record window moves with the record
  EXPECT_EQ(this->TakeLog(), (L{"CheckBrowseMode", "BeforeScroll", "DataSetScrolled(1)", "AfterScroll"}));
  ds.Last();
  EXPECT_EQ(this->TakeLog(), (L{"CheckBrowseMode", "BeforeScroll", "DataSetChanged", "AfterScroll"}));
  // At EOF a forward move does not start: no scroll, no AfterScroll.
  EXPECT_EQ(ds.MoveBy(1), 0);
  EXPECT_EQ(this->TakeLog(), (L{"CheckBrowseMode", "BeforeScroll"}));
  ds.First();
  EXPECT_EQ(this->TakeLog(), (L{"CheckBrowseMode", "BeforeScroll", "DataSetChanged", "AfterScroll"}));
}

TYPED_TEST_P(DataSetConformance, EditingTellsEventsAndLinksInOrder) {
  using L = conformance::Log;
  DataSet& ds = this->OpenWith(conformance::MixedRows());
  ds.Edit();
  EXPECT_EQ(this->TakeLog(),
            (L{"CheckBrowseMode", "BeforeEdit", "EditingChanged(1)", "RecordChanged(-)", "AfterEdit"}));
  this->F("Name")->SetAsString(QStringLiteral("王五"));
  EXPECT_EQ(this->TakeLog(), (L{"RecordChanged(Name)"}));
  EXPECT_TRUE(ds.Modified());
  ds.Post();
  EXPECT_EQ(this->TakeLog(), (L{"UpdateData", "CheckBrowseMode", "BeforePost", "EditingChanged(0)",
                                "DataSetChanged", "AfterPost"}));
  EXPECT_EQ(this->F("Name")->AsString(), QStringLiteral("王五"));

  ds.Edit();
  this->TakeLog();
  ds.Cancel();
  EXPECT_EQ(this->TakeLog(),
            (L{"CheckBrowseMode", "BeforeCancel", "EditingChanged(0)", "DataSetChanged", "AfterCancel"}));

  ds.Insert();
  EXPECT_EQ(this->TakeLog(), (L{"CheckBrowseMode", "BeforeInsert", "BeforeScroll", "EditingChanged(1)",
                                "OnNewRecord", "DataSetChanged", "AfterInsert", "AfterScroll"}));
  // Dropping the new record makes the one below it current again: the scroll events say so.
  ds.Cancel();
  EXPECT_EQ(this->TakeLog(), (L{"CheckBrowseMode", "BeforeCancel", "BeforeScroll", "EditingChanged(0)",
                                "DataSetChanged", "AfterCancel", "AfterScroll"}));

  ds.Delete();
  EXPECT_EQ(this->TakeLog(), (L{"CheckBrowseMode", "BeforeDelete", "BeforeScroll", "DataSetChanged",
                                "AfterDelete", "AfterScroll"}));
}

TYPED_TEST_P(DataSetConformance, DisabledControlsHearOneChangeAtTheOutermostEnable) {
  using L = conformance::Log;
  DataSet& ds = this->OpenWith(conformance::NumberedRows(20), 8);
  ds.DisableControls();
  ds.Next();
  ds.Next();
  ds.DisableControls();
  ds.Next();
  ds.EnableControls();
  EXPECT_EQ(this->TakeLog(), (L{"BeforeScroll", "AfterScroll", "BeforeScroll", "AfterScroll",
                                "BeforeScroll", "AfterScroll"}));
  EXPECT_TRUE(ds.ControlsDisabled());
  ds.EnableControls();
  EXPECT_EQ(this->TakeLog(), (L{"DataSetChanged"}));
  EXPECT_EQ(this->link_->ActiveRecord(), 3);

  // Reopening while disabled: the links hear of the state only as a disabled-state change,
  // then one change when enabled.
  {
    ScopedDisableControls disabled(ds);
    ds.Close();
    ds.Open();
  }
  EXPECT_EQ(this->TakeLog(), (L{"BeforeClose", "DisabledStateChange(0)", "AfterClose", "BeforeOpen",
                                "DisabledStateChange(1)", "AfterOpen", "AfterScroll", "DataSetChanged"}));
  // Closing while disabled: the enable tells the state, and no change follows.
  ds.DisableControls();
  ds.Close();
  this->TakeLog();
  ds.EnableControls();
  EXPECT_EQ(this->TakeLog(), (L{"ActiveChanged(0)"}));
}

TYPED_TEST_P(DataSetConformance, MoveByAndTheRecordWindowOfEightOverHundredRows) {
  DataSet& ds = this->OpenWith(conformance::NumberedRows(100), 8);
  DataLink& link = *this->link_;
  EXPECT_EQ(link.RecordCount(), 8);
  EXPECT_EQ(link.ActiveRecord(), 0);
  const struct {
    int distance;
    int moved;
    int recNo;
    int active;
    std::optional<int> scrolled;  // none: the move did not start
    bool bof;
    bool eof;
  } steps[] = {
      {3, 3, 4, 3, 0, false, false},
      {7, 7, 11, 7, 3, false, false},
      {-2, -2, 9, 5, 0, false, false},
      {-8, -8, 1, 0, -3, false, false},    // landing on the first record is not BOF
      {-1, 0, 1, 0, 0, true, false},       // running out of records is
      {-1, 0, 1, 0, std::nullopt, true, false},
      {1000, 99, 100, 7, 92, false, true},
      {1, 0, 100, 7, std::nullopt, false, true},
      {-95, -95, 5, 0, -88, false, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.distance);
    this->link_->lastScroll.reset();
    EXPECT_EQ(link.MoveBy(step.distance), step.moved);
    EXPECT_EQ(ds.RecNo(), step.recNo);
    EXPECT_EQ(link.ActiveRecord(), step.active);
    EXPECT_EQ(this->link_->lastScroll, step.scrolled);
    EXPECT_EQ(ds.Bof(), step.bof);
    EXPECT_EQ(ds.Eof(), step.eof);
    EXPECT_EQ(link.RecordCount(), 8);
  }

  // Locate and bookmarks centre the record; Last puts it on the bottom row.
  ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), 50, 0));
  EXPECT_EQ(link.ActiveRecord(), 3);
  ds.Last();
  EXPECT_EQ(link.ActiveRecord(), 7);
  ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), 99, 0));
  EXPECT_EQ(link.ActiveRecord(), 6);  // the window stays full
  // A delete keeps the current row where it was.
  ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), 11, 0));
  ds.MoveBy(3);
  const int row = link.ActiveRecord();
  ds.Delete();
  EXPECT_EQ(conformance::CurrentId(ds), 15);
  EXPECT_EQ(link.ActiveRecord(), row);

  link.SetBufferCount(200);
  EXPECT_EQ(link.RecordCount(), 99);
  EXPECT_EQ(link.ActiveRecord(), ds.RecNo() - 1);
  link.SetBufferCount(8);
  EXPECT_EQ(link.RecordCount(), 8);
  EXPECT_GE(link.ActiveRecord(), 0);
  EXPECT_LT(link.ActiveRecord(), 8);
}

TYPED_TEST_P(DataSetConformance, ActiveRecordReadsAnotherRowWithoutMovingTheCursor) {
  DataSet& ds = this->OpenWith(conformance::NumberedRows(100), 8);
  DataLink& link = *this->link_;
  ds.MoveBy(10);  // record 11 on row 7, the window shows records 4 to 11
  ASSERT_EQ(link.ActiveRecord(), 7);
  Field* name = this->F("Name");
  this->TakeLog();
  {
    ScopedActiveRecord row(link, 0);
    EXPECT_EQ(name->AsString(), QStringLiteral("Item 4"));
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_EQ(link.ActiveRecord(), 0);
    const Bookmark b = ds.GetBookmark();
    link.SetActiveRecord(5);
    EXPECT_EQ(name->AsString(), QStringLiteral("Item 9"));
    EXPECT_EQ(ds.CompareBookmarks(b, ds.GetBookmark()), -1);
  }
  EXPECT_TRUE(this->TakeLog().empty());
  EXPECT_EQ(name->AsString(), QStringLiteral("Item 11"));
  EXPECT_EQ(ds.RecNo(), 11);
  // Cursor operations act on the current record even while another row is being read.
  link.SetActiveRecord(1);
  ds.Edit();
  EXPECT_EQ(name->AsString(), QStringLiteral("Item 11"));
  ds.Cancel();

  // A dataset with fewer records than buffers fills only those.
  this->OpenWith(conformance::NumberedRows(3), 8);
  EXPECT_EQ(this->link_->RecordCount(), 3);
  this->OpenWith({}, 8);
  EXPECT_EQ(this->link_->RecordCount(), 0);
}

TYPED_TEST_P(DataSetConformance, BofAndEofFollowThePlatform) {
  DataSet& ds = this->OpenWith(conformance::NumberedRows(3));
  EXPECT_TRUE(ds.Bof());
  ds.Next();
  ds.Prior();
  EXPECT_FALSE(ds.Bof());  // back on the first record by a move, not at BOF
  EXPECT_TRUE(ds.AtFirstRecord());  // where it stands all the same
  ds.Prior();
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.RecNo(), 1);
  ds.Last();
  EXPECT_TRUE(ds.Eof());
  EXPECT_FALSE(ds.Bof());
  EXPECT_FALSE(ds.AtFirstRecord());
  ds.Prior();
  EXPECT_FALSE(ds.Eof());
  EXPECT_FALSE(ds.AtLastRecord());
  ds.Next();
  EXPECT_FALSE(ds.Eof());
  EXPECT_TRUE(ds.AtLastRecord());
  ds.SetRecNo(2);
  EXPECT_EQ(conformance::CurrentId(ds), 2);
  // Walking with Next until EOF visits every record once.
  EXPECT_EQ(conformance::ViewIds(ds), (std::vector<qint64>{1, 2, 3}));
}

TYPED_TEST_P(DataSetConformance, BookmarksNameTheSameRowOrNone) {
  DataSet& ds = this->OpenWith(conformance::NumberedRows(10));
  ds.MoveBy(4);
  const Bookmark five = ds.GetBookmark();
  ds.MoveBy(2);
  const Bookmark seven = ds.GetBookmark();
  ds.First();
  const Bookmark one = ds.GetBookmark();
  EXPECT_FALSE(five.IsNull());
  EXPECT_LT(ds.CompareBookmarks(one, five), 0);
  EXPECT_GT(ds.CompareBookmarks(seven, five), 0);
  EXPECT_EQ(ds.CompareBookmarks(five, five), 0);
  EXPECT_LT(ds.CompareBookmarks(Bookmark(), one), 0);

  ds.GotoBookmark(five);
  EXPECT_EQ(conformance::CurrentId(ds), 5);
  EXPECT_FALSE(ds.Bof() || ds.Eof());

  // Hidden by the filter: not valid meanwhile.
  ds.SetFilter(QStringLiteral("[ID] <> 7"));
  ds.SetFiltered(true);
  EXPECT_FALSE(ds.BookmarkValid(seven));
  ds.SetFiltered(false);
  EXPECT_TRUE(ds.BookmarkValid(seven));

  // Deleted: gone for good, even after a requery.
  ds.GotoBookmark(five);
  ds.Delete();
  EXPECT_FALSE(ds.BookmarkValid(five));
  EXPECT_THROW(ds.GotoBookmark(five), DataSetError);
  ds.Requery();
  EXPECT_FALSE(ds.BookmarkValid(five));
  ASSERT_TRUE(ds.BookmarkValid(seven));
  ds.GotoBookmark(seven);
  EXPECT_EQ(conformance::CurrentId(ds), 7);

  // A record being inserted has no bookmark yet.
  ds.Insert();
  EXPECT_TRUE(ds.GetBookmark().IsNull());
  ds.Cancel();
}

TYPED_TEST_P(DataSetConformance, BookmarksAreInvalidAfterAnOutsideDelete) {
  if (!this->fixture_.HasStore()) GTEST_SKIP() << "no store of its own";
  DataSet& ds = this->OpenWith(conformance::NumberedRows(10));
  ds.MoveBy(3);
  const Bookmark four = ds.GetBookmark();
  ds.MoveBy(2);
  const Bookmark six = ds.GetBookmark();
  ASSERT_TRUE(this->fixture_.DeleteOutside(4));
  // The snapshot still holds it until the next requery.
  EXPECT_TRUE(ds.BookmarkValid(four));
  ds.Requery();
  EXPECT_FALSE(ds.BookmarkValid(four));
  EXPECT_THROW(ds.GotoBookmark(four), DataSetError);
  EXPECT_TRUE(ds.BookmarkValid(six));
  EXPECT_EQ(conformance::CurrentId(ds), 6);  // the current row stayed current
  ds.GotoBookmark(six);
  EXPECT_EQ(this->F("Name")->AsString(), QStringLiteral("Item 6"));
}

TYPED_TEST_P(DataSetConformance, EditInsertAppendPostCancelDelete) {
  DataSet& ds = this->OpenWith(conformance::NumberedRows(5), 8);
  Field* name = this->F("Name");
  Field* price = this->F("Price");

  EXPECT_THROW(name->SetAsString(QStringLiteral("x")), DataSetError);  // not editing
  EXPECT_THROW(ds.Post(), DataSetError);
  ds.Edit();
  EXPECT_THROW(this->F("ID")->SetAsInteger(99), DataSetError);  // read-only
  price->SetText(QStringLiteral("12.34"));
  ds.Next();  // a modified edit is posted by moving away
  EXPECT_EQ(ds.State(), dsBrowse);
  ds.Prior();
  EXPECT_EQ(price->Value(), conformance::Money("12.34"));
  if (this->fixture_.HasStore()) {
    EXPECT_EQ(this->fixture_.Stored(1)->price, conformance::Money("12.34"));
  }

  // Insert before the current record.
  ds.SetRecNo(3);
  ds.Insert();
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_EQ(ds.RecNo(), -1);
  EXPECT_EQ(ds.RecordCount(), 6);
  EXPECT_TRUE(name->IsNull());
  name->SetAsString(QStringLiteral("新的 'one'"));
  this->F("Qty")->SetAsInteger(9);
  ds.Post();
  EXPECT_EQ(ds.RecNo(), 3);
  EXPECT_EQ(name->AsString(), QStringLiteral("新的 'one'"));
  const qint64 newId = conformance::CurrentId(ds);
  if (this->fixture_.HasStore()) {
    ASSERT_TRUE(this->fixture_.Stored(newId).has_value());
    EXPECT_EQ(this->fixture_.Stored(newId)->name, Variant("新的 'one'"));
  }
  ds.Next();
  EXPECT_EQ(name->AsString(), QStringLiteral("Item 3"));

  // Append goes to the end; an unmodified new record is dropped by moving away.
  ds.Append();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(this->link_->ActiveRecord(), this->link_->RecordCount() - 1);
  ds.First();
  EXPECT_EQ(ds.RecordCount(), 6);
  // Cancel of an insert returns to the record that was there.
  ds.SetRecNo(2);
  ds.Insert();
  name->SetAsString(QStringLiteral("dropped"));
  ds.Cancel();
  EXPECT_EQ(ds.RecordCount(), 6);
  EXPECT_EQ(conformance::CurrentId(ds), 2);

  // Defaults from OnNewRecord do not count as a change.
  {
    const Subscription defaults =
        ds.OnNewRecord.Subscribe([](DataSet& d) { d.FieldByName(QStringLiteral("Qty"))->SetAsInteger(1); });
    ds.Append();
    EXPECT_EQ(this->F("Qty")->AsInteger(), 1);
    EXPECT_FALSE(ds.Modified());
    ds.Cancel();
  }

  // Delete moves to the next record, or the previous one at the end.
  ds.Last();
  const qint64 last = conformance::CurrentId(ds);
  ds.Delete();
  EXPECT_EQ(ds.RecordCount(), 5);
  EXPECT_NE(conformance::CurrentId(ds), last);
  if (this->fixture_.HasStore()) {
    EXPECT_FALSE(this->fixture_.Stored(last).has_value());
  }

  // A Before subscriber that throws cancels the operation.
  {
    const Subscription refuse = ds.BeforeDelete.Subscribe([](DataSet&) { throw DataSetAbort(); });
    EXPECT_THROW(ds.Delete(), DataSetAbort);
    EXPECT_EQ(ds.RecordCount(), 5);
  }
  {
    const Subscription refuse = ds.BeforeEdit.Subscribe([](DataSet&) { throw DataSetAbort(); });
    EXPECT_THROW(ds.Edit(), DataSetAbort);
    EXPECT_EQ(ds.State(), dsBrowse);
  }

  // Edit on an empty dataset inserts.
  this->OpenWith({});
  this->ds_->Edit();
  EXPECT_EQ(this->ds_->State(), dsInsert);
  this->ds_->Cancel();
  EXPECT_EQ(this->ds_->State(), dsBrowse);
  EXPECT_TRUE(this->ds_->IsEmpty() && this->ds_->Bof() && this->ds_->Eof());
}

TYPED_TEST_P(DataSetConformance, FieldsConvertAndShowTheirTypes) {
  DataSet& ds = this->OpenWith(conformance::MixedRows());
  Field* price = this->F("Price");
  Field* qty = this->F("Qty");
  Field* flag = this->F("Flag");
  EXPECT_EQ(this->F("ID")->FieldNo(), 1);
  EXPECT_TRUE(price->IsNumeric());
  EXPECT_EQ(price->Alignment(), taRightJustify);
  EXPECT_EQ(price->Value(), conformance::Money("12.5"));
  EXPECT_EQ(price->DisplayText(), QStringLiteral("12.5"));
  price->SetDisplayFormat(QStringLiteral("#,##0.00"));
  EXPECT_EQ(price->DisplayText(), QStringLiteral("12.50"));
  EXPECT_EQ(price->Text(), QStringLiteral("12.5"));
  EXPECT_EQ(flag->DataType(), ftBoolean);
  EXPECT_EQ(flag->DisplayText(), QStringLiteral("True"));
  EXPECT_EQ(ds.FieldValues(QStringLiteral("ID;Qty")), Variant(std::vector<Variant>{1, 3}));

  ds.Edit();
  const struct {
    Field* field;
    const char* text;
    Variant expected;  // Unassigned: the text is refused
  } cases[] = {
      {price, "7.25", conformance::Money("7.25")},
      {price, "", Variant::Null()},
      {price, "abc", Variant()},
      {qty, "42", 42},
      {qty, "1.5", Variant()},
      {flag, "f", false},
      {flag, "TR", true},
      {flag, "maybe", Variant()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.expected.IsUnassigned()) {
      EXPECT_THROW(c.field->SetText(QString::fromUtf8(c.text)), DataSetError);
    } else {
      c.field->SetText(QString::fromUtf8(c.text));
      EXPECT_EQ(c.field->Value(), c.expected);
    }
  }
  ds.SetFieldValues(QStringLiteral("Qty;Price"), Variant(std::vector<Variant>{5, 2.5}));
  EXPECT_EQ(qty->AsInteger(), 5);
  EXPECT_EQ(price->AsCurrency(), *Currency::FromPlainText(u"2.5"));
  ds.Cancel();
  EXPECT_EQ(qty->AsInteger(), 3);
  EXPECT_THROW(ds.FieldByName(QStringLiteral("Nope")), DataSetError);
  EXPECT_EQ(ds.FindField(QStringLiteral("name")), this->F("Name"));
}

TYPED_TEST_P(DataSetConformance, LocateAndLookup) {
  DataSet& ds = this->OpenWith(conformance::MixedRows());
  const QString name = QStringLiteral("Name");
  const struct {
    QString fields;
    Variant keys;
    LocateOptions options;
    qint64 expected;  // 0: not found
  } cases[] = {
      {name, "张三", 0, 1},
      {name, "张", 0, 0},
      {name, "张", loPartialKey, 1},
      {name, "APPLE", 0, 0},
      {name, "APPLE", loCaseInsensitive, 7},
      {name, "app", loCaseInsensitive | loPartialKey, 7},
      {name, "Apple", 0, 8},
      {name, "O'Brien", 0, 4},
      {name, "\"Quote\"", 0, 5},
      {name, Variant::Null(), 0, 3},
      {QStringLiteral("Price"), "12.5", 0, 1},
      {QStringLiteral("Price;Qty"), Variant(std::vector<Variant>{conformance::Money("8"), 2}), 0, 3},
      {QStringLiteral("Price;Qty"), Variant(std::vector<Variant>{conformance::Money("8"), Variant::Null()}), 0, 7},
      {QStringLiteral("Flag;Name"), Variant(std::vector<Variant>{true, "apple"}), loCaseInsensitive, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.DebugText().toStdString());
    ds.Locate(QStringLiteral("ID"), 2, 0);
    EXPECT_EQ(ds.Locate(c.fields, c.keys, c.options), c.expected != 0);
    EXPECT_EQ(conformance::CurrentId(ds), c.expected != 0 ? c.expected : 2);
  }
  EXPECT_THROW(ds.Locate(QStringLiteral("Nope"), 1, 0), DataSetError);

  ds.First();
  EXPECT_EQ(ds.Lookup(name, "O'Brien", QStringLiteral("ID;Qty")), Variant(std::vector<Variant>{4, 5}));
  EXPECT_EQ(ds.Lookup(QStringLiteral("ID"), 6, name), Variant("张三丰"));
  EXPECT_TRUE(ds.Lookup(name, "nobody", QStringLiteral("ID")).IsNull());
  EXPECT_EQ(conformance::CurrentId(ds), 1);
}

TYPED_TEST_P(DataSetConformance, SortTextOrdersStablyWithNullsLowest) {
  DataSet& ds = this->OpenWith(conformance::MixedRows());
  const struct {
    const char* sort;
    std::vector<qint64> ids;
  } cases[] = {
      {"[Price] DESC, [Name]", {6, 4, 1, 3, 7, 5, 8, 2}},
      {"[Name]", {3, 5, 7, 8, 4, 1, 6, 2}},
      {"Name DESC", {2, 6, 1, 4, 7, 8, 5, 3}},
      {"[Qty] ASC", {7, 5, 2, 3, 1, 8, 4, 6}},
      {"[Flag], [Qty] DESC", {3, 2, 5, 7, 6, 4, 8, 1}},
      {"", {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sort);
    ds.SetSort(QString::fromUtf8(c.sort));
    EXPECT_EQ(conformance::ViewIds(ds), c.ids);
  }
  // The current record stays current through a new order.
  ds.Locate(QStringLiteral("ID"), 4, 0);
  ds.SetSort(QStringLiteral("[Name]"));
  EXPECT_EQ(conformance::CurrentId(ds), 4);
  EXPECT_EQ(ds.RecNo(), 5);
  EXPECT_THROW(ds.SetSort(QStringLiteral("[Nope]")), DataSetError);
  EXPECT_EQ(ds.Sort(), QStringLiteral("[Name]"));
  EXPECT_THROW(ds.SetSort(QStringLiteral("[Name] UP")), DataSetError);
}

TYPED_TEST_P(DataSetConformance, FilterTextSelectsRecords) {
  DataSet& ds = this->OpenWith(conformance::MixedRows());
  ds.SetFiltered(true);
  const struct {
    const char* filter;
    std::vector<qint64> ids;
  } cases[] = {
      {"[Name] = '张三'", {1}},
      {"[Name] = 'apple'", {7, 8}},
      {"[Name] Like '张三%'", {1, 6}},
      {"[Name] like '*三*' OR [Name] like '*四*'", {1, 2, 6}},
      {"[Name] = 'O''Brien'", {4}},
      {"Name = '\"Quote\"'", {5}},
      {"[Name] IS NULL", {3}},
      {" [Name] = NULL", {3}},
      {" [Price] <> NULL", {1, 3, 4, 5, 6, 7}},
      {"[Price] IS NOT NULL AND [Qty] IS NULL", {7}},
      {"[Price] >= 12.5", {1, 4, 6}},
      {"[Price] < 1", {5}},
      {"[Price] = 0.1", {5}},
      {"[Price] = '12.5'", {1, 4}},
      {" Not ( [Name] Like 'a%')", {1, 2, 4, 5, 6}},
      {"( [Price] = 8 AND [Qty] = 2 )", {3}},
      {"([Name] = '李四' OR [Name] = '张三') AND [Flag] = 'True'", {1}},
      {"[Flag] = 'False' OR [Qty] IS NULL", {2, 3, 5, 7}},
      {"[Qty] > 3 AND NOT [Name] LIKE 'a%'", {4, 6}},
      {"[Price] = NULL OR [Name] = NULL", {2, 3, 8}},
      {"[Qty] <> 3", {2, 3, 4, 5, 6, 8}},
      {"", {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    ds.SetFilter(QString::fromUtf8(c.filter));
    EXPECT_EQ(conformance::ViewIds(ds), c.ids);
    EXPECT_EQ(ds.RecordCount(), int(c.ids.size()));
  }

  // A bad filter is refused and the one before stays.
  ds.SetFilter(QStringLiteral("[Qty] > 4"));
  for (const char* bad : {"[Name] = 'abc", "[Nope] = 1", "[Name] =", "[Name] = 1)", "([Name] = 1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ds.SetFilter(QString::fromUtf8(bad)), DataSetError);
    EXPECT_EQ(ds.Filter(), QStringLiteral("[Qty] > 4"));
  }
  EXPECT_EQ(conformance::ViewIds(ds), (std::vector<qint64>{4, 6}));

  // Off shows everything; the text applies again when switched on.
  ds.SetFiltered(false);
  EXPECT_EQ(ds.RecordCount(), 8);
  ds.SetFiltered(true);
  EXPECT_EQ(ds.RecordCount(), 2);

  // Sort and filter together; a filter set before opening applies at open.
  ds.SetSort(QStringLiteral("[Qty] DESC"));
  EXPECT_EQ(conformance::ViewIds(ds), (std::vector<qint64>{6, 4}));
  ds.Close();
  ds.SetFilter(QStringLiteral("[Flag] = 'True'"));
  ds.Open();
  EXPECT_EQ(conformance::ViewIds(ds), (std::vector<qint64>{6, 4, 8, 1}));
}

TYPED_TEST_P(DataSetConformance, RecordFilterHooksChain) {
  DataSet& ds = this->OpenWith(conformance::MixedRows());
  int calls = 0;
  const int qtyHook = ds.AddRecordFilter([&calls](DataSet& d) {
    ++calls;
    EXPECT_EQ(d.State(), dsFilter);
    return d.FieldByName(QStringLiteral("Qty"))->AsInteger() >= 2;
  });
  const int flagHook = ds.AddRecordFilter([](DataSet& d) { return d.FieldByName(QStringLiteral("Flag"))->AsBoolean(); });
  EXPECT_NE(qtyHook, 0);
  EXPECT_TRUE(ds.HasRecordFilters());
  EXPECT_EQ(ds.RecordCount(), 8);  // hooks wait for Filtered
  ds.SetFiltered(true);
  EXPECT_GT(calls, 0);
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(conformance::ViewIds(ds), (std::vector<qint64>{1, 4, 6, 8}));
  ds.SetFilter(QStringLiteral("[Name] LIKE '张%'"));
  EXPECT_EQ(conformance::ViewIds(ds), (std::vector<qint64>{1, 6}));
  ds.RemoveRecordFilter(flagHook);
  // Re-filtering is switching off and on.
  ds.SetFiltered(false);
  ds.SetFiltered(true);
  EXPECT_EQ(conformance::ViewIds(ds), (std::vector<qint64>{1, 6}));
  ds.SetFilter(QString());
  EXPECT_EQ(conformance::ViewIds(ds), (std::vector<qint64>{1, 3, 4, 6, 8}));
  ds.RemoveRecordFilter(qtyHook);
  EXPECT_FALSE(ds.HasRecordFilters());
}

TYPED_TEST_P(DataSetConformance, RequeryKeepsTheCurrentRecordAndTheRow) {
  DataSet& ds = this->OpenWith(conformance::NumberedRows(30), 8);
  ds.SetSort(QStringLiteral("[Qty] DESC"));
  ds.Locate(QStringLiteral("ID"), 20, 0);
  const int row = this->link_->ActiveRecord();
  this->TakeLog();
  ds.Requery();
  EXPECT_EQ(this->TakeLog(), (conformance::Log{"CheckBrowseMode", "BeforeRefresh", "DataSetChanged", "AfterRefresh"}));
  EXPECT_EQ(conformance::CurrentId(ds), 20);
  EXPECT_EQ(this->link_->ActiveRecord(), row);
  EXPECT_EQ(ds.Sort(), QStringLiteral("[Qty] DESC"));
  ds.First();
  EXPECT_EQ(conformance::CurrentId(ds), 30);
}

TYPED_TEST_P(DataSetConformance, DataSourceAndLinksFollowStateAndRequests) {
  using L = conformance::Log;
  DataSet& ds = this->OpenWith(conformance::MixedRows(), 8);
  DataSource& source = *this->source_;
  conformance::RecordingLink& grid = *this->link_;
  conformance::Log editLog;
  conformance::RecordingLink edit(editLog);  // a one-record link, told before the grid
  edit.SetDataSource(&source);
  EXPECT_EQ(conformance::Take(editLog), (L{"ActiveChanged(1)"}));

  std::vector<std::string> sourceLog;
  const Subscription s1 = source.OnStateChange.Subscribe([&](DataSource& s) {
    sourceLog.push_back("State(" + std::to_string(s.State()) + ")");
  });
  const Subscription s2 = source.OnDataChange.Subscribe([&](DataSource&, Field* f) {
    sourceLog.push_back("Data(" + (f ? f->FieldName().toStdString() : std::string("-")) + ")");
  });
  const Subscription s3 = source.OnUpdateData.Subscribe([&](DataSource&) { sourceLog.push_back("Update"); });

  // A control's Edit puts the dataset into edit state through AutoEdit, unless read-only.
  edit.SetReadOnly(true);
  EXPECT_FALSE(edit.Edit());
  EXPECT_EQ(ds.State(), dsBrowse);
  edit.SetReadOnly(false);
  EXPECT_TRUE(edit.Edit());
  EXPECT_TRUE(grid.Editing());
  this->F("Qty")->SetAsInteger(8);
  ds.Post();
  EXPECT_EQ(sourceLog, (std::vector<std::string>{"State(2)", "Data(-)", "Data(Qty)", "Update", "State(1)",
                                                 "Data(-)"}));
  source.SetAutoEdit(false);
  EXPECT_FALSE(edit.Edit());
  source.SetAutoEdit(true);

  // Focus requests go to the one-record links first; one that takes the request clears it
  // for the links after it.
  struct Taker : conformance::RecordingLink {
    using RecordingLink::RecordingLink;
    Field* wanted = nullptr;
    std::vector<Field*> asked;
    void FocusControl(Field*& field) override {
      asked.push_back(field);
      if (field && field == wanted) field = nullptr;
    }
  };
  conformance::Log takerLog;
  Taker taker(takerLog);
  taker.wanted = this->F("Name");
  taker.SetDataSource(&source);
  Taker gridTaker(takerLog);
  gridTaker.SetBufferCount(8);
  gridTaker.SetDataSource(&source);
  this->F("Name")->FocusControl();
  EXPECT_EQ(taker.asked, (std::vector<Field*>{this->F("Name")}));
  EXPECT_EQ(gridTaker.asked, (std::vector<Field*>{nullptr}));
  this->F("Qty")->FocusControl();
  EXPECT_EQ(gridTaker.asked.back(), this->F("Qty"));

  // A disabled source shows an inactive dataset.
  this->TakeLog();
  source.SetEnabled(false);
  EXPECT_FALSE(grid.Active());
  EXPECT_EQ(grid.RecordCount(), 0);
  source.SetEnabled(true);
  EXPECT_TRUE(grid.Active());
  EXPECT_EQ(this->TakeLog(), (L{"ActiveChanged(0)", "ActiveChanged(1)"}));
  // Leaving the source deactivates the link; a source without dataset is inactive.
  edit.SetDataSource(nullptr);
  EXPECT_FALSE(edit.Active());
  source.SetDataSet(nullptr);
  EXPECT_FALSE(grid.Active());
  EXPECT_EQ(grid.GetDataSet(), nullptr);
  EXPECT_TRUE(grid.Eof() && grid.Bof());
}

TYPED_TEST_P(DataSetConformance, MovingAFieldChangesItsPlaceNotItsValues) {
  using L = conformance::Log;
  DataSet& ds = this->OpenWith(conformance::MixedRows());
  const auto names = [&ds] {
    QStringList list;
    for (int i = 0; i < ds.FieldCount(); ++i) {
      EXPECT_EQ(ds.Fields(i)->Index(), i);
      list << ds.Fields(i)->FieldName();
    }
    return list.join(u',');
  };
  Field* qty = this->F("Qty");
  // Moves to the current place, clamped places and back; the links hear of each real move.
  const struct {
    int to;
    const char* order;
    bool told;
  } moves[] = {
      {3, "ID,Name,Price,Qty,Flag", false},
      {1, "ID,Qty,Name,Price,Flag", true},
      {-5, "Qty,ID,Name,Price,Flag", true},
      {99, "ID,Name,Price,Flag,Qty", true},
      {4, "ID,Name,Price,Flag,Qty", false},
      {1, "ID,Qty,Name,Price,Flag", true},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.to);
    qty->SetIndex(m.to);
    EXPECT_EQ(names(), QString::fromUtf8(m.order));
    EXPECT_EQ(this->TakeLog(), m.told ? L{"LayoutChanged"} : L{});
  }
  EXPECT_EQ(qty->FieldNo(), 4) << "the store's column stays";

  // Every reader and writer of values still finds the moved field's own column.
  EXPECT_EQ(qty->AsInteger(), 3);
  EXPECT_EQ(this->F("Name")->AsString(), QStringLiteral("张三"));
  ds.SetSort(QStringLiteral("[Qty] ASC"));
  EXPECT_EQ(conformance::ViewIds(ds), (std::vector<qint64>{7, 5, 2, 3, 1, 8, 4, 6}));
  ds.SetSort(QString());
  ds.SetFilter(QStringLiteral("[Qty] >= 4"));
  ds.SetFiltered(true);
  EXPECT_EQ(conformance::ViewIds(ds), (std::vector<qint64>{4, 6, 8}));
  ds.SetFiltered(false);
  EXPECT_TRUE(ds.Locate(QStringLiteral("Qty"), 7, 0));
  EXPECT_EQ(conformance::CurrentId(ds), 6);
  EXPECT_EQ(ds.Lookup(QStringLiteral("Qty"), 2, QStringLiteral("Name;Qty")),
            Variant(std::vector<Variant>{Variant::Null(), 2}));
  ds.Edit();
  qty->SetAsInteger(70);
  ds.Post();
  EXPECT_EQ(qty->AsInteger(), 70);
  EXPECT_EQ(this->F("Name")->AsString(), QStringLiteral("张三丰"));
  if (this->fixture_.HasStore()) {
    EXPECT_EQ(this->fixture_.Stored(6)->qty.TryToInt64(), std::optional<qint64>(70));
  }

  // A requery keeps the fields in their places; a move while the controls are off is told as
  // one layout change when they come on.
  this->TakeLog();
  ds.Requery();
  EXPECT_EQ(names(), QStringLiteral("ID,Qty,Name,Price,Flag"));
  EXPECT_EQ(qty->AsInteger(), 70);
  this->TakeLog();
  {
    ScopedDisableControls disabled(ds);
    this->F("Flag")->SetIndex(0);
    EXPECT_EQ(this->TakeLog(), L{});
  }
  EXPECT_EQ(this->TakeLog(), L{"LayoutChanged"});
  EXPECT_EQ(names(), QStringLiteral("Flag,ID,Qty,Name,Price"));
}

REGISTER_TYPED_TEST_SUITE_P(DataSetConformance, OpenAndCloseTellEventsAndLinksInOrder,
                            ScrollingTellsEventsAndLinksInOrder, EditingTellsEventsAndLinksInOrder,
                            DisabledControlsHearOneChangeAtTheOutermostEnable,
                            MoveByAndTheRecordWindowOfEightOverHundredRows,
                            ActiveRecordReadsAnotherRowWithoutMovingTheCursor, BofAndEofFollowThePlatform,
                            BookmarksNameTheSameRowOrNone, BookmarksAreInvalidAfterAnOutsideDelete,
                            EditInsertAppendPostCancelDelete, FieldsConvertAndShowTheirTypes,
                            LocateAndLookup, SortTextOrdersStablyWithNullsLowest,
                            FilterTextSelectsRecords, RecordFilterHooksChain,
                            RequeryKeepsTheCurrentRecordAndTheRow,
                            DataSourceAndLinksFollowStateAndRequests,
                            MovingAFieldChangesItsPlaceNotItsValues);

}  // namespace velmora
