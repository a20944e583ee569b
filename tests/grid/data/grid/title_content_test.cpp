// A title's content as the user sees it, measured against what the font draws: multi-level
// titles keep room for the sort marker and an always-shown filter button when they measure their
// captions; a title of one line starts at the top of a taller title row while titles of several
// lines centre.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/dataset_features.h"
#include "grid/data/grid/head_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/memory_record.h"
#include "grid/data/memtable/records_list.h"
#include "grid/data/tools/st_grid_filter.h"
#include "grid/base/tools/text_draw.h"
#include "grid/base/grid/inplace_edit.h"

#include <QFontMetrics>
#include <QImage>

namespace velmora::grid {
namespace {

const THeadTreeNode* ContentLeafOf(const THeadTreeNode& node, int column) {
  if (node.LeafColumn == column) return &node;
  for (const auto& child : node.Children)
    if (const THeadTreeNode* leaf = ContentLeafOf(*child, column)) return leaf;
  return nullptr;
}

// The height a caption needs wrapped into a width, in a font.
int CaptionWrappedHeight(const QFont& font, const QString& text, int width) {
  return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, width), 10000), Qt::TextWordWrap, text).height();
}

// The rows of `rect` holding a pixel unlike `ground`: the first and the last, -1 when none.
std::pair<int, int> ContentInkRows(const QImage& image, const QRect& rect, QRgb ground) {
  int first = -1, last = -1;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (ground & 0xFFFFFF)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

// Designed columns ID, Name, Price, Qty over ten items, shown with sortable titles.
class TitleContent : public ::testing::Test {
 protected:
  TitleContent() {
    ResetDatasetFeaturesRegistry();
    d.items.Open();
    for (const char* field : {"ID", "Name", "Price", "Qty"})
      grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
    grid.ColumnDefValues().Title().TitleButton = true;
    grid.SetOptionsX((grid.OptionsX() | dghAutoSortMarking) & ~dghColumnMove);
    grid.SortLocal = true;
  }
  ~TitleContent() override { ResetDatasetFeaturesRegistry(); }

  void Show(int width = 640, int height = 260) { ShowGrid(grid, d.source, width, height); }
  QRect Title(int column) { return grid.CellRect(column + grid.IndicatorOffset(), 0); }
  QImage Grab() {
    QApplication::processEvents();
    return grid.viewport()->grab().toImage();
  }

  ClassicLook classic;
  GridDb d{10};
  RecordingGrid grid;
};

// With multi-level titles the caption of a leaf is measured in the width its text really gets:
// a sort marker (set by a click on the title) and a filter button that is always drawn each take
// their room, so the title grows until every wrapped line of the caption fits beside them.
TEST_F(TitleContent, MultiLevelTitlesMeasureCaptionsBesideTheMarkerAndTheFilterButton) {
  const QString caption = QStringLiteral("Name of the product as listed by the seller");
  Show();
  grid.TitleParams().SetMultiTitle(true);
  grid.GetColumn(1)->Title().SetCaption(caption);
  QApplication::processEvents();
  const QFont titleFont = grid.GetColumn(1)->Title().Font().Font;
  enum class Room { SortMarkerByClick, FilterButtonAlways };
  for (Room room : {Room::SortMarkerByClick, Room::FilterButtonAlways}) {
    const char* what = room == Room::SortMarkerByClick ? "a sort marker" : "a filter button always drawn";
    const int taken = room == Room::SortMarkerByClick ? 16 : [&] {
      grid.STFilter().SetLocation(stflInTitleFilterX);
      grid.STFilter().SetVisible(true);
      QApplication::processEvents();
      grid.STFilter().SetFilterButtonDrawTime(fbdtAlwaysX);
      QApplication::processEvents();
      return grid.TitleFilterButtonWidth();
    }();
    ASSERT_GT(taken, 0) << what;
    // A width where the room costs the caption a line.
    int width = 60;
    while (width < 400 && CaptionWrappedHeight(titleFont, caption, width - 4 - taken) ==
                              CaptionWrappedHeight(titleFont, caption, width - 4))
      ++width;
    ASSERT_LT(width, 400) << what;
    grid.GetColumn(1)->SetWidth(width);
    QApplication::processEvents();
    if (room == Room::SortMarkerByClick) {
      const QRect title = Title(1);
      const QPoint low(title.center().x(), title.bottom() - 3);
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, low);
      QApplication::processEvents();
      ASSERT_NE(grid.GetColumn(1)->Title().SortMarker(), smNoneX) << what;
    }
    const THeadTreeNode* leaf = ContentLeafOf(grid.HeadTree(), 1);
    ASSERT_NE(leaf, nullptr) << what;
    const int needed = CaptionWrappedHeight(titleFont, caption, leaf->NodeWidth - 4 - taken);
    EXPECT_GE(leaf->NodeHeight, needed + grid.TitleParams().VTitleMargin()) << what;
    EXPECT_GE(grid.GetRowHeights(0), needed) << what;
    // Back to a plain title for the next case.
    grid.GetColumn(1)->Title().SetSortMarker(smNoneX);
    grid.STFilter().SetVisible(false);
    QApplication::processEvents();
  }
}

