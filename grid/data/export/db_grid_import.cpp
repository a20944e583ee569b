// The import walk and the text and interchange readers. A text stream ends with its last byte
// or at a zero character, whichever comes first, so a file without a terminator keeps its last
// character; an empty value writes an empty text.
#include "grid/data/export/db_grid_import.h"

#include "grid/data/export/db_grid_export_binary.h"
#include "grid/data/export/grid_questions.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"

#include "grid/base/tools/value_helpers.h"

#include "data/field.h"
#include "foundation/text/codec.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QtEndian>

#include <cstring>

namespace velmora::grid {

namespace {

// A "No" in the error box: the import ends without a message.
struct ImportAbortX {};

QString ExceptionText(const std::exception& e) {
  if (const auto* ds = dynamic_cast<const DataSetError*>(&e)) return ds->Message();
  if (const auto* grid = dynamic_cast<const GridLibraryError*>(&e)) return grid->Message();
  return QString::fromUtf8(e.what());
}

}  // namespace

void TDBGridXImport::ImportStream(QIODevice& stream, bool importAll) {
  data_ = stream.readAll();
  Eos = false;
  IgnoreAll = false;
  try {
    Walk(importAll);
  } catch (const ImportAbortX&) {
    // The user chose to stop; what was written stays.
  }
}

void TDBGridXImport::ImportFile(const QString& fileName, bool importAll) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    throw GridLibraryError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  }
  ImportStream(file, importAll);
}

void TDBGridXImport::Walk(bool importAll) {
  TCustomDBGridX& grid = *Grid;
  gridAlive_ = Grid;
  DataSet* dataSet = grid.DataLinkX().GetDataSet();
  if (!dataSet) throw GridLibraryError(QStringLiteral("The grid has no dataset to import into"));
  DataSet& ds = *dataSet;
  if (importAll) {
    ClearGridSelectionRange(grid);
    // The selection's handler may free the grid (its window closed): nothing is imported then.
    if (!gridAlive_) return;
    // So may the move to the first record (its after-scroll handler, the view's top-left one) and
    // to the first column (the column handlers).
    ds.First();
    if (!gridAlive_) return;
    if (grid.VisibleColumnsList().Count() > 0) grid.SetSelectedIndex(grid.VisibleColumnsList().GetColumn(0)->Index());
    if (!gridAlive_) return;
  }
  // Importing all clears the selection above: nothing selected, lines go on past the last record.
  const TGridSelectionRangeX range = ReadGridSelectionRange(grid, false);
  const bool insertMode = ds.State() == dsInsert;
  bool appendMode = ds.Eof();
  TGridWalkGuardX guard(grid, ds, !insertMode);
  const auto visibleFrom = [&grid](int first, int last) {
    TColumnsXList list;
    for (int i = std::max(first, 0); i <= last && i < grid.Columns().Count(); ++i) {
      if (grid.GetColumn(i)->Visible()) list.Add(grid.GetColumn(i));
    }
    return list;
  };
  switch (range.Kind) {
    case TSelectionRangeKindX::RecordBookmarks:
      importColumns_ = grid.VisibleColumnsList();
      break;
    case TSelectionRangeKindX::Rectangle:
      importColumns_ = visibleFrom(range.LeftCol, range.RightCol);
      break;
    case TSelectionRangeKindX::Columns:
      importColumns_.Clear();
      for (TColumnX* column : range.Columns) importColumns_.Add(column);
      break;
    case TSelectionRangeKindX::All:
      importColumns_ = grid.VisibleColumnsList();
      break;
    case TSelectionRangeKindX::Non:
      importColumns_ = visibleFrom(grid.GetSelectedIndex(), grid.Columns().Count() - 1);
      break;
  }
  ReadPrefix();
  if (insertMode) {
    InsertLoop(appendMode);
  } else {
    switch (range.Kind) {
      case TSelectionRangeKindX::RecordBookmarks:
        for (const Bookmark& bookmark : range.Rows) {
          if (Eos) break;
          ds.GotoBookmark(bookmark);
          ReadRecord(importColumns_);
        }
        break;
      case TSelectionRangeKindX::Rectangle:
        ds.GotoBookmark(range.TopRow);
        while (!ds.Eof() && !Eos) {
          ReadRecord(importColumns_);
          if (ds.CompareBookmarks(ds.GetBookmark(), range.BottomRow) == 0) break;
          ds.Next();
        }
        break;
      case TSelectionRangeKindX::Columns:
      case TSelectionRangeKindX::All:
        ds.First();
        while (!ds.Eof() && !Eos) {
          ReadRecord(importColumns_);
          ds.Next();
        }
        break;
      case TSelectionRangeKindX::Non:
        while (!ds.Eof() && !Eos) {
          ReadRecord(importColumns_);
          ds.Next();
        }
        StopIfGridFreed();
        if (!Eos && (grid.AllowedOperations() & alopAppendX)) {
          // The rows left over become new records at the end.
          guard.KeepPosition = false;
          appendMode = true;
          InsertLoop(appendMode);
        }
        break;
    }
  }
  ReadSuffix();
}

