// Row panel mode on a grouped in-memory table, as a user sees and clicks it: group rows span the
// panel with their level bands, sign and text; record rows start with the level bands and their
// cells on the lines after them; group footer rows show their values in the cells' places; a
// click on a group row's sign collapses and expands it, a click on a record's cell selects record
// and column.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"
#include "tests/grid/data/panels/panel_pictures.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/grid_row_panel.h"

#include "grid/base/grid/inplace_edit.h"

namespace velmora::grid {
namespace {

const TColor kLevelColor = TColor::Rgb(0xF0, 0xD0, 0x80);
const TColor kFooterColor = TColor::Rgb(0x90, 0xE0, 0xA0);

class RowPanelGroups : public ::testing::Test {
 protected:
  RowPanelGroups() {
    memtable_test::AddFields(data_, {{"ID", mfcNumeric, ftInteger},
                                     {"Cat", mfcString, ftWideString, 20},
                                     {"Sub", mfcString, ftWideString, 40}});
    // Records 1 and 3 in one group, 2 and 4 in the other.
    const char* rows[][2] = {{"数码™", "手机 📱"}, {"服饰", "外套\n冬"}, {"数码™", "耳机"}, {"服饰", "围巾"}};
    int id = 0;
    for (const auto& r : rows) memtable_test::AddRow(data_, {++id, QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
    dataSet_.Open();
    source_.SetDataSet(&dataSet_);
    // ID and Cat on line 0, Sub on line 1.
    const std::vector<std::tuple<const char*, int, int>> columns = {{"ID", 60, 0}, {"Cat", 100, 0}, {"Sub", 160, 1}};
    for (const auto& [field, width, line] : columns) {
      TColumnX* column = grid_.DBColumns().AddColumn();
      column->SetFieldName(QString::fromLatin1(field));
      column->SetWidth(width);
      column->SetInRowLinePos(line);
    }
    ShowGrid(grid_, source_, 520, 420);
    grid_.RowPanel().SetActive(true);
    TDBGridXDataGroupsX& grouping = grid_.DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(Column("Cat")));
    grouping.GridLevel(0)->SetColor(kLevelColor);
    TGridDataGroupFooterX* footer = grouping.AddFooter();
    footer->SetVisible(true);
    footer->ColumnItem(Column("ID")->Index())->SetValueType(gfvSumX);
    static_cast<TDBGridXDataGroupFooterColumnItemX*>(footer->ColumnItem(Column("ID")->Index()))->SetColor(kFooterColor);
    grouping.SetActive(true);
    grid_.setFocus();
    QApplication::processEvents();
  }

  TColumnX* Column(const char* field) { return grid_.GetFieldColumns(QString::fromLatin1(field)); }
  TGridGroupDataTreeX& Tree() { return grid_.DataGrouping().GroupDataTree(); }
  TGroupDataTreeNodeX* Flat(int r) { return Tree().GetFlatVisibleItem(r); }
  int FlatOf(TGroupDataTreeNodeX* node) { return Tree().IndexOfFlatVisibleItem(node); }
  QRect RowCell(int flat) { return grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset() + flat); }
  qint64 CurrentId() { return dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt(); }
  // "g" for a group, "#3" for record ID 3, "f" for a footer.
  std::string Rows() {
    std::string text;
    for (int r = 0; r < Tree().FlatVisibleCount(); ++r) {
      const TGroupDataTreeNodeX* node = Flat(r);
      if (!text.empty()) text += ' ';
      text += node->NodeType == gntGroup ? "g" : node->NodeType == gntFooter ? "f" : "#" + std::to_string(node->RecIndex + 1);
    }
    return text;
  }
  void Click(QPoint at) {
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  }
  QImage Picture() { return grid_.viewport()->grab().toImage(); }