// A column's own filter button shown or hidden under multi-level titles measures that caption
// again: the title row takes the height of the caption beside the button while it is there and
// gives it back when it goes.
TEST_F(TitleContent, AColumnsFilterButtonShownOrHiddenMeasuresItsCaptionAgain) {
  const QString caption = QStringLiteral("Name of the product as listed by the seller");
  Show();
  grid.TitleParams().SetMultiTitle(true);
  grid.GetColumn(1)->Title().SetCaption(caption);
  QApplication::processEvents();
  const int without = grid.TitleRowHeight();
  grid.STFilter().SetLocation(stflInTitleFilterX);
  grid.STFilter().SetVisible(true);
  grid.STFilter().SetFilterButtonDrawTime(fbdtAlwaysX);
  QApplication::processEvents();
  const QFont titleFont = grid.GetColumn(1)->Title().Font().Font;
  const int taken = grid.TitleFilterButtonWidth();
  ASSERT_GT(taken, 0);
  int width = 60;
  while (width < 400 && CaptionWrappedHeight(titleFont, caption, width - 4 - taken) ==
                            CaptionWrappedHeight(titleFont, caption, width - 4))
    ++width;
  ASSERT_LT(width, 400);
  grid.GetColumn(1)->SetWidth(width);
  grid.GetColumn(1)->STFilter().SetVisible(false);
  QApplication::processEvents();
  const int hidden = grid.TitleRowHeight();
  grid.GetColumn(1)->STFilter().SetVisible(true);
  QApplication::processEvents();
  const int shown = grid.TitleRowHeight();
  EXPECT_GT(shown, hidden);
  const THeadTreeNode* leaf = ContentLeafOf(grid.HeadTree(), 1);
  ASSERT_NE(leaf, nullptr);
  EXPECT_GE(leaf->NodeHeight, CaptionWrappedHeight(titleFont, caption, leaf->NodeWidth - 4 - taken));
  grid.GetColumn(1)->STFilter().SetVisible(false);
  QApplication::processEvents();
  EXPECT_EQ(grid.TitleRowHeight(), hidden);
  EXPECT_GE(hidden, without);
}

