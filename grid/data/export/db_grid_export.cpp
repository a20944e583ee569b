// The export walk: by the selection's kind it writes the title row, the chosen records and the
// footer rows through the format's hooks, with the dataset's controls disabled and the grid's
// position restored afterwards, also when a hook fails.
#include "grid/data/export/db_grid_export.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_sum.h"
#include "grid/data/grid/grid_footer_params.h"

#include "grid/base/tools/value_helpers.h"

#include "data/field.h"
#include "data/format_float.h"
#include "foundation/core/atomic_file.h"


namespace velmora::grid {

// Disables the dataset's controls for the guard's life; a constructor that returns leaves the one
// matching EnableControls to the destructor.
TGridWalkGuardX::TGridWalkGuardX(TCustomDBGridX& grid, DataSet& dataSet, bool keepPosition)
    : KeepPosition(keepPosition), grid_(&grid), dataSet_(&dataSet) {
  dataSet.DisableControls();
  try {
    // Saving the position moves the dataset, which posts an edited record: a refusal leaves no
    // guard to enable the controls again.
    if (KeepPosition) grid.SaveCurrentPosition();
  } catch (...) {
    dataSet.EnableControls();
    throw;
  }
}

// Restores the position while controls are still disabled, then enables them; each step checks its
// pointer first, and a failed restore is swallowed.
TGridWalkGuardX::~TGridWalkGuardX() {
  try {
    if (KeepPosition && grid_) grid_->RestoreCurrentPosition();
  } catch (...) {
    // The walk's own error is the one the caller hears of.
  }
  if (DataSet* ds = dataSet_.get()) ds->EnableControls();
}

// Throws before any writing, so the walk can rely on a dataset.
DataSet& TDBGridXExport::GridDataSet() const {
  DataSet* ds = Grid ? Grid->DataLinkX().GetDataSet() : nullptr;
  if (!ds) throw GridLibraryError(QStringLiteral("The grid has no dataset to export"));
  return *ds;
}

// Empty bytes never reach the device; any count other than the full size throws with the device's
// error text.
void TDBGridXExport::Write(const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  if (stream_->write(bytes) != bytes.size()) {
    throw GridLibraryError(QStringLiteral("Cannot write the export: %1").arg(stream_->errorString()));
  }
}

// Keeps one reference per column, so CheckWalkable can tell whether a handler freed one.
void TDBGridXExport::WatchColumns(const TColumnsXList& columns) {
  for (int i = 0; i < columns.Count(); ++i) walkColumns_.emplace_back(columns.GetColumn(i));
}

// Runs after each handler and data step: the grid, the dataset, its Active state and every watched
// column must all still be there, else the walk stops with an error.
void TDBGridXExport::CheckWalkable() const {
  const DataSet* ds = walkDataSet_.get();
  bool whole = walkGrid_ && ds && ds->Active();
  for (size_t i = 0; whole && i < walkColumns_.size(); ++i) whole = walkColumns_[i].get() != nullptr;
  if (!whole) throw GridLibraryError(QStringLiteral("The grid or its data changed during the export"));
}

// Runs the grid's cell handler with an empty draw state; the font and background it sets go into
// the exported cell.
void TDBGridXExport::GetCellParams(TColumnX* column, TFontX& font, TColor& background) {
  if (!Grid->OnGetCellParams) return;
  Grid->OnGetCellParams(Grid, column, font, background, TGridDrawState{});
  CheckWalkable();
}

void TDBGridXExport::GetFooterParams(TColumnX* column, int footerNo, TFontX& font, TColor& background,
                                     FieldAlignment& alignment, QString& text) {
  if (!Grid->OnGetFooterParams) return;
  Grid->OnGetFooterParams(Grid, column->Index(), footerNo, column, font, background, alignment, TGridDrawState{},
                          text);
  CheckWalkable();
}

void TDBGridXExport::Start(const TColumnsXList& columns) {
  // Columns already in exportColumns_ are kept; only an empty list takes the ones passed in.
  if (exportColumns_.Count() == 0) exportColumns_ = columns;
  WatchColumns(exportColumns_);
  // One slot per footer row and column, indexed c + r * count: with 2 footer rows and 3 columns,
  // row 1 column 2 is slot 5.
  FooterValues.assign(size_t(Grid->FooterRowCount() * exportColumns_.Count()), Currency());
  exactFooter_.assign(FooterValues.size(), 0);
  WriteDocumentStart();
  if (Grid->Options() & dgTitles) WriteTitleRow(exportColumns_);
}

void TDBGridXExport::WriteFooterRows(const TColumnsXList& columns) {
  for (int r = 0; r < Grid->FooterRowCount(); ++r) {
    WriteFooterRow(columns, r);
    CheckWalkable();
  }
}

void TDBGridXExport::ExportStream(QIODevice& stream, bool exportAll) {
  stream_ = &stream;
  TCustomDBGridX& grid = *Grid;
  DataSet& ds = GridDataSet();
  walkGrid_ = Grid;
  // The walk references are set before anything runs a handler, so every CheckWalkable tests this
  // export's grid and dataset.
  walkDataSet_ = WeakRef<DataSet>(&ds);
  walkColumns_.clear();
  // A handler run by a step of the data (a scroll, a field's text) may free the grid or close
  // the data as well: every record begins with the check.
  const auto more = [&] {
    CheckWalkable();
    return !ds.Eof();
  };
  // The selection is read before the guard saves the position and disables the controls.
  const TGridSelectionRangeX range = ReadGridSelectionRange(grid, exportAll);
  {
    TGridWalkGuardX guard(grid, ds, true);
    TColumnsXList own;
    switch (range.Kind) {
      case TSelectionRangeKindX::RecordBookmarks: {
        Start(grid.VisibleColumnsList());
        for (const Bookmark& bookmark : range.Rows) {
          ds.GotoBookmark(bookmark);
          CheckWalkable();
          AccumulateFooterValues();
          WriteDataRow(exportColumns_);
        }
        WriteFooterRows(exportColumns_);
        break;
      }
      case TSelectionRangeKindX::Rectangle: {
        // Hidden columns between LeftCol and RightCol are skipped, and a RightCol past the last
        // column is clipped.
        for (int i = range.LeftCol; i <= range.RightCol && i < grid.Columns().Count(); ++i) {
          if (grid.GetColumn(i)->Visible()) own.Add(grid.GetColumn(i));
        }
        Start(own);
        ds.GotoBookmark(range.TopRow);
        while (more()) {
          WriteDataRow(exportColumns_);
          AccumulateFooterValues();
          // Stops after writing the record at BottomRow, or at Eof if BottomRow is never reached.
          if (ds.CompareBookmarks(ds.GetBookmark(), range.BottomRow) == 0) break;
          ds.Next();
        }
        WriteFooterRows(exportColumns_);
        break;
      }
      case TSelectionRangeKindX::Columns:
      case TSelectionRangeKindX::All: {
        if (range.Kind == TSelectionRangeKindX::Columns) {
          for (TColumnX* column : range.Columns) own.Add(column);
          Start(own);
        } else {
          Start(grid.VisibleColumnsList());
        }
        // The count is taken before the walk; in a sequenced dataset the loop ends once RecNo
        // reaches it, e.g. after record 10 of 10 without calling Next.
        const int count = ds.RecordCount();
        ds.First();
        while (more()) {
          WriteDataRow(exportColumns_);
          AccumulateFooterValues();
          if (ds.IsSequenced() && ds.RecNo() >= count) break;
          ds.Next();
        }
        WriteFooterRows(exportColumns_);
        break;
      }
      case TSelectionRangeKindX::Non: {
        // The current cell alone: no titles, no footers.
        const int index = grid.GetSelectedIndex();
        if (index >= 0 && index < grid.Columns().Count()) own.Add(grid.GetColumn(index));
        // The single cell is written with WriteDataRow, so handlers and CheckWalkable run as for
        // any row.
        if (exportColumns_.Count() == 0) exportColumns_ = own;
        WatchColumns(own);
        WriteDocumentStart();
        WriteDataRow(own);
        break;
      }
    }
  }
  // Written after the guard's scope, so the position is back and the controls are enabled first; a
  // walk that throws writes no end.
  WriteDocumentEnd();
}

void TDBGridXExport::ExportFile(const QString& fileName, bool exportAll) {
  // The whole export first, then one checked write beside the file and a rename: a buffered
  // file device loses the error of its last flush on a full disk and would put a cut file in
  // place, and an export that fails leaves nothing written.
  const auto cannotWrite = [&fileName](const QString& reason) {
    return GridLibraryError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, reason));
  };
  AtomicFile file(fileName);
  QString reason;
  // A target that cannot be written is refused before the walk, as creating the file first
  // would: not after every record has gone through the grid's handlers.
  if (!file.Stage(QByteArray(), reason)) throw cannotWrite(reason);
  QByteArray bytes;
  {
    TByteArraySinkX sink(bytes);
    ExportStream(sink, exportAll);
  }
  // Stage and then Commit; a failure in either throws with its reason, while errors from the walk
  // itself pass through before anything is staged.
  if (!file.Stage(bytes, reason) || !file.Commit(reason)) throw cannotWrite(reason);
}