  TMemTableDataX data_;
  MemTableDataSet dataSet_{&data_};
  DataSource source_;
  RecordingGrid grid_;
};

TEST_F(RowPanelGroups, GroupRowsSpanThePanelAndRecordsStartAfterTheLevelBands) {
  ASSERT_TRUE(grid_.GroupRowsShown());
  ASSERT_EQ(Rows(), "g #1 #3 f g #2 #4 f");
  const int w = grid_.GridLineWidth();
  // The cells that start a line take the indent; the panel grows by it.
  ASSERT_EQ(grid_.GroupIndent(), 18);
  EXPECT_EQ(Column("ID")->InRow.DataLeft, 18);
  EXPECT_EQ(Column("Sub")->InRow.DataLeft, 18);
  EXPECT_EQ(Column("Cat")->InRow.Left, 18 + 60 + w);
  EXPECT_EQ(grid_.RowPanel().RowPanelWidth(), 18 + 60 + w + 100);
  EXPECT_EQ(grid_.GetColWidths(grid_.IndicatorOffset()), grid_.RowPanel().RowPanelWidth());
  // Record and footer rows repeat the panel's lines; a group row is one line of its own.
  EXPECT_GE(RowCell(1).height(), grid_.RowPanel().RowPanelHeight());
  EXPECT_EQ(RowCell(3).height(), RowCell(1).height());
  EXPECT_LT(RowCell(0).height(), grid_.RowPanel().RowPanelHeight());

  // The current row is highlighted: stand on a record of the second group.
  grid_.SetCurrentNode(Flat(6), true);
  QApplication::processEvents();
  PanelPicture(&grid_, "row_panel_groups");
  const QImage image = Picture();
  const QColor level = grid_.Resolve(kLevelColor);
  const QRect group = RowCell(0);
  // The sign cell holds the glyph on the level colour; the text area shows "Cat: 数码™ (2)".
  const QRect sign(group.left(), group.top(), 18, group.height() - 1);
  EXPECT_GT(InkIn(image, sign, level.rgb()), 4);
  const QRect text(group.left() + 18, group.top(), grid_.RowPanel().RowPanelWidth() - 18, group.height() - 1);
  EXPECT_GT(InkIn(image, text, level.rgb()), 20);
  EXPECT_LT(InkIn(image, text, level.rgb()), text.width() * text.height() / 3);
  // The group row spans the panel: its right end too is the level colour.
  EXPECT_EQ(image.pixelColor(group.left() + grid_.RowPanel().RowPanelWidth() - 3, group.top() + 2), level);

  for (int flat : {1, 2, 5}) {
    SCOPED_TRACE(flat);
    const QRect row = RowCell(flat);
    // The level band runs down the whole record row, on both lines.
    EXPECT_LT(DistanceFrom(image, QRect(row.left() + 2, row.top() + 2, 12, row.height() - 6), level), 1.0);
    // The record's cells are painted after it: Sub on the second line shows its text.
    const QRect sub = Column("Sub")->InRow.DataRect().translated(row.topLeft()).adjusted(1, 1, -1, -1);
    EXPECT_GT(InkIn(image, sub, grid_.Resolve(grid_.Color()).rgb()), 10);
  }
  // The footer row: its ID cell takes the item's colour and shows the group's sum.
  const QRect footer = RowCell(3);
  const QRect sum = Column("ID")->InRow.DataRect().translated(footer.topLeft()).adjusted(1, 1, -2, -2);
  EXPECT_GT(InkIn(image, sum, grid_.Resolve(kFooterColor).rgb()), 5);
  EXPECT_EQ(image.pixelColor(sum.left() + 1, sum.top() + 1), grid_.Resolve(kFooterColor));
  EXPECT_EQ(Flat(3)->FooterValues.at(0).ToString(), QStringLiteral("4"));
}

TEST_F(RowPanelGroups, AClickOnTheSignFoldsTheGroupAndACellClickSelectsRecordAndColumn) {
  ASSERT_EQ(Rows(), "g #1 #3 f g #2 #4 f");
  const auto signOf = [&](int flat) { return QPoint(RowCell(flat).left() + 9, RowCell(flat).center().y()); };
  Click(signOf(0));
  EXPECT_EQ(Rows(), "g g #2 #4 f");
  EXPECT_EQ(grid_.RowCount() - grid_.TitleOffset(), 5);
  Click(signOf(1));
  EXPECT_EQ(Rows(), "g g");
  Click(signOf(0));
  EXPECT_EQ(Rows(), "g #1 #3 f g");

  // A click on the group's text makes the group row current without folding it.
  Click(RowCell(4).center());
  EXPECT_EQ(grid_.CurrentDataNode(), Flat(4));
  EXPECT_EQ(Rows(), "g #1 #3 f g");

  // A record's Sub cell on the panel's second line: that record and that column.
  const QPoint sub = RowCell(2).topLeft() + Column("Sub")->InRow.DataRect().center();
  Click(sub);
  EXPECT_EQ(grid_.CurrentDataNode(), Flat(2));
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_EQ(grid_.GetSelectedIndex(), Column("Sub")->Index());
  // From there up to the first record's ID cell.
  Click(RowCell(1).topLeft() + Column("ID")->InRow.DataRect().center());
  EXPECT_EQ(CurrentId(), 1);
  EXPECT_EQ(grid_.GetSelectedIndex(), Column("ID")->Index());
}

// A narrow grid scrolled sideways by a few pixels, either way round: the group sign folds where
// it is painted, a record's cell is selected where it is painted and its editor opens over it.
TEST_F(RowPanelGroups, InAScrolledPanelSignsAndCellsAreHitWherePainted) {
  grid_.resize(150, 420);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid_.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid_.ScrollByPixels(-10000, 0);
    grid_.ScrollByPixels(6, 0);
    QApplication::processEvents();
    ASSERT_EQ(grid_.GetLeftColOffset(), 6);
    ASSERT_EQ(Rows(), "g #1 #3 f g #2 #4 f");
    const int width = grid_.RowPanel().RowPanelWidth();
    // A panel pixel of a grid row where it is shown.
    const auto shown = [&](int flat, int x, int y) {
      const QPoint origin = grid_.RowPanel().PanelOrigin(grid_.TitleOffset() + flat);
      return origin + QPoint(rtl ? width - 1 - x : x, y);
    };
    Click(shown(0, 9, RowCell(0).height() / 2));
    EXPECT_EQ(Rows(), "g g #2 #4 f");
    Click(shown(0, 9, RowCell(0).height() / 2));
    ASSERT_EQ(Rows(), "g #1 #3 f g #2 #4 f");
    const QRect cat = Column("Cat")->InRow.DataRect();
    Click(shown(2, cat.left() + 8, cat.center().y()));
    EXPECT_EQ(CurrentId(), 3);
    EXPECT_EQ(grid_.GetSelectedIndex(), Column("Cat")->Index());
    QTest::keyClick(&grid_, Qt::Key_F2);
    ASSERT_TRUE(grid_.IsEditorVisible());
    const QRect editor = grid_.InplaceEditor()->geometry();
    const QPoint a = shown(2, cat.left(), cat.top()), b = shown(2, cat.right(), cat.bottom());
    const QRect cell = QRect(a, b).normalized();
    EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(editor))
        << "editor " << editor.left() << ".." << editor.right() << " cell " << cell.left() << ".." << cell.right();
    QTest::keyClick(&grid_, Qt::Key_Escape);
    QApplication::processEvents();
  }
  grid_.setLayoutDirection(Qt::LeftToRight);
}

