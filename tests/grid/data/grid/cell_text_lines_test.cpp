// Line ends inside a word-wrapped cell as the user sees them on the grabbed grid: a value with
// old-style carriage returns shows the same lines as one with line feeds.
#include "tests/grid/data/grid/grid_fixture.h"

#include <QImage>

namespace velmora::grid {
namespace {

class CellTextLines : public ShownNameAndPrice {
 protected:
  void SetUp() override {
    const QString texts[] = {QStringLiteral("first line\rsecond"), QStringLiteral("first line\nsecond"),
                             QStringLiteral("first line\r\nsecond"), QStringLiteral("first line second")};
    for (int i = 0; i < 4; ++i)
      d.db.Exec(QStringLiteral("UPDATE items SET Name = ? WHERE ID = ?"), {Variant(texts[i]), Variant(i + 2)});
    ShowNameAndPrice(520, 300);
    name->SetWordWrap(true);
    grid.SetRowLines(3);
    QApplication::processEvents();
  }
  QImage CellPicture(const QImage& grabbed, int row) { return grabbed.copy(Cell(name, row).adjusted(1, 1, -1, -1)); }
};

TEST_F(CellTextLines, AnyLineEndBreaksAWrappedCellAlike) {
  QApplication::processEvents();
  const QImage grabbed = grid.viewport()->grab().toImage();
  // Rows 2..5 hold records 2..5; none of them is the current one.
  const QImage lineFeed = CellPicture(grabbed, 3);
  EXPECT_FALSE(lineFeed == CellPicture(grabbed, 5)) << "two lines, not one";
  EXPECT_TRUE(CellPicture(grabbed, 2) == lineFeed) << "a carriage return alone";
  EXPECT_TRUE(CellPicture(grabbed, 4) == lineFeed) << "a carriage return and a line feed";
}

}  // namespace
}  // namespace velmora::grid