// Each cell starts from the column's own font, colour, alignment, image, text and checkbox; the
// grid's handler and then GetColCellParams may change them before WriteDataCell.
void TDBGridXExport::WriteDataRow(const TColumnsXList& columns) {
  for (int i = 0; i < columns.Count(); ++i) {
    TColumnX* column = columns.GetColumn(i);
    scratchFont_ = column->Font();
    CellParams.Col = -1;
    CellParams.Row = -1;
    CellParams.State = 0;
    CellParams.Font = &scratchFont_;
    CellParams.Background = column->Color();
    CellParams.Alignment = column->Alignment();
    CellParams.ImageIndex = column->GetImageIndex();
    CellParams.Text = column->GetDisplayText();
    CellParams.CheckboxState = GetColumnCheckboxStateX(column);
    CheckWalkable();
    TColor background = CellParams.Background;
    GetCellParams(column, scratchFont_, background);
    CellParams.Background = background;
    column->GetColCellParams(false, CellParams);
    CheckWalkable();
    WriteDataCell(column, CellParams);
  }
}

// The footer's own field name wins over the column's; an empty name on both, or a name the dataset
// lacks, gives null, and the footer is skipped.
Field* TDBGridXExport::FooterField(int footerNo, TColumnX* column) const {
  const TColumnFooterX& footer = column->UsedFooter(footerNo);
  const QString name = footer.FieldName().isEmpty() ? column->FieldName() : footer.FieldName();
  return name.isEmpty() ? nullptr : GridDataSet().FindField(name);
}