// With the footer in the group row, a cell of the panel's first line shows its value in the
// group row at the cell's place, and no separate footer row is left.
TEST_F(RowPanelGroups, TheFooterInTheGroupRowSitsUnderItsCellsPlace) {
  TDBGridXDataGroupsX& grouping = grid_.DataGrouping();
  auto* cat = static_cast<TDBGridXDataGroupFooterColumnItemX*>(grouping.Footer(0)->ColumnItem(Column("Cat")->Index()));
  cat->SetValueType(gfvCountX);
  cat->SetColor(kFooterColor);
  grouping.GroupRowDefValues().SetFooterInGroupRow(true);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "g #1 #3 g #2 #4");
  grid_.SetCurrentNode(Flat(1), true);
  QApplication::processEvents();
  PanelPicture(&grid_, "row_panel_footer_in_group_row");
  const QImage image = Picture();
  const QRect group = RowCell(0);
  const RowPanelCellX& place = Column("Cat")->InRow;
  const QRect count(group.left() + place.Left + 1, group.top() + 1, place.TitleWidth - 2, group.height() - 3);
  EXPECT_EQ(image.pixelColor(count.left() + 1, count.top() + 1), grid_.Resolve(kFooterColor));
  // The count 2 is written there.
  EXPECT_GT(InkIn(image, count, grid_.Resolve(kFooterColor).rgb()), 5);
}