// A title of one line stands at the top of a title row that a taller title font made high; a
// title of several lines is centred in its row.
TEST_F(TitleContent, OneLineTitlesStandAtTheTopSeveralLinesCentre) {
  Show(640, 400);
  grid.GetColumn(1)->Title().SetCaption(QStringLiteral("Name"));
  TFontX large = grid.GetColumn(2)->Title().Font();
  large.Font.setPixelSize(QFontMetrics(grid.GetColumn(1)->Title().Font().Font).height() * 2);
  grid.GetColumn(2)->Title().SetFont(large);
  QApplication::processEvents();
  struct Case {
    const char* what;
    int rowLines;
    bool top;
  };
  const Case cases[] = {{"one line in a tall row", 0, true}, {"a title of two lines", 2, false}};
  for (const Case& c : cases) {
    grid.TitleParams().SetRowLines(c.rowLines);
    const QImage image = Grab();
    const QRect title = Title(1);
    ASSERT_LT(title.bottom(), image.height()) << c.what;
    ASSERT_GT(2 * title.height(), 3 * QFontMetrics(grid.GetColumn(1)->Title().Font().Font).height()) << c.what;
    const QRgb ground = image.pixel(title.right() - 4, title.center().y());
    const auto [first, last] = ContentInkRows(image, title.adjusted(3, 2, -3, -2), ground);
    ASSERT_GE(first, 0) << c.what;
    const int above = first - title.top(), below = title.bottom() - last;
    if (c.top) EXPECT_LT(above, below / 3) << c.what << " " << above << " " << below;
    else EXPECT_NEAR(above, below, 3) << c.what << " " << above << " " << below;
  }
}

// The mean x of the pixels of a rectangle darker than mid grey.
double ContentDarkCentre(const QImage& image, const QRect& rect) {
  double sum = 0;
  int n = 0;
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 100) {
        sum += x;
        ++n;
      }
  return n ? sum / n : -1;
}

// A band stays over exactly the columns under it when they change as a user changes them: the
// grid fitted to a wider window, a column of the band hidden, a column sized by dragging its
// title's edge. Its caption stands centred over the columns shown under it.
TEST_F(TitleContent, ABandFollowsItsColumnsWhenTheyChange) {
  enum class Change { FittedWider, MiddleHidden, DraggedWider };
  struct Case {
    const char* what;
    Change change;
  };
  const Case cases[] = {{"fitted to a wider grid", Change::FittedWider},
                        {"a column of the band hidden", Change::MiddleHidden},
                        {"a column dragged wider", Change::DraggedWider}};
  for (const Case& c : cases) {
    GridDb db{5};
    db.items.Open();
    RecordingGrid g;
    for (const char* field : {"ID", "Name", "Price", "Qty"})
      g.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
    g.SetOptions(g.Options() | dgColumnResize);
    g.GetColumn(1)->Title().SetCaption(QStringLiteral("Goods|Name"));
    g.GetColumn(2)->Title().SetCaption(QStringLiteral("Goods|Price"));
    g.GetColumn(3)->Title().SetCaption(QStringLiteral("Goods|Qty"));
    g.TitleParams().SetMultiTitle(true);
    if (c.change == Change::FittedWider) g.SetAutoFitColWidths(true);
    ShowGrid(g, db.source, 420, 220);
    for (int i = 0; i < 4; ++i) g.GetColumn(i)->SetWidth(80);
    QApplication::processEvents();
    const auto title = [&](int column) { return g.CellRect(g.IndicatorOffset() + column, 0); };
    switch (c.change) {
      case Change::FittedWider: g.resize(640, 220); break;
      case Change::MiddleHidden: g.GetColumn(2)->SetVisible(false); break;
      case Change::DraggedWider: {
        const QRect name = title(1);
        const QPoint from(name.right(), name.bottom() - 3), to = from + QPoint(60, 0);
        QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(g.viewport(), from + QPoint(5, 0));
        QTest::mouseMove(g.viewport(), to);
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, to);
        break;
      }
    }
    QApplication::processEvents();
    if (c.change == Change::DraggedWider) {
      ASSERT_GT(g.GetColumn(1)->GetWidth(), 120) << c.what;
    }
    const QImage image = g.viewport()->grab().toImage();
    const QRect first = title(1), last = title(3);
    ASSERT_GT(first.width(), 0) << c.what;
    const THeadTreeNode& band = *g.HeadTree().Children[1];
    ASSERT_EQ(band.NodeText, QStringLiteral("Goods")) << c.what;
    // The band's strip across the columns it covers.
    const QRect strip(first.left() + 2, first.top() + 2, RightOf(last) - first.left() - 4, band.NodeHeight - 4);
    const double centre = ContentDarkCentre(image, strip);
    ASSERT_GT(centre, 0) << c.what;
    EXPECT_NEAR(centre, (first.left() + RightOf(last)) / 2.0, 3.0) << c.what;
    // The band's width is that of the columns under it, to the pixel of its right line.
    EXPECT_EQ(band.NodeWidth + band.LineWidth, RightOf(last) - first.left()) << c.what;
  }
}

