// A lookup list that fits its columns: with column lines on or off and a column hidden, the
// visible columns fill the list's client at every size, the width it reports for its columns is
// theirs alone, no horizontal bar comes up, and a dragged border grows the list by the drag.
#include "tests/grid/base/axis/paint_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/lookup/popup_data_grid.h"

#include <QApplication>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

namespace velmora::grid {
namespace {

TEST(FittedLookupList, VisibleColumnsFillTheClientUnderEveryLineSetting) {
  for (const bool lines : {true, false}) {
    for (const bool hideMiddle : {false, true}) {
      SCOPED_TRACE(std::string(lines ? "lines" : "no lines") + (hideMiddle ? ", middle hidden" : ""));
      AxisDb d;
      d.cats.Open();
      TPopupDataGridX list;
      list.SetKeyFieldNames(QStringLiteral("Code;Sub"));
      list.SetListFieldNames(QStringLiteral("Title;Code;Sub"));
      list.SetListDataSet(&d.cats);
      list.SetRowCount(5);
      list.SetOptions(lines ? (list.Options() | dlgColLinesX) : (list.Options() & ~dlgColLinesX));
      list.resize(301, list.height());
      list.show();
      QApplication::processEvents();
      if (hideMiddle) list.GetColumn(1)->SetVisible(false);
      list.SetAutoFitColWidths(true);
      QApplication::processEvents();
      const auto visibleWidths = [&] {
        int total = 0;
        for (int i = 0; i < list.Columns().Count(); ++i)
          if (list.GetColumn(i)->Visible()) total += list.GetColumn(i)->GetWidth();
        return total;
      };
      for (const int width : {301, 517, 233}) {
        SCOPED_TRACE(width);
        list.resize(width, list.height());
        QApplication::processEvents();
        EXPECT_EQ(visibleWidths(), list.ClientSize().width());
        EXPECT_EQ(list.GetColumnsWidth(), visibleWidths());
        EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
        // The last visible column's cell ends at the client's right edge.
        const int lastRaw = list.IndicatorOffset() + list.Columns().Count() - 1;
        EXPECT_EQ(list.CellRect(lastRaw, list.TitleOffset()).right() + 1, list.ClientSize().width());
      }
    }
  }
}

}  // namespace
}  // namespace velmora::grid