// A level box dragged out of the grouping panel onto the panel's titles: the cell goes where it
// is dropped (the second line, after Sub), shows again, and its level goes.
TEST_F(RowPanelGroups, ALevelBoxDroppedOnTheTitlesPlacesItsCellAndUngroups) {
  grid_.SetOptionsX(grid_.OptionsX() | dghColumnMove);
  grid_.DataGrouping().SetGroupPanelVisible(true);
  Column("Cat")->SetVisible(false);
  QApplication::processEvents();
  const QPoint box = grid_.GroupingPanelBoxRect(0).center();
  const RowPanelCellX& sub = Column("Sub")->InRow;
  const QPoint target = grid_.RowPanel().PanelOrigin(0) + QPoint(sub.RightEdge() + 20, sub.Top + 4);
  QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, box);
  QTest::mouseMove(grid_.viewport(), QPoint(box.x(), grid_.OutBoundaryData().TopIndent() + 2));
  QTest::mouseMove(grid_.viewport(), target);
  QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, target);
  QApplication::processEvents();
  EXPECT_EQ(grid_.DataGrouping().GroupLevelsCount(), 0);
  EXPECT_FALSE(grid_.GroupRowsShown());
  EXPECT_TRUE(Column("Cat")->Visible());
  EXPECT_EQ(Column("Cat")->InRowLinePos(), 1);
  EXPECT_EQ(grid_.ColumnNames(), (QStringList{"ID", "Sub", "Cat"}));
  EXPECT_EQ(Column("Cat")->InRow.Left, Column("Sub")->InRow.RightEdge() + grid_.GridLineWidth());
}


// A cell's title dragged up into the grouping panel groups by its column, as a column's title
// does in the plain grid; a level box taken down onto the titles and back up stays a level and
// moves where it is dropped.
TEST_F(RowPanelGroups, ATitleDraggedIntoTheGroupingPanelGroupsByItsColumn) {
  grid_.SetOptionsX(grid_.OptionsX() | dghColumnMove);
  TDBGridXDataGroupsX& grouping = grid_.DataGrouping();
  grouping.SetGroupPanelVisible(true);
  QApplication::processEvents();
  const auto drag = [&](QPoint from, std::initializer_list<QPoint> path) {
    QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QPoint at = from;
    for (QPoint p : path) QTest::mouseMove(grid_.viewport(), at = p);
    QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  };
  const auto levelColumns = [&] {
    QStringList names;
    for (int i = 0; i < grouping.ActiveGroupLevelsCount(); ++i)
      names << grouping.GridLevel(i)->GridColumn()->FieldName();
    return names;
  };
  const QPoint sub = grid_.RowPanel().PanelOrigin(0) + Column("Sub")->InRow.TitleRect().center();
  const QRect catBox = grid_.GroupingPanelBoxRect(0);
  const QPoint afterCat(catBox.right() + 30, catBox.center().y());
  drag(sub, {sub + QPoint(10, 0), QPoint(sub.x(), catBox.center().y()), afterCat});
  EXPECT_EQ(levelColumns(), (QStringList{"Cat", "Sub"}));
  EXPECT_FALSE(Column("Sub")->Visible());
  EXPECT_EQ(Column("Sub")->InRowLinePos(), 1);
  EXPECT_EQ(Rows().substr(0, 7), "g g #1 ");

  // Cat's box down onto the titles, then back up past Sub's box.
  const QPoint cat = grid_.GroupingPanelBoxRect(0).center();
  const QRect subBox = grid_.GroupingPanelBoxRect(1);
  const QPoint titles = grid_.RowPanel().PanelOrigin(0) + Column("ID")->InRow.TitleRect().center();
  drag(cat, {cat + QPoint(0, 6), titles, QPoint(subBox.right() + 30, subBox.center().y())});
  EXPECT_EQ(levelColumns(), (QStringList{"Sub", "Cat"}));
  EXPECT_EQ(grid_.ColumnNames(), (QStringList{"ID", "Cat", "Sub"}));
}

// Auto-fitted, the panel fills the grid's width with or without the group indent: the indent
// keeps its 18 pixels and the cells share what is left.
TEST_F(RowPanelGroups, AnAutoFittedPanelKeepsItsWidthWhenGrouped) {
  grid_.SetAutoFitColWidths(true);
  QApplication::processEvents();
  const auto widths = [&] {
    return std::vector<int>{Column("ID")->GetWidth(), Column("Cat")->GetWidth(), Column("Sub")->GetWidth()};
  };
  const int groupedWidth = grid_.RowPanel().RowPanelWidth();
  const std::vector<int> grouped = widths();
  grid_.DataGrouping().SetActive(false);
  QApplication::processEvents();
  ASSERT_EQ(grid_.GroupIndent(), 0);
  const std::vector<int> plain = widths();
  EXPECT_EQ(groupedWidth, grid_.RowPanel().RowPanelWidth());
  // The line's cells give up the indent together.
  EXPECT_NEAR(grouped[0] + grouped[1], plain[0] + plain[1] - 18, 1);
  EXPECT_NEAR(grouped[2], plain[2] - 18, 1);
  EXPECT_NEAR(double(grouped[0]) / grouped[1], double(plain[0]) / plain[1], 0.02);
}