// Multi-level titles with two sort markers come back pixel for pixel after a pass where a
// title's button-parameters handler threw halfway through the titles (reported once), after the
// grid was hidden and shown, and after the levels were switched off and on.
TEST_F(TitleContent, TitlesComeBackWholeAfterAFailedPassAHideAndALevelSwitch) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  grid.SetOptionsX(grid.OptionsX() | dghMultiSortMarking);
  grid.GetColumn(1)->Title().SetCaption(QStringLiteral("Goods|Name"));
  grid.GetColumn(2)->Title().SetCaption(QStringLiteral("Goods|Price"));
  grid.TitleParams().SetMultiTitle(true);
  Show();
  grid.GetColumn(1)->Title().SetSortMarker(smDownX);
  grid.GetColumn(2)->Title().SetSortMarker(smUpX);
  const auto titles = [&] {
    const QImage image = Grab();
    return image.copy(QRect(0, 0, image.width(), grid.GetRowHeights(0))).convertToFormat(QImage::Format_RGB32);
  };
  const QImage before = titles();
  enum class Step { FailedPass, HiddenAndShown, LevelsOffAndOn };
  for (Step step : {Step::FailedPass, Step::HiddenAndShown, Step::LevelsOffAndOn}) {
    switch (step) {
      case Step::FailedPass:
        grid.OnGetBtnParams = [](TCustomDBGridX*, TColumnX* column, TFontX&, TColor&, TSortMarkerX&, bool) {
          if (column->FieldName() == QStringLiteral("Price")) throw std::runtime_error("title handler failed");
        };
        Grab();
        EXPECT_EQ(errors.size(), 1);
        grid.OnGetBtnParams = nullptr;
        break;
      case Step::HiddenAndShown:
        grid.hide();
        QApplication::processEvents();
        grid.show();
        break;
      case Step::LevelsOffAndOn:
        grid.TitleParams().SetMultiTitle(false);
        Grab();
        grid.TitleParams().SetMultiTitle(true);
        break;
    }
    const QImage after = titles();
    QPoint differs(-1, -1);
    for (int y = 0; y < std::min(after.height(), before.height()) && differs.x() < 0; ++y)
      for (int x = 0; x < std::min(after.width(), before.width()) && differs.x() < 0; ++x)
        if (after.pixel(x, y) != before.pixel(x, y)) differs = QPoint(x, y);
    EXPECT_EQ(after.size(), before.size()) << int(step);
    EXPECT_EQ(differs, QPoint(-1, -1)) << int(step);
  }
  EXPECT_EQ(errors.size(), 1);
  SetErrorReporter(previous);
}

// With multi-level titles a title written upwards makes its leaf as high as its caption is
// long, so the whole caption stands in the title, under a band and without one.
TEST_F(TitleContent, MultiLevelTitlesMakeRoomForACaptionWrittenUpwards) {
  Show(640, 420);
  grid.TitleParams().SetMultiTitle(true);
  grid.GetColumn(1)->Title().SetCaption(QStringLiteral("Goods|Name"));
  struct Case {
    const char* what;
    int column;
    QString caption;
  };
  const Case cases[] = {{"under a band", 2, QStringLiteral("Goods|Price of the item")},
                        {"without a band", 3, QStringLiteral("Quantity in stock")}};
  for (const Case& c : cases) {
    TColumnTitleX& title = grid.GetColumn(c.column)->Title();
    title.SetCaption(c.caption);
    title.SetOrientation(tohVertical);
    QApplication::processEvents();
    const QString shown = c.caption.mid(c.caption.lastIndexOf(QLatin1Char('|')) + 1);
    const int length = QFontMetrics(CreateVerticalFontX(title.Font().Font)).horizontalAdvance(shown);
    const THeadTreeNode* leaf = ContentLeafOf(grid.HeadTree(), c.column);
    ASSERT_NE(leaf, nullptr) << c.what;
    EXPECT_GE(leaf->NodeHeight, length + 6) << c.what;
    // The upward caption's ink reaches as high as the font writes it.
    const QImage image = Grab();
    QRect cell = Title(c.column);
    cell.setTop(cell.bottom() + 1 - leaf->NodeHeight);
    const QRgb ground = image.pixel(cell.left() + 3, cell.bottom() - 3);
    const auto [first, last] = ContentInkRows(image, cell.adjusted(3, 2, -3, -2), ground);
    ASSERT_GE(first, 0) << c.what;
    EXPECT_GE(last - first + 1, length - 2) << c.what;
    title.SetOrientation(tohHorizontal);
  }
}

