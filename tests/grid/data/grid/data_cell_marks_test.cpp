// Marks a data cell wears for the record being edited and what a failing cell hook leaves: the
// dotted red line under an empty required field of the current record or where the mark's hook
// asks for it, a hook that throws in the middle of the hidden-duplicates comparison, and the grid
// painted whole again afterwards.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/memory_record.h"
#include "grid/data/memtable/records_list.h"

#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace velmora::grid {
namespace {

// Red pixels on one pixel row of the rectangle.
int RedOn(const QImage& image, int y, int left, int right) {
  int n = 0;
  for (int x = left; x <= right; ++x) n += image.pixelColor(x, y) == QColor(255, 0, 0);
  return n;
}

// Three records in memory; Name is required and empty in the first.
class RequiredMark : public ::testing::Test {
 protected:
  RequiredMark() {
    {
      TMTDataStructX& s = data.DataStruct();
      ScopedStructUpdate update(s);
      TMTDataFieldX* id = s.CreateField(mfcNumeric);
      id->AssignDataType(ftInteger);
      id->SetFieldName(QStringLiteral("ID"));
      TMTDataFieldX* name = s.CreateField(mfcString);
      name->AssignDataType(ftWideString);
      name->SetFieldName(QStringLiteral("Name"));
      name->SetRequired(true);
    }
    for (int i = 1; i <= 3; ++i) {
      TMemoryRecordX* r = data.RecordsList().NewRecord();
      r->SetDataValue(0, dvvValueX, Variant(i));
      r->SetDataValue(1, dvvValueX, i == 2 ? Variant(QStringLiteral("b")) : Variant::Null());
      data.RecordsList().AddRecord(r);
    }
    source.SetDataSet(&ds);
    ds.Open();
    // Without the editor over the current cell the grid's own cell shows.
    grid.SetOptions(grid.Options() & ~dgEditing);
    ShowGrid(grid, source, 400, 200);
    name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(150);
    name->SetHighlightRequired(true);
  }
  QRect Cell(int dataRow) { return grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.TitleOffset() + dataRow); }
  QImage Shot() {
    QApplication::processEvents();
    return grid.viewport()->grab().toImage();
  }
  // Red dots along the cell's last pixel row above its row line, where the mark stands.
  int MarkIn(const QImage& image, int dataRow) {
    const QRect cell = grid.CalcCellDrawRect(grid.IndicatorOffset() + name->Index(), grid.TitleOffset() + dataRow);
    int most = 0;
    for (int y = cell.bottom() - 2; y <= cell.bottom(); ++y) most = std::max(most, RedOn(image, y, cell.left(), cell.right()));
    return most;
  }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
  TColumnX* name = nullptr;
};

TEST_F(RequiredMark, AnEmptyRequiredFieldOfTheEditedRecordIsUnderlinedInRedDots) {
  // Browsing: no mark.
  EXPECT_EQ(MarkIn(Shot(), 0), 0);
  ds.Edit();
  const QImage editing = Shot();
  const int dots = MarkIn(editing, 0);
  EXPECT_GT(dots, 10);
  // Dotted: gaps between the dots.
  EXPECT_LT(dots, Cell(0).width() - 10);
  // Only the current record: the third one is empty as well.
  EXPECT_EQ(MarkIn(editing, 2), 0);
  // The grid's hook has the last word.
  grid.OnCheckDrawRequiredState = [](TColumnX*, const QString&, bool& draw) { draw = false; };
  grid.InvalidateGrid();
  EXPECT_EQ(MarkIn(Shot(), 0), 0);
  grid.OnCheckDrawRequiredState = nullptr;
  ds.Cancel();
  EXPECT_EQ(MarkIn(Shot(), 0), 0);
}

// The hook decides for columns that do not ask for the mark too: it starts from "no mark" there
// and may draw one, on any record and while browsing.
TEST_F(RequiredMark, TheHookMayMarkACellOfAColumnThatAsksForNoMark) {
  name->SetHighlightRequired(false);
  QStringList asked;
  grid.OnCheckDrawRequiredState = [&](TColumnX* column, const QString& text, bool& draw) {
    if (column != name) return;
    asked << text;
    EXPECT_FALSE(draw);
    draw = text == QStringLiteral("b");
  };
  grid.InvalidateGrid();
  const QImage image = Shot();
  EXPECT_TRUE(asked.contains(QStringLiteral("b")));
  EXPECT_GT(MarkIn(image, 1), 10);
  EXPECT_EQ(MarkIn(image, 0), 0);
  EXPECT_EQ(MarkIn(image, 2), 0);
}