// A footer value of a cell below the panel's first line: the group row takes the panel's lines
// and shows every value at its cell's place, its own text on the first line; where that text
// ends the row keeps the data's vertical line.
TEST_F(RowPanelGroups, FooterValuesBelowTheFirstLineGiveTheGroupRowThePanelsLines) {
  const TColor vert = TColor::Rgb(250, 0, 250);
  grid_.GridLineParams().SetDataVertLines(true);
  grid_.GridLineParams().SetDataVertColor(vert);
  TDBGridXDataGroupsX& grouping = grid_.DataGrouping();
  TGridDataGroupFooterX* footer = grouping.Footer(0);
  for (const char* field : {"Cat", "Sub"}) {
    auto* item = static_cast<TDBGridXDataGroupFooterColumnItemX*>(footer->ColumnItem(Column(field)->Index()));
    item->SetValueType(gfvCountX);
    item->SetColor(kFooterColor);
  }
  grouping.GroupRowDefValues().SetFooterInGroupRow(true);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "g #1 #3 g #2 #4");
  EXPECT_EQ(RowCell(0).height(), RowCell(1).height());
  grid_.SetCurrentNode(Flat(1), true);
  QApplication::processEvents();
  PanelPicture(&grid_, "row_panel_footer_on_two_lines");
  const QImage image = Picture();
  const QRect group = RowCell(0);
  const QColor footerColor = grid_.Resolve(kFooterColor);
  for (const char* field : {"Cat", "Sub"}) {
    SCOPED_TRACE(field);
    const QRect place = Column(field)->InRow.DataRect().translated(group.topLeft()).adjusted(1, 1, -2, -2);
    EXPECT_EQ(image.pixelColor(place.left() + 1, place.top() + 1), footerColor);
    // The count 2 is written there.
    EXPECT_GT(InkIn(image, place, footerColor.rgb()), 5);
  }
  // "Cat: 数码™ (2)" on the first line, between the sign and Cat's place; the line where it ends.
  const RowPanelCellX& cat = Column("Cat")->InRow;
  const int lineStep = grid_.RowPanel().Layout().LineStep();
  const QColor level = grid_.Resolve(kLevelColor);
  const QRect text(group.left() + 18, group.top(), cat.Left - 18 - 1, lineStep - 2);
  EXPECT_GT(InkIn(image, text, level.rgb()), 20);
  EXPECT_EQ(image.pixelColor(group.left() + cat.Left - 1, group.top() + lineStep / 2), grid_.Resolve(vert));
  // Under the sign, left of Sub's value, the row keeps its own colour.
  EXPECT_EQ(InkIn(image, QRect(group.left() + 2, group.top() + lineStep + 2, 12, lineStep - 4), level.rgb()), 0);
}

// The group footer row's cells take the footer's lines, the records' cells the data's; the
// record above a footer closes with the footer's horizontal line.
TEST_F(RowPanelGroups, GroupFooterRowsTakeTheFootersLinesAndRecordsTheData) {
  const TColor horz = TColor::Rgb(0, 200, 200);
  const TColor footVert = TColor::Rgb(250, 130, 0), footHorz = TColor::Rgb(120, 60, 0);
  grid_.GridLineParams().SetDataHorzLines(true);
  grid_.GridLineParams().SetDataHorzColor(horz);
  grid_.FooterParams().SetVertLines(true);
  grid_.FooterParams().SetHorzLines(true);
  grid_.FooterParams().SetVertLineColor(footVert);
  grid_.FooterParams().SetHorzLineColor(footHorz);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "g #1 #3 f g #2 #4 f");
  const QImage image = Picture();
  const RowPanelCellX& id = Column("ID")->InRow;
  // Under ID's cell (between the panel's lines) and at its right.
  const auto under = [&](int flat) {
    const QRect r = id.DataRect().translated(RowCell(flat).topLeft());
    return image.pixelColor(r.center().x(), r.top() + r.height());
  };
  const auto rightOf = [&](int flat) {
    const QRect r = id.DataRect().translated(RowCell(flat).topLeft());
    return image.pixelColor(r.left() + r.width(), r.center().y());
  };
  const auto rowBottom = [&](int flat) {
    const QRect r = RowCell(flat);
    return image.pixelColor(r.left() + grid_.RowPanel().RowPanelWidth() - 20, r.top() + r.height() - 1);
  };
  struct Case {
    const char* what;
    QColor got;
    TColor want;
  } cases[] = {
      {"footer: under a cell", under(3), footHorz},
      {"footer: right of a cell", rightOf(3), footVert},
      {"footer: its bottom", rowBottom(3), footHorz},
      {"record: under a cell", under(1), horz},
      {"record above a record: its bottom", rowBottom(1), horz},
      {"record above a footer: its bottom", rowBottom(2), footHorz},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, grid_.Resolve(c.want)) << c.what;
}