// Levels, captions, a sort marker and an upward title set while the grid is hidden, or before
// it was ever shown, paint as they do when set on the shown grid.
TEST(TitleContentSetWhileHidden, TitlesSetHiddenPaintAsTitlesSetShown) {
  ClassicLook classic;
  enum class When { Shown, Hidden, BeforeFirstShow };
  const auto titles = [](When when) {
    GridDb db{5};
    db.items.Open();
    RecordingGrid g;
    for (const char* field : {"ID", "Name", "Price", "Qty"})
      g.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
    if (when != When::BeforeFirstShow) ShowGrid(g, db.source, 520, 300);
    if (when == When::Hidden) {
      g.hide();
      QApplication::processEvents();
    }
    g.TitleParams().SetMultiTitle(true);
    g.GetColumn(1)->Title().SetCaption(QStringLiteral("Goods|Name"));
    g.GetColumn(2)->Title().SetCaption(QStringLiteral("Goods|Price"));
    g.GetColumn(3)->Title().SetCaption(QStringLiteral("In stock"));
    g.GetColumn(3)->Title().SetOrientation(tohVertical);
    g.GetColumn(1)->Title().SetSortMarker(smDownX);
    for (int i = 0; i < 4; ++i) g.GetColumn(i)->SetWidth(90);
    if (when == When::BeforeFirstShow) ShowGrid(g, db.source, 520, 300);
    if (when == When::Hidden) {
      g.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&g));
    }
    QApplication::processEvents();
    const QImage image = g.viewport()->grab().toImage();
    return image.copy(QRect(0, 0, image.width(), g.GetRowHeights(0))).convertToFormat(QImage::Format_RGB32);
  };
  const QImage shown = titles(When::Shown);
  for (When when : {When::Hidden, When::BeforeFirstShow}) {
    const QImage other = titles(when);
    EXPECT_EQ(other.size(), shown.size()) << int(when);
    EXPECT_TRUE(other == shown) << int(when);
  }
}

// A field's label changed by the program while the grid shows it: the title showing the label
// is painted again, and a label of two levels lays the multi-level titles out again, the band
// over its columns and the taller title row; for grid-made and designed columns alike.
TEST(TitleOfTheLabel, ALabelChangedWhileShownReachesTheTitles) {
  for (const bool designed : {false, true}) {
    SCOPED_TRACE(designed ? "designed columns" : "grid-made columns");
    GridDb db{5};
    db.items.Open();
    RecordingGrid g;
    if (designed) {
      for (const char* field : {"ID", "Name", "Price", "Qty"})
        g.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
    }
    ShowGrid(g, db.source, 520, 220);
    ASSERT_EQ(g.ColumnNames(), (QStringList{"ID", "Name", "Price", "Qty"}));
    QApplication::processEvents();
    const QRect name = g.CellRect(1 + g.IndicatorOffset(), 0);
    {
      PaintedRegion painted(g.viewport());
      db.F("Name")->SetDisplayLabel(QString::fromUtf8("商品名称"));
      EXPECT_EQ(g.GetColumn(1)->Title().Caption(), QString::fromUtf8("商品名称"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return painted.region.contains(name); }));
    }
    g.TitleParams().SetMultiTitle(true);
    QApplication::processEvents();
    const int oneLevel = g.GetRowHeights(0);
    db.F("Price")->SetDisplayLabel(QStringLiteral("Goods|Price"));
    db.F("Qty")->SetDisplayLabel(QStringLiteral("Goods|Qty"));
    QApplication::processEvents();
    const auto& bands = g.HeadTree().Children;
    const bool banded = std::any_of(bands.begin(), bands.end(), [](const auto& node) {
      return node->NodeText == QLatin1String("Goods") && node->Children.size() == 2;
    });
    EXPECT_TRUE(banded);
    EXPECT_GT(g.GetRowHeights(0), oneLevel);
  }
}