void TDBGridXImport::StopIfGridFreed() const {
  if (!gridAlive_) throw ImportAbortX{};
}

void TDBGridXImport::InsertLoop(bool append) {
  DataSet& ds = *Grid->DataLinkX().GetDataSet();
  while (!Eos) {
    if (append) {
      ds.Append();
    } else {
      ds.Insert();
    }
    ReadRecord(importColumns_);
    ds.Post();
    // A handler of the post may have freed the grid: no further record is started for it.
    StopIfGridFreed();
    if (!append) ds.Next();
  }
}

void TDBGridXImport::ReadRecord(const TColumnsXList& columns) {
  for (int i = 0; i < columns.Count(); ++i) ReadField(columns.GetColumn(i));
}

bool TDBGridXImport::CanWrite(TColumnX* column) {
  // A handler of the last record's post, or of the new one's start, may have freed the grid.
  StopIfGridFreed();
  if (!column || !column->CanModify(false)) return false;
  Field* field = column->GetField();
  if (!field) return false;
  DataSet* ds = field->GetDataSet();
  if (!ds->CanModify()) return false;
  // A handler of the edit's start may free the grid (its window closed), and this column with it:
  // the import ends there.
  ds->Edit();
  StopIfGridFreed();
  return ds->State() == dsEdit || ds->State() == dsInsert;
}

void TDBGridXImport::Guarded(const std::function<void()>& write) {
  try {
    write();
  } catch (const std::exception& e) {
    if (IgnoreAll) return;
    const QString text = QStringLiteral("Error during insert value:\n") + ExceptionText(e) +
                         QStringLiteral("\n\nIgnore error?");
    // The box runs its own event loop: the grid's window or its data may close meanwhile.
    const QPointer<TCustomDBGridX> grid(Grid);
    DataSet* const dataSet = Grid->DataLinkX().GetDataSet();
    const WeakRef<DataSet> data(dataSet);
    const GridAnswerX answer = AskGridIgnoreError(Grid, text);
    if (!grid || !data || grid->DataLinkX().GetDataSet() != dataSet || !dataSet->Active()) throw ImportAbortX{};
    switch (answer) {
      case GridAnswerX::All:
        IgnoreAll = true;
        break;
      case GridAnswerX::Yes:
        break;
      default:
        throw ImportAbortX{};
    }
  }
}

void TDBGridXImport::PutText(TColumnX* column, const QString& text) {
  if (!CanWrite(column)) return;
  Guarded([column, &text] {
    if (column->GetValueDisplayKind() == vkKeyPickListX) {
      const int index = column->PickList().indexOf(text);
      column->UpdateDataText(index < 0 || index >= column->KeyList().size() ? QString() : column->KeyList().at(index));
    } else {
      column->UpdateDataText(column->RemoveInvalidChars(text));
    }
  });
}