// A hook that throws while the mark is being decided: the error is reported, the pen and the
// record the grid reads stay as they were, and the next paint is whole.
TEST_F(RequiredMark, AThrowingMarkHookLeavesTheGridWhole) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  ds.Edit();
  grid.OnCheckDrawRequiredState = [](TColumnX*, const QString&, bool&) { throw std::runtime_error("mark failed"); };
  grid.InvalidateGrid();
  Shot();
  EXPECT_FALSE(errors.isEmpty());
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(ds.State(), dsEdit);
  grid.OnCheckDrawRequiredState = nullptr;
  const int reported = int(errors.size());
  grid.InvalidateGrid();
  const QImage image = Shot();
  EXPECT_EQ(int(errors.size()), reported);
  EXPECT_GT(MarkIn(image, 0), 10);
  // The second record's text is painted again.
  EXPECT_GT(InkIn(image, Cell(1).adjusted(1, 1, -1, -2), image.pixel(Cell(1).right() - 2, Cell(1).center().y())), 5);
  SetErrorReporter(previous);
}

// A duplicates hook that throws while the neighbour's row is read: the grid's record stays the
// current one and, the hook mended, the duplicates hide again.
TEST(HiddenDuplicatesHook, AThrowWhileTheNeighbourIsReadLeavesTheRecordAlone) {
  GridDb d(8);
  RecordingGrid grid;
  d.items.Open();
  ShowGrid(grid, d.source, 400, 240);
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  name->SetWidth(150);
  name->SetHideDuplicates(true);
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  d.items.MoveBy(2);
  const int active = grid.DataLinkX().ActiveRecord();
  const qint64 id = d.F("ID")->AsLargeInt();
  int calls = 0;
  name->OnGetHideDuplicatesValue = [&](TCustomDBGridX*, TColumnX*, Variant& value) {
    if (++calls == 3) throw std::runtime_error("compare failed");
    value = Variant(QStringLiteral("same"));
  };
  grid.InvalidateGrid();
  QApplication::processEvents();
  (void)grid.viewport()->grab();
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(grid.DataLinkX().ActiveRecord(), active);
  EXPECT_EQ(d.F("ID")->AsLargeInt(), id);
  // Every value now counts as the same: only the top row shows its text.
  calls = -1000;
  const QImage image = grid.viewport()->grab().toImage();
  const auto cell = [&](int row) { return grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.TitleOffset() + row); };
  const QRgb ground = image.pixel(cell(4).right() - 2, cell(4).center().y());
  EXPECT_GT(InkIn(image, cell(0).adjusted(1, 1, -1, -2), image.pixel(cell(0).right() - 2, cell(0).center().y())), 5);
  EXPECT_EQ(InkIn(image, cell(4).adjusted(1, 1, -1, -2), ground), 0);
  EXPECT_EQ(errors.size(), 1);
  SetErrorReporter(previous);
}

// A cell handler that paints its grid elsewhere (a preview) in the middle of a pass: the pass it
// interrupted still joins the hidden duplicates and shows what it would without the preview.
TEST(HiddenDuplicatesHook, APreviewPaintedMidPassLeavesThePassAsItWas) {
  GridDb d(8);
  RecordingGrid grid;
  d.items.Open();
  ShowGrid(grid, d.source, 400, 240);
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  name->SetWidth(150);
  name->SetHideDuplicates(true);
  name->OnGetHideDuplicatesValue = [](TCustomDBGridX*, TColumnX*, Variant& value) {
    value = Variant(QStringLiteral("same"));
  };
  grid.InvalidateGrid();
  QApplication::processEvents();
  const QImage plain = grid.viewport()->grab().toImage();
  bool inPreview = false;
  int previews = 0;
  grid.OnDrawColumnCell = [&](TCustomDBGridX* g, const QRect&, int, TColumnX* column, TGridDrawState) {
    if (inPreview || column != name || previews > 0) return;
    inPreview = true;
    ++previews;
    QImage preview(g->viewport()->size(), QImage::Format_RGB32);
    QPainter p(&preview);
    g->PaintTo(p, preview.rect());
    inPreview = false;
  };
  grid.InvalidateGrid();
  const QImage withPreview = grid.viewport()->grab().toImage();
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(withPreview, plain);
}

}  // namespace
}  // namespace velmora::grid