// Totals are kept exactly in exactFooter_, and FooterValues is refreshed from them after each
// record; a count adds Currency::kScale per record, and a Null field adds nothing to a sum.
void TDBGridXExport::AccumulateFooterValues() {
  const int columns = exportColumns_.Count();
  for (int r = 0; r < Grid->FooterRowCount(); ++r) {
    for (int c = 0; c < columns; ++c) {
      TColumnX* column = exportColumns_.GetColumn(c);
      const TFooterValueType type = column->UsedFooter(r).ValueType();
      if (type != fvtSum && type != fvtCount) continue;
      const Field* field = FooterField(r, column);
      if (!field) continue;
      const size_t i = size_t(c + r * columns);
      if (type == fvtCount) {
        exactFooter_[i] += Currency::kScale;
      } else if (!field->IsNull()) {
        exactFooter_[i] += ExactAmountX(field->AsFloat());
      }
      FooterValues[i] = ShownTotalX(exactFooter_[i]);
    }
  }
}

QString TDBGridXExport::FooterValueText(int footerNo, int columnPos) const {
  TColumnX* column = exportColumns_.GetColumn(columnPos);
  const TColumnFooterX& footer = column->UsedFooter(footerNo);
  const Currency value = FooterValues[size_t(columnPos + footerNo * exportColumns_.Count())];
  // A count is formatted with the footer's display format alone and needs no field; a sum needs
  // its field and shows empty without one.
  if (footer.ValueType() == fvtCount) return FormatFloat(footer.DisplayFormat(), value.ToDouble());
  const Field* field = FooterField(footerNo, column);
  return field ? FooterSumTextX(footer, *field, value, QString()) : QString();
}

QString TDBGridXExport::FooterCellText(int footerNo, int columnPos, TColumnX* column) const {
  const TFooterValueType type = column->UsedFooter(footerNo).ValueType();
  // Sums and counts come from this export's own totals; any other footer type asks the grid for
  // its text.
  if (type == fvtSum || type == fvtCount) return FooterValueText(footerNo, columnPos);
  QString text;
  Grid->GetFooterValue(footerNo, column, text);
  return text;
}

void TDBGridXExport::WriteFooterRow(const TColumnsXList& columns, int footerNo) {
  for (int c = 0; c < columns.Count(); ++c) {
    TColumnX* column = columns.GetColumn(c);
    const TColumnFooterX& footer = column->UsedFooter(footerNo);
    scratchFont_ = footer.Font();
    TColor background = footer.Color();
    FieldAlignment alignment = footer.Alignment();
    // The text is ready before GetFooterParams, so the handler sees it and may replace it.
    QString text = FooterCellText(footerNo, c, column);
    CheckWalkable();
    GetFooterParams(column, footerNo, scratchFont_, background, alignment, text);
    WriteFooterCell(c, footerNo, text, alignment, background, scratchFont_, column);
  }
}

void WriteGridExportStream(TDBGridXExportClass exportClass, TCustomDBGridX& grid, QIODevice& stream, bool exportAll) {
  // Each call makes a fresh exporter, so totals and watched columns never carry over from one
  // export to the next.
  const std::unique_ptr<TDBGridXExport> exporter = exportClass();
  exporter->Grid = &grid;
  exporter->ExportStream(stream, exportAll);
}

void WriteGridExportFile(TDBGridXExportClass exportClass, TCustomDBGridX& grid, const QString& fileName,
                         bool exportAll) {
  const std::unique_ptr<TDBGridXExport> exporter = exportClass();
  exporter->Grid = &grid;
  exporter->ExportFile(fileName, exportAll);
}

QByteArray GridExportBytes(TDBGridXExportClass exportClass, TCustomDBGridX& grid, bool exportAll) {
  QByteArray bytes;
  // The export goes to memory only: the sink appends to bytes.
  TByteArraySinkX sink(bytes);
  WriteGridExportStream(exportClass, grid, sink, exportAll);
  return bytes;
}

}  // namespace velmora::grid