// Right to left the panel runs from the right edge: the outer level's band there, the inner
// level's next to it, in group and record rows alike.
TEST_F(RowPanelGroups, RightToLeftTheLevelBandsRunFromTheRightEdge) {
  const TColor inner = TColor::Rgb(160, 255, 160);
  TDBGridXDataGroupsX& grouping = grid_.DataGrouping();
  grouping.AddGroupLevel(grouping.GroupColumnOf(Column("ID")));
  grouping.GridLevel(1)->SetColor(inner);
  grid_.setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  ASSERT_EQ(Rows().substr(0, 7), "g g #1 ");
  ASSERT_EQ(grid_.GroupIndent(), 36);
  const QImage image = Picture();
  PanelPicture(&grid_, "row_panel_groups_rtl");
  const auto fromRight = [&](int flat, int in) {
    const QRect r = RowCell(flat);
    return image.pixelColor(r.left() + r.width() - in, r.top() + r.height() / 2);
  };
  const QColor outerColor = grid_.Resolve(kLevelColor), innerColor = grid_.Resolve(inner);
  struct Band {
    const char* row;
    int flat, in;
    QColor color;
  } bands[] = {
      {"inner group: the outer band", 1, 9, outerColor},
      {"inner group: its sign cell", 1, 18 + 2, innerColor},
      {"record: the outer band", 2, 9, outerColor},
      {"record: the inner band", 2, 27, innerColor},
  };
  for (const Band& b : bands) EXPECT_EQ(fromRight(b.flat, b.in), b.color) << b.row;
}

// A press on the edit button of another record's cell that starts a line after the level band,
// either way round, also where the press scrolls the cell's cut start into view: that record and
// column, the editor over the cell where it is shown and one click of its button.
TEST_F(RowPanelGroups, APressOnAnotherRecordsEditButtonOpensAndClicksIt) {
  Column("Sub")->SetButtonStyle(cbsEllipsis);
  Column("Sub")->SetAlwaysShowEditButton(true);
  int clicks = 0;
  grid_.OnEditButtonClick = [&](TCustomDBAxisGridX*) { ++clicks; };
  const int buttons = Column("Sub")->GetEditButtonsWidth();
  ASSERT_GT(buttons, 4);
  const struct {
    const char* what;
    int width;     // of the grid
    int scrolled;  // panel pixels past the near side
  } cases[] = {{"whole panel in view", 520, 0}, {"Sub cut at the near side", 150, 10000}};
  for (const bool rtl : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(rtl ? "right to left, " : "left to right, ") + c.what);
      grid_.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
      grid_.resize(c.width, 420);
      grid_.SetCurrentNode(Flat(1), true);
      grid_.SetSelectedIndex(Column("ID")->Index());
      QApplication::processEvents();
      grid_.ScrollByPixels(-10000, 0);
      grid_.ScrollByPixels(c.scrolled, 0);
      QApplication::processEvents();
      ASSERT_EQ(Rows(), "g #1 #3 f g #2 #4 f");
      clicks = 0;
      const int width = grid_.RowPanel().RowPanelWidth();
      const auto shownSub = [&](int flat) {
        QRect r = Column("Sub")->InRow.DataRect();
        if (rtl) r.moveLeft(width - r.left() - r.width());
        return r.translated(grid_.RowPanel().PanelOrigin(grid_.TitleOffset() + flat));
      };
      const QRect sub = shownSub(2);
      const QPoint at(rtl ? sub.left() + buttons / 2 : sub.right() - buttons / 2, sub.top() + 5);
      ASSERT_TRUE(grid_.viewport()->rect().contains(at));
      Click(at);
      EXPECT_EQ(CurrentId(), 3);
      EXPECT_EQ(grid_.GetSelectedIndex(), Column("Sub")->Index());
      ASSERT_TRUE(grid_.IsEditorVisible());
      EXPECT_EQ(clicks, 1);
      EXPECT_TRUE(shownSub(2).adjusted(-1, -1, 1, 1).contains(grid_.InplaceEditor()->geometry()));
      QTest::keyClick(&grid_, Qt::Key_Escape);
      QApplication::processEvents();
    }
  }
  grid_.setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
}  // namespace velmora::grid