// The caption of a grid-made column set by the program is its field's label: whichever bracket or
// step it is set in, the column stays the same object, keeps no caption of its own, and the title
// shows the label once the step is over; the label's layout change comes back to no second label.
TEST(TitleOfTheLabel, ACaptionSetOnAGridMadeColumnInAnyStepReachesTheTitle) {
  enum Step { kPlain, kColumnsUpdate, kGridUpdate, kControlsDisabled, kPainting, kAfterOpen };
  const struct {
    const char* what;
    Step step;
  } cases[] = {{"plain", kPlain},
               {"inside the columns' update", kColumnsUpdate},
               {"inside the grid's update", kGridUpdate},
               {"with the dataset's controls disabled", kControlsDisabled},
               {"from a cell's drawing", kPainting},
               {"after the dataset opens", kAfterOpen}};
  const QString label = QString::fromUtf8("单价");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb db{5};
    db.items.Open();
    RecordingGrid g;
    ShowGrid(g, db.source, 520, 220);
    ASSERT_EQ(g.ColumnNames(), (QStringList{"ID", "Name", "Price", "Qty"}));
    TColumnX* price = g.GetColumn(2);
    int sets = 0;
    const auto set = [&] {
      ++sets;
      g.GetFieldColumns(QStringLiteral("Price"))->Title().SetCaption(label);
    };
    Subscription reopened;
    switch (c.step) {
      case kPlain: set(); break;
      case kColumnsUpdate:
        g.DBColumns().BeginUpdate();
        set();
        EXPECT_EQ(g.GetColumn(2), price);
        g.DBColumns().EndUpdate();
        break;
      case kGridUpdate:
        g.BeginUpdate();
        set();
        EXPECT_EQ(g.GetColumn(2), price);
        g.EndUpdate();
        break;
      case kControlsDisabled:
        db.items.DisableControls();
        set();
        db.items.EnableControls();
        break;
      case kPainting: {
        g.OnDrawColumnCell = [&](TCustomDBGridX*, const QRect&, int, TColumnX* column, TGridDrawState) {
          if (sets == 0 && column == price) set();
        };
        g.viewport()->repaint();
        g.OnDrawColumnCell = nullptr;
        ASSERT_EQ(sets, 1);
        break;
      }
      case kAfterOpen:
        reopened = db.items.AfterOpen.Subscribe([&](DataSet&) { set(); });
        db.items.Close();
        db.items.Open();
        price = g.GetColumn(2);
        break;
    }
    QApplication::processEvents();
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(g.GetColumn(2), price);
    EXPECT_EQ(db.F("Price")->DisplayLabel(), label);
    EXPECT_EQ(price->Title().Caption(), label);
    EXPECT_FALSE(price->IsAssigned(avTitleCaption));
    EXPECT_EQ(g.ColumnNames(), (QStringList{"ID", "Name", "Price", "Qty"}));
  }
}