void TDBGridXImport::PutValue(TColumnX* column, const Variant& value) {
  StopIfGridFreed();
  if (value.IsUnassigned() || !column || !column->CanModify(false)) return;
  if (!CanWrite(column)) return;
  // Bytes going into a text field are code-page text, as the text formats read it.
  const Field* field = column->GetField();
  const Variant put = value.type() == Variant::Type::Bytes && field && field->IsText()
                          ? Variant(GbkToText(value.AsBytes()))
                          : value;
  Guarded([column, &put] { column->UpdateDataVariant(put); });
}

// ---- text

// The code page, or UTF-8 behind its byte-order mark: the text export writes a grid the code page
// cannot hold that way.
QString TDBGridXImportAsText::Decode(const QByteArray& bytes) const { return GbkOrUtf8ToText(bytes); }

QString Utf16LeToText(const char* bytes, qsizetype size) {
  QString text(size / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) text[i] = QChar(qFromLittleEndian<quint16>(bytes + 2 * i));
  return text;
}

QString TDBGridXImportAsUnicodeText::Decode(const QByteArray& bytes) const { return Utf16LeToText(bytes); }

bool TDBGridXImportAsText::ReadChar(QChar& ch) {
  if (pos_ >= text_.size()) return false;
  ch = text_.at(pos_++);
  return true;
}

TDBGridXImportAsText::State TDBGridXImportAsText::CheckState() {
  const State previous = lastState_;
  const bool valueJustEnded = previous == AfterTab || previous == AfterLine;
  putBack_ = false;
  QChar ch;
  if (!ReadChar(ch) || ch.unicode() == 0) {
    Eos = true;
    return lastState_ = AtEnd;
  }
  if (ch == QLatin1Char('\t')) {
    if (!valueJustEnded) return lastState_ = AfterTab;
    // This TAB closes an empty value: read it again as that value's end.
    --pos_;
  } else if (ch == QLatin1Char('\r') || (ch == QLatin1Char('\n') && lineFeedEndsLines_)) {
    const qsizetype lineEnd = pos_ - 1;
    QChar lf;
    if (ch == QLatin1Char('\r') && (!ReadChar(lf) || lf != QLatin1Char('\n'))) {
      throw GridLibraryError(ClassName() + QStringLiteral(".CheckState: Invalid text format"));
    }
    if (!valueJustEnded) return lastState_ = AfterLine;
    pos_ = lineEnd;
  } else {
    lastChar_ = ch;
    return lastState_ = InValue;
  }
  putBack_ = true;
  lastChar_ = QChar();
  return lastState_ = InValue;
}

void TDBGridXImportAsText::ReadValue() {
  lastString_.clear();
  if (lastState_ == InValue && !putBack_) lastString_ += lastChar_;
  while (CheckState() == InValue) {
    if (!putBack_) lastString_ += lastChar_;
  }
}

void TDBGridXImportAsText::ReadPrefix() {
  text_ = Decode(Data());
  lineFeedEndsLines_ = !text_.contains(QStringLiteral("\r\n"));
  pos_ = 0;
  lastState_ = AfterLine;
  CheckState();
}

void TDBGridXImportAsText::ReadRecord(const TColumnsXList& columns) {
  if (lastState_ == AtEnd) return;
  int next = 0;
  if (lastState_ == InValue) {
    ReadValue();
    if (columns.Count() > 0) ReadField(columns.GetColumn(0));
    next = 1;
  }
  while (lastState_ != AfterLine && lastState_ != AtEnd) {
    ReadValue();
    if (next < columns.Count()) ReadField(columns.GetColumn(next));
    ++next;
  }
  CheckState();
}

// ---- interchange

namespace {

[[noreturn]] void InvalidVcldbif() {
  throw GridLibraryError(QStringLiteral("TDBGridXImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format"));
}

class VcldbifReader {
 public:
  VcldbifReader(const QByteArray& data, qsizetype& pos) : data_(data), pos_(pos) {}
  qsizetype Left() const { return data_.size() - pos_; }
  const char* Take(qsizetype n) {
    if (n < 0 || n > Left()) InvalidVcldbif();
    const char* at = data_.constData() + pos_;
    pos_ += n;
    return at;
  }
  quint8 Byte() { return quint8(*Take(1)); }
  qint32 Int32() { return qFromLittleEndian<qint32>(Take(4)); }
  // A byte count that must lie within what is left.
  qsizetype Count() {
    const qint32 n = Int32();
    if (n < 0 || n > Left()) InvalidVcldbif();
    return n;
  }

 private:
  const QByteArray& data_;
  qsizetype& pos_;
};

// One value; Unassigned for tag 1, and for the end tag with `end` set.
Variant ReadVcldbifValue(VcldbifReader& in, bool& end) {
  const quint8 tag = in.Byte();
  end = tag == vtEndX;
  switch (tag) {
    case vtEndX:
    case vtNoValueX: return Variant();
    case vtNullX: return Variant::Null();
    case vtIntegerX: return Variant(qint64(in.Int32()));
    case vtFloatX: {
      const quint64 bits = qFromLittleEndian<quint64>(in.Take(8));
      double value = 0;
      std::memcpy(&value, &bits, sizeof value);
      return Variant(value);
    }
    case vtAnsiTextX: {
      const qsizetype n = in.Count();
      return Variant(GbkToText(QByteArray(in.Take(n), n)));
    }
    case vtBinaryX: {
      const qsizetype n = in.Count();
      return Variant(QByteArray(in.Take(n), n));
    }
    case vtWideTextX: {
      const qsizetype n = in.Count();
      return Variant(Utf16LeToText(in.Take(n), n));
    }
    default:
      throw GridLibraryError(QStringLiteral("ReadValueFromVCLDBIFStream: Unixpected value type: %1").arg(tag));
  }
}

}  // namespace

void TDBGridXImportAsVCLDBIF::ReadPrefix() {
  pos_ = 0;
  VcldbifReader in(Data(), pos_);
  if (in.Left() < 12) InvalidVcldbif();
  if (std::memcmp(in.Take(7), kVcldbifSignature, 7) != 0) InvalidVcldbif();
  in.Take(1);  // the version is not examined
  columnCount_ = in.Int32();
  // Every entry takes at least its flag and the name's end.
  if (columnCount_ < 0 || columnCount_ > in.Left() / 2) InvalidVcldbif();
  fieldNames_.clear();
  fieldFlags_.clear();
  for (int i = 0; i < columnCount_; ++i) {
    fieldFlags_.push_back(in.Byte() != 0);
    QString name;
    for (quint8 b = in.Byte(); b != 0; b = in.Byte()) name += QChar(b);
    fieldNames_.push_back(name);
  }
  ReadNextValue();
  // Without columns no record can take a value.
  if (columnCount_ == 0) Eos = true;
}

void TDBGridXImportAsVCLDBIF::ReadNextValue() {
  if (Eos) return;
  VcldbifReader in(Data(), pos_);
  bool end = false;
  lastValue_ = ReadVcldbifValue(in, end);
  if (end) Eos = true;
}

void TDBGridXImportAsVCLDBIF::ReadRecord(const TColumnsXList& columns) {
  for (int i = 0; i < columnCount_; ++i) {
    if (i < columns.Count()) {
      ReadField(columns.GetColumn(i));
    } else {
      ReadNextValue();
    }
  }
}

void TDBGridXImportAsVCLDBIF::ReadField(TColumnX* column) {
  PutValue(column, lastValue_);
  ReadNextValue();
}

void ReadGridImportStream(TDBGridXImportClass importClass, TCustomDBGridX& grid, QIODevice& stream, bool importAll) {
  const std::unique_ptr<TDBGridXImport> importer = importClass();
  importer->Grid = &grid;
  importer->ImportStream(stream, importAll);
}

void ReadGridImportBytes(TDBGridXImportClass importClass, TCustomDBGridX& grid, const QByteArray& bytes,
                         bool importAll) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  ReadGridImportStream(importClass, grid, buffer, importAll);
}

}  // namespace velmora::grid