// A label changed while the user types into a cell (as a caption set on a grid-made column does):
// the layout change keeps the editor open over the same cell with the typed text, the record
// still being edited.
TEST(TitleOfTheLabel, ALabelChangedWhileACellIsEditedKeepsTheTypedText) {
  GridDb db{5};
  db.items.Open();
  RecordingGrid g;
  ShowGrid(g, db.source, 520, 220);
  g.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return g.hasFocus(); }));
  QTest::keyClick(&g, Qt::Key_Home);
  QTest::keyClick(&g, Qt::Key_Right);
  ASSERT_EQ(g.GetSelectedIndex(), 1);
  QTest::keyClick(&g, Qt::Key_F2);
  TInplaceEdit* editor = g.InplaceEditor();
  ASSERT_TRUE(editor && editor->GetWindowVisible());
  QWidget* body = QApplication::focusWidget();
  ASSERT_NE(body, nullptr);
  QTest::keyClick(body, Qt::Key_End);
  QTest::keyClicks(body, QStringLiteral("xyz"));
  ASSERT_EQ(db.items.State(), dsEdit);
  ASSERT_EQ(editor->Text(), QStringLiteral("item 1xyz"));
  g.GetColumn(2)->Title().SetCaption(QString::fromUtf8("单价"));
  db.F("Name")->SetDisplayLabel(QString::fromUtf8("名称"));
  QApplication::processEvents();
  EXPECT_EQ(g.GetColumn(1)->Title().Caption(), QString::fromUtf8("名称"));
  ASSERT_EQ(g.InplaceEditor(), editor);
  EXPECT_TRUE(editor->GetWindowVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("item 1xyz"));
  EXPECT_EQ(g.GetSelectedIndex(), 1);
  EXPECT_EQ(db.items.State(), dsEdit);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(db.F("Name")->AsString(), QStringLiteral("item 1xyz"));
}

// An in-memory table's fields take their labels from its structure when the dataset opens and
// when it is read again over a structure changed meanwhile: the titles show them, and the grid
// showing the old fields reads none of them once they are gone.
TEST(TitleOfTheLabel, LabelsFromAnInMemoryStructureReachTheTitles) {
  TMemTableDataX data;
  const auto add = [&](TMTFieldClassX fieldClass, FieldType type, const char* name, const char* label) {
    TMTDataStructX& s = data.DataStruct();
    ScopedStructUpdate update(s);
    TMTDataFieldX* f = s.CreateField(fieldClass);
    f->AssignDataType(type);
    f->SetFieldName(QString::fromLatin1(name));
    f->SetDisplayLabel(QString::fromUtf8(label));
  };
  add(mfcNumeric, ftInteger, "ID", "编号");
  add(mfcString, ftWideString, "Name", "名称");
  for (int i = 1; i <= 3; ++i) {
    TMemoryRecordX* r = data.RecordsList().NewRecord();
    r->SetDataValue(0, dvvValueX, Variant(i));
    r->SetDataValue(1, dvvValueX, Variant(QStringLiteral("item %1").arg(i)));
    data.RecordsList().AddRecord(r);
  }
  MemTableDataSet ds{&data};
  DataSource source;
  source.SetDataSet(&ds);
  ds.Open();
  RecordingGrid g;
  ShowGrid(g, source, 520, 220);
  const auto titles = [&] {
    QStringList got;
    for (int i = 0; i < g.DBColumns().Count(); ++i) got << g.GetColumn(i)->Title().Caption();
    return got;
  };
  EXPECT_EQ(titles(), (QStringList{QString::fromUtf8("编号"), QString::fromUtf8("名称")}));
  add(mfcNumeric, ftInteger, "Qty", "数量");
  ds.Requery();
  QApplication::processEvents();
  g.viewport()->repaint();
  EXPECT_EQ(titles(), (QStringList{QString::fromUtf8("编号"), QString::fromUtf8("名称"), QString::fromUtf8("数量")}));
  // The program's own label on an open field, read again over the same structure.
  ds.FieldByName(QStringLiteral("Name"))->SetDisplayLabel(QStringLiteral("Title"));
  EXPECT_EQ(g.GetColumn(1)->Title().Caption(), QStringLiteral("Title"));
  ds.Requery();
  QApplication::processEvents();
  g.viewport()->repaint();
  EXPECT_EQ(g.DBColumns().Count(), 3);
}

}  // namespace
}  // namespace velmora::grid
