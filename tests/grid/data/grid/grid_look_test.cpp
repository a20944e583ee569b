// The grid's look under visual styles and without them, probed on grabbed pixels: the style's
// selection panel joining a selected row into one band, the focus frame switch, the gradients
// of the hot row, the classic bitmaps of the indicator and the sort markers, the title filter
// buttons at their three strengths, the filter row's flat separator and the navigator strip's
// lines and gradient. With VELMORA_SCREENSHOTS set the pictures are saved there.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/grid_bitmaps.h"
#include "grid/data/grid/grid_style.h"
#include "grid/data/panels/indicator_title.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/navigator_panel.h"
#include "grid/data/tools/scroll_bar_panel.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/grid/grid_support.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"

#include <QImage>
#include <QStyle>


namespace velmora::grid {
namespace {

QImage Grab(QWidget* w, const char* name = nullptr) {
  QApplication::processEvents();
  const QImage image = w->grab().toImage();
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (name && !folder.isEmpty()) image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
  return image;
}

// Pixels of the rectangle that differ between two pictures.
int Changed(const QImage& a, const QImage& b, const QRect& rect) {
  int n = 0;
  const QRect r = rect.intersected(a.rect()).intersected(b.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

void MoveMouse(QWidget* w, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QApplication::processEvents();
}

class GridLook : public ShownNameAndPrice {
 protected:
  void Show(int width = 520, int height = 260) {
    ShowNameAndPrice(width, height);
  }
  QRgb Rgb(TColor color) { return grid.Resolve(color).rgb(); }

};

TEST_F(GridLook, SelectedRowsShowTheStylesPanelAsOneBandOnlyUnderVisualStyles) {
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "classic" : "styled");
    ClassicLook look(classic);
    RecordingGrid own;
    ShowGrid(own, d.source, 520, 260);
    d.items.Open();
    own.SetOptions(own.Options() | dgRowSelect | dgMultiSelect);
    TColumnX* n = own.GetFieldColumns(QStringLiteral("Name"));
    TColumnX* p = own.GetFieldColumns(QStringLiteral("Price"));
    n->SetWidth(150);
    own.activateWindow();
    own.setFocus();
    const auto at = [&](TColumnX* c, int row) { return own.CellRect(own.IndicatorOffset() + c->Index(), row); };
    // Row 5 selected with Ctrl and a click, row 3 current.
    QTest::mouseClick(own.viewport(), Qt::LeftButton, Qt::NoModifier, at(p, 5).center());
    QTest::mouseClick(own.viewport(), Qt::LeftButton, Qt::ControlModifier, at(p, 3).center());
    QTest::mouseClick(own.viewport(), Qt::LeftButton, Qt::ControlModifier, at(p, 3).center());
    ASSERT_EQ(own.Row(), 3);
    ASSERT_EQ(own.SelectedRows().Count(), 1);
    ASSERT_TRUE(own.hasFocus());
    const QImage image = Grab(own.viewport(), classic ? "look_selection_classic.png" : "look_selection_styled.png");
    const QRect n5 = at(n, 5), p5 = at(p, 5), n8 = at(n, 8);
    // The column line between the name and the price cells, found on a plain row.
    int line = n8.right() - 1;
    while (line <= n8.right() + 2 && image.pixel(line, n8.center().y()) == image.pixel(n8.right() - 3, n8.center().y()))
      ++line;
    ASSERT_LE(line, n8.right() + 2);
    const QRgb panel = own.palette().color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFF;
    const QPoint empty(n5.right() - 3, n5.center().y());  // the name cell's right end holds no text
    if (!classic) {
      // The panel covers the selected row, the column line between its cells included.
      EXPECT_EQ(image.pixel(empty) & 0xFFFFFF, panel);
      EXPECT_EQ(image.pixel(line, n5.center().y()) & 0xFFFFFF, panel);
      EXPECT_EQ(image.pixel(p5.left() + 1, p5.center().y()) & 0xFFFFFF, panel);
    } else {
      // A light tint of the selection colour, and the column line stays.
      const QColor tint = image.pixelColor(empty);
      EXPECT_NE(tint.rgb() & 0xFFFFFF, panel);
      EXPECT_GT(tint.lightness(), QColor(panel).lightness());
      EXPECT_EQ(image.pixel(line, n5.center().y()), image.pixel(line, n8.center().y()));
    }
    if (!classic) {
      // Without the focus the current row keeps its panel and writes on it in the colour the
      // style writes on its inactive panel.
      own.SetOptions(own.Options() | dgAlwaysShowSelection);
      own.clearFocus();
      const QImage unfocused = Grab(own.viewport(), "look_selection_unfocused.png");
      const QRect n3 = at(n, 3);
      const QRgb inactive = own.palette().color(QPalette::Inactive, QPalette::Highlight).rgb() & 0xFFFFFF;
      const QRgb text = own.palette().color(QPalette::Inactive, QPalette::HighlightedText).rgb() & 0xFFFFFF;
      EXPECT_EQ(unfocused.pixel(n3.right() - 3, n3.center().y()) & 0xFFFFFF, inactive);
      // The text is smoothed: count the pixels nearer its colour than the panel's, and none darker.
      const int panelLight = QColor(inactive).lightness(), textLight = QColor(text).lightness();
      int written = 0, dark = 0;
      for (int x = n3.left(); x < n3.right(); ++x)
        for (int y = n3.top(); y < n3.bottom(); ++y) {
          const int l = unfocused.pixelColor(x, y).lightness();
          written += std::abs(l - textLight) < std::abs(l - panelLight);
          dark += l < panelLight - 40;
        }
      EXPECT_GT(written, 10);
      EXPECT_EQ(dark, 0);
    }
    d.items.Close();
  }
}

TEST_F(GridLook, TheFocusFrameFollowsTheStyleAndTheSelectionSettings) {
  struct Case {
    bool classic;
    int styleFrame;   // -1 leave the style's default, else the style's explicit choice
    int paramsFrame;  // -1 leave the grid's selection settings alone, else force it
    bool wantFrame;
    bool rowSelect = false;  // the frame runs around the whole current row
  };
  const Case cases[] = {
      {true, -1, -1, true},           // classic selection draws the frame by default
      {true, 0, -1, false},           // the style turns it off for its grids
      {false, -1, -1, false},         // the themed selection needs none
      {false, -1, 1, true},           // the grid's own setting asks for it
      {true, -1, -1, true, true},     // around the row in row-select mode
      {false, -1, -1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << &c - cases);
    ClassicLook look(c.classic);
    TDBGridXStyle style;
    RecordingGrid own;
    own.SetStyle(&style);
    if (c.styleFrame >= 0) style.SetIsDrawFocusRect(c.styleFrame == 1);
    if (c.paramsFrame >= 0) own.SelectionDrawParams().SetDrawFocusFrame(c.paramsFrame == 1);
    if (c.rowSelect) own.SetOptions(own.Options() | dgRowSelect);
    ShowGrid(own, d.source, 460, 200);
    d.items.Open();
    own.activateWindow();
    own.setFocus();
    TColumnX* n = own.GetFieldColumns(QStringLiteral("Name"));
    n->SetWidth(150);
    QTest::mouseClick(own.viewport(), Qt::LeftButton, Qt::NoModifier,
                      own.CellRect(own.IndicatorOffset() + n->Index(), 2).center());
    ASSERT_TRUE(own.hasFocus());
    const std::string shot = "look_focus_" + std::to_string(&c - cases) + ".png";
    const QImage image = Grab(own.viewport(), shot.c_str());
    const QRect cell = own.CalcCellDrawRect(own.IndicatorOffset() + n->Index(), 2);
    // The frame runs along the cell's edge; the fill is read at the empty right end.
    const QRgb fill = image.pixel(cell.right() - 3, cell.center().y());
    const QRect top(cell.left() + 2, cell.top(), cell.width() - 4, 1);
    const QRect right(cell.right(), cell.top() + 2, 1, cell.height() - 4);
    const int ink = InkIn(image, top, fill) + InkIn(image, right, fill);
    if (c.wantFrame) EXPECT_GT(ink, 4);
    else EXPECT_EQ(ink, 0);
    own.SetStyle(nullptr);
    d.items.Close();
  }
}

TEST_F(GridLook, TheHotRowShadesFromTopToBottomOnlyUnderVisualStyles) {
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "classic" : "styled");
    ClassicLook look(classic);
    Show();
    grid.SetOptionsX(grid.OptionsX() | dghHotTrack | dghRowHighlight);
    MoveMouse(grid.viewport(), Cell(price, 4).center());
    ASSERT_EQ(grid.HotTrackRow(), 4);
    const QImage image = Grab(grid.viewport(), classic ? nullptr : "look_hot_row.png");
    // Both cells of the hot row, read at their empty right ends; row 6 is a plain row.
    for (TColumnX* column : {name, price}) {
      const QRect hot = Cell(column, 4), plain = Cell(column, 6);
      const QColor top = image.pixelColor(hot.left() + 1, hot.top());
      const QColor bottom = image.pixelColor(hot.left() + 1, hot.bottom() - 1);  // above the row line
      if (classic) {
        EXPECT_EQ(top.rgb(), bottom.rgb());
      } else {
        EXPECT_GT(top.lightness(), bottom.lightness());
      }
      EXPECT_EQ(image.pixel(plain.left() + 1, plain.top()), image.pixel(plain.left() + 1, plain.bottom() - 1));
    }
    // Moving on repaints the old hot row plain.
    MoveMouse(grid.viewport(), Cell(price, 6).center());
    const QImage after = Grab(grid.viewport());
    const QRect old = Cell(name, 4);
    EXPECT_EQ(after.pixel(old.left() + 1, old.top()), after.pixel(old.left() + 1, old.bottom() - 1));
    grid.hide();
  }
}

// Hot tracking without row highlight tints the cell under the mouse only, whichever column is
// the current one.
TEST_F(GridLook, TheHotCellIsTheOneUnderTheMouse) {
  ClassicLook look(true);
  Show();
  grid.SetOptionsX(grid.OptionsX() | dghHotTrack);
  grid.SetSelectedIndex(name->Index());
  QApplication::processEvents();
  MoveMouse(grid.viewport(), Cell(price, 4).center());
  ASSERT_EQ(grid.HotTrackRow(), 4);
  const QImage image = Grab(grid.viewport(), "look_hot_cell.png");
  // Each cell read near its left edge, beside the same place of a plain row.
  const auto at = [&](TColumnX* column, int row) {
    const QRect r = Cell(column, row);
    return image.pixel(r.left() + 2, r.top() + 2);
  };
  EXPECT_NE(at(price, 4), at(price, 6));
  EXPECT_EQ(at(name, 4), at(name, 6));
  // The mouse leaving the grid takes the tint with it.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(grid.viewport(), &leave);
  EXPECT_EQ(grid.HotTrackRow(), -1);
  const QImage left = Grab(grid.viewport());
  const QRect hot = Cell(price, 4), plain = Cell(price, 6);
  EXPECT_EQ(left.pixel(hot.left() + 2, hot.top() + 2), left.pixel(plain.left() + 2, plain.top() + 2));
  grid.hide();
}

TEST(GridBitmaps, LoadedOnceInTheirRolesWithTheSortIndexFontFromTheDownMarker) {
  const GridBitmapsX& b = GridBitmaps();
  ASSERT_EQ(b.Indicators->Count(), 7);
  ASSERT_EQ(b.SortMarkers->Count(), 5);
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(b.Indicators->Image(i).isNull()) << i;
  // The last indicator image is the white arrow on the incremental search's yellow.
  const QImage searching = b.Indicators->Image(ibArrowOnYellowX).toImage();
  EXPECT_EQ(searching.pixel(0, 0) & 0xFFFFFF, 0xFFFF00u);
  EXPECT_EQ(b.Indicators->Image(ibArrowWhiteX).toImage().pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(b.SortIndexFont.pixelSize(), b.SortMarkers->Image(sbDownX).height() - 1);
  EXPECT_EQ(&GridBitmaps(), &b);
}

// Whether the opaque pixels of a glyph stand somewhere inside the rectangle of the image.
bool ContainsGlyph(const QImage& image, const QRect& rect, const QImage& glyph) {
  // Only the glyph's opaque part counts: its transparent margin may lie outside the cell.
  const QImage full = glyph.convertToFormat(QImage::Format_ARGB32);
  QRect opaque;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x)
      if (qAlpha(full.pixel(x, y)) == 255) opaque |= QRect(x, y, 1, 1);
  const QImage g = full.copy(opaque);
  for (int oy = rect.top(); oy + g.height() <= rect.bottom() + 1; ++oy)
    for (int ox = rect.left(); ox + g.width() <= rect.right() + 1; ++ox) {
      bool all = true;
      for (int y = 0; y < g.height() && all; ++y)
        for (int x = 0; x < g.width() && all; ++x)
          if (qAlpha(g.pixel(x, y)) == 255) all = (image.pixel(ox + x, oy + y) & 0xFFFFFF) == (g.pixel(x, y) & 0xFFFFFF);
      if (all) return true;
    }
  return false;
}

TEST_F(GridLook, ClassicIndicatorGlyphsAreTheBitmapsOfTheDatasetState) {
  const TImageListX& glyphs = *GridBitmaps().Indicators;
  struct Case {
    const char* what;
    std::function<void()> act;
    int image;
  };
  const Case cases[] = {
      {"browse", [] {}, ibArrowX},
      {"edit", [&] { d.items.Edit(); }, ibEditX},
      {"insert", [&] { d.items.Cancel(), d.items.Insert(); }, ibInsertX},
  };
  for (const bool classic : {true, false}) {
    ClassicLook look(classic);
    Show();
    d.items.MoveBy(2);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (classic ? " classic" : " styled"));
      c.act();
      const std::string shot = std::string("look_glyph_") + c.what + (classic ? "_classic.png" : "_styled.png");
      const QImage image = Grab(grid.viewport(), shot.c_str());
      const QRect indicator = grid.CellRect(0, grid.Row());
      // The state's bitmap, whole, without visual styles, and never another's; under visual
      // styles edit and insert take the navigator's glyphs.
      for (int i : {ibArrowX, ibEditX, ibInsertX}) {
        if (!classic && i == ibArrowX) continue;
        EXPECT_EQ(ContainsGlyph(image, indicator, glyphs.Image(i).toImage()), classic && i == c.image) << i;
      }
    }
    d.items.Cancel();
    d.items.Close();
    grid.hide();
  }
}

TEST_F(GridLook, TheIndicatorTitlesDropDownSignIsTheBitmapOnlyWithoutVisualStyles) {
  const QImage sign = GridBitmaps().SortMarkers->Image(sbDropDownX).toImage();
  for (const bool classic : {true, false}) {
    SCOPED_TRACE(classic ? "classic" : "styled");
    ClassicLook look(classic);
    Show();
    const QRect corner = grid.CellRect(0, 0);
    const QImage before = Grab(grid.viewport());
    grid.IndicatorTitle().SetShowDropDownSign(true);
    const QImage image = Grab(grid.viewport());
    EXPECT_GT(Changed(before, image, corner), 3);
    EXPECT_EQ(ContainsGlyph(image, corner, sign), classic);
    grid.IndicatorTitle().SetShowDropDownSign(false);
    d.items.Close();
    grid.hide();
  }
}

// The indicator title's drop-down sign stands on a hot tint while the mouse is over it, and
// loses it when the mouse moves to the rest of the title, or out of the grid; read on the
// screen, so a repaint the move missed shows.
TEST_F(GridLook, TheIndicatorTitlesDropDownSignIsHotUnderTheMouse) {
  for (const bool classic : {true, false}) {
    SCOPED_TRACE(classic ? "classic" : "styled");
    ClassicLook look(classic);
    Show();
    grid.IndicatorTitle().SetShowDropDownSign(true);
    // A wider indicator leaves room left of the sign.
    grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
    QWidget* view = grid.viewport();
    const QRect corner = grid.CellRect(0, 0);
    ASSERT_GT(corner.width(), 20);
    const QRect sign(corner.right() - 10, corner.top() + 2, 10, corner.height() - 4);
    const auto shot = [&](QPoint at) { return ScreenAfterPointerAt(view, at); };
    const QImage rest = shot(QPoint(corner.left() + 3, corner.center().y()));
    const QImage over = shot(QPoint(corner.right() - 3, corner.center().y()));
    if (const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS"); !folder.isEmpty() && !classic)
      over.save(QString::fromLocal8Bit(folder) + QStringLiteral("/indicator_sign_hot.png"));
    EXPECT_GT(Changed(rest, over, sign), 20);
    EXPECT_EQ(Changed(rest, shot(QPoint(corner.left() + 3, corner.center().y())), sign), 0);
    shot(QPoint(corner.right() - 3, corner.center().y()));
    const QImage away = shot(QPoint(grid.width() + 20, 10));
    const QImage cold = Grab(view);
    EXPECT_EQ(Changed(cold, away, sign), 0);
    grid.IndicatorTitle().SetShowDropDownSign(false);
    d.items.Close();
    grid.hide();
  }
}

TEST_F(GridLook, ClassicSortMarkersAreTheFramedBitmaps) {
  ClassicLook look(true);
  Show();
  grid.TitleParams().SetSortMarkerStyle(smstClassicX);
  name->Title().SetSortMarker(smDownX);
  QApplication::processEvents();
  const QImage image = Grab(grid.viewport());
  const QRect title = Cell(name, 0);
  // The framed marker's shadow pixels stand right of the caption.
  const QImage marker = GridBitmaps().SortMarkers->Image(sbDownFramedX).toImage();
  const QRgb shadow = marker.pixel(0, 0);
  int want = 0;
  for (int y = 0; y < marker.height(); ++y)
    for (int x = 0; x < marker.width(); ++x) want += marker.pixel(x, y) == shadow;
  int found = 0;
  const QRect area(title.right() - 24, title.top(), 24, title.height());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) found += (image.pixel(x, y) | 0xFF000000) == (shadow | 0xFF000000);
  EXPECT_GE(found, want);
}

// The drawn markers take their pens from the grid's dark line colour, each style with its own
// share of the dark shadow colour; a selected title's marker is in the selection text colour.
TEST_F(GridLook, SortMarkerPensFollowTheDarkLineColour) {
  ClassicLook look(true);
  Show();
  const TColor dark = TColor::Rgb(0, 0, 200);
  grid.GridLineParams().SetDarkColor(dark);
  name->Title().SetSortMarker(smUpX);
  const struct {
    TSortMarkerStyleX style;
    double share;
  } cases[] = {{smstFrameX, 50}, {smstSolidX, 128}, {smst3DFrameX, 85}};
  const QRect title = Cell(name, 0);
  const QRect area(title.right() - 24, title.top(), 24, title.height());
  const auto count = [&](const QImage& image, const QColor& pen) {
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) found += image.pixelColor(x, y) == pen;
    return found;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.style));
    grid.TitleParams().SetSortMarkerStyle(c.style);
    QApplication::processEvents();
    EXPECT_GE(count(Grab(grid.viewport()), grid.Resolve(MixColorsX(dark, cl3DDkShadow, c.share))), 3);
  }
  grid.TitleParams().SetSortMarkerStyle(smstFrameX);
  grid.Selection().Columns().Select(name, false);
  QApplication::processEvents();
  EXPECT_GE(count(Grab(grid.viewport()), grid.Resolve(clHighlightText)), 3);
}

// The markers' shapes, found by their pen colour beside the caption: the solid triangle has
// five rows from 10 pixels at its base to 2 at its tip; the frame fills its 7 x 8 box from its
// first row to its last, up and down.
TEST_F(GridLook, SortMarkersFillTheirBoxes) {
  ClassicLook look(true);
  Show();
  const TColor dark = TColor::Rgb(0, 0, 200);
  grid.GridLineParams().SetDarkColor(dark);
  const QRect title = Cell(name, 0);
  const QRect area(title.right() - 24, title.top(), 24, title.height());
  // The width of each row that holds the pen colour, top to bottom; the box's columns too.
  const auto rows = [&](const QImage& image, const QColor& pen, int& columns) {
    std::vector<int> widths;
    int left = area.right(), right = area.left();
    for (int y = area.top(); y <= area.bottom(); ++y) {
      int first = -1, last = -1;
      for (int x = area.left(); x <= area.right(); ++x)
        if (image.pixelColor(x, y) == pen) {
          if (first < 0) first = x;
          last = x;
        }
      if (first < 0) continue;
      widths.push_back(last - first + 1);
      left = std::min(left, first);
      right = std::max(right, last);
    }
    columns = right - left + 1;
    return widths;
  };
  const struct {
    TSortMarkerStyleX style;
    TSortMarkerX marker;
    double share;
    std::vector<int> widths;
    int columns;
  } cases[] = {
      {smstSolidX, smUpX, 128, {2, 4, 6, 8, 10}, 10},
      {smstSolidX, smDownX, 128, {10, 8, 6, 4, 2}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.marker));
    grid.TitleParams().SetSortMarkerStyle(c.style);
    name->Title().SetSortMarker(c.marker);
    QApplication::processEvents();
    int columns = 0;
    EXPECT_EQ(rows(Grab(grid.viewport()), grid.Resolve(MixColorsX(dark, cl3DDkShadow, c.share)), columns), c.widths);
    EXPECT_EQ(columns, c.columns);
  }
  grid.TitleParams().SetSortMarkerStyle(smstFrameX);
  for (const TSortMarkerX marker : {smUpX, smDownX}) {
    SCOPED_TRACE(int(marker));
    name->Title().SetSortMarker(marker);
    QApplication::processEvents();
    int columns = 0;
    const std::vector<int> widths = rows(Grab(grid.viewport()), grid.Resolve(MixColorsX(dark, cl3DDkShadow, 50)), columns);
    EXPECT_EQ(widths.size(), 8u);
    EXPECT_EQ(columns, 7);
    ASSERT_FALSE(widths.empty());
    // The base is the whole width, at the bottom going up and at the top going down.
    EXPECT_EQ(marker == smUpX ? widths.back() : widths.front(), 7);
  }
}

TEST_F(GridLook, TitleFilterButtonsAreFaintAtRestStrongerOverTheTitleAndSolidUnderTheMouse) {
  Show();
  grid.STFilter().SetLocation(stflInTitleFilterX);
  grid.STFilter().SetVisible(true);
  name->STFilter().SetVisible(true);
  QApplication::processEvents();
  const QRect title = Cell(name, 0);
  const QRect button = grid.TitleFilterButtonRect(title);
  ASSERT_FALSE(button.isEmpty());
  const QColor titleColour = grid.Resolve(name->Title().Color());
  const QRect probe = button.adjusted(2, 2, -2, -2);
  MoveMouse(grid.viewport(), Cell(name, 4).center());
  const double rest = DistanceFrom(Grab(grid.viewport()), probe, titleColour);
  MoveMouse(grid.viewport(), QPoint(title.left() + 5, title.center().y()));
  const double overTitle = DistanceFrom(Grab(grid.viewport()), probe, titleColour);
  MoveMouse(grid.viewport(), button.center());
  const double overButton = DistanceFrom(Grab(grid.viewport(), "look_title_filter_button.png"), probe, titleColour);
  EXPECT_GT(rest, 0.5);  // drawn, though faint
  EXPECT_GT(overTitle, rest * 1.5);
  EXPECT_GT(overButton, overTitle * 1.2);
  // The painted button is the one a click opens; the caption's end shows a mark once the
  // column is filtered.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
  EXPECT_TRUE(grid.STFilter().TitleFilterListOpen());
  grid.STFilter().CloseTitleFilterList(false);
  MoveMouse(grid.viewport(), Cell(name, 4).center());
  const QRect mark(button.left() - 8, title.top() + 1, 7, 4);
  const QImage unfiltered = Grab(grid.viewport());
  name->STFilter().SetExpressionText(QStringLiteral("='item 3'"));
  const QImage filtered = Grab(grid.viewport(), "look_title_filter_mark.png");
  EXPECT_GT(Changed(unfiltered, filtered, mark), 3);
  EXPECT_EQ(Changed(unfiltered, filtered, QRect(title.left(), title.top(), mark.left() - title.left(), 5)), 0);
}

TEST_F(GridLook, AFilterRowOnAFlatGridKeepsTheTextOffTheButtonWithALine) {
  Show();
  grid.SetFlat(true);
  grid.STFilter().SetVisible(true);
  name->STFilter().SetVisible(true);
  name->STFilter().SetExpressionText(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
  QApplication::processEvents();
  const QImage image = Grab(grid.viewport(), "look_filter_row_flat.png");
  const QRect cell = grid.CalcCellDrawRect(grid.IndicatorOffset() + name->Index(), grid.TitleOffset() - 1);
  const int arrow = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int separator = cell.right() - FlatButtonWidthX(arrow, true);
  const QRgb row = grid.STFilter().FilterRowColor().rgb();
  // The text runs up to the line, which stays in the row colour from top to bottom.
  EXPECT_GT(InkIn(image, QRect(cell.left(), cell.top(), separator - cell.left(), cell.height()), row), 20);
  EXPECT_EQ(InkIn(image, QRect(separator, cell.top(), 1, cell.height()), row), 0);
}

TEST_F(GridLook, TheNavigatorStripDrawsItsLinesInItsColourAndShadesOnAFlatGrid) {
  for (const bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "flat" : "raised");
    Show();
    grid.SetFlat(flat);
    grid.HorzScrollBar().ExtraPanel().SetVisible(true);
    QApplication::processEvents();
    TDBGridXNavigatorPanel* nav = HorzPanelControl(grid)->Navigator();
    ASSERT_NE(nav, nullptr);
    // The grid hands its dark line colour over; a colour set afterwards is used.
    EXPECT_EQ(nav->LineColor(), grid.GridLineParams().GetActualDarkColor());
    nav->SetLineColor(TColor::Rgb(255, 0, 0));
    const QImage image = Grab(nav, flat ? "look_navigator_flat.png" : nullptr);
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(image.pixel(image.width() / 2, 0) & 0xFFFFFF, red & 0xFFFFFF);                 // top edge
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() / 2) & 0xFFFFFF, red & 0xFFFFFF);  // right edge
    const QRect info = nav->RecordsInfoRect();
    ASSERT_FALSE(info.isEmpty());
    const int x = info.right() + 4;  // the separator after the records box
    EXPECT_EQ(image.pixel(x, image.height() / 2) & 0xFFFFFF, red & 0xFFFFFF);
    // Background at the left end of the records box, above and below its text.
    const QColor top = image.pixelColor(info.left() + 1, 2), bottom = image.pixelColor(info.left() + 1, image.height() - 2);
    if (flat) {
      EXPECT_NE(top.rgb(), bottom.rgb());
      EXPECT_LT(DistanceFrom(image, QRect(info.left() + 1, 1, 1, 1), grid.Resolve(grid.Color())),
                DistanceFrom(image, QRect(info.left() + 1, 1, 1, 1), grid.Resolve(grid.FixedColor())));
    } else {
      EXPECT_EQ(top.rgb(), bottom.rgb());
    }
    grid.HorzScrollBar().ExtraPanel().SetVisible(false);
    grid.hide();
  }
}

}  // namespace
}  // namespace velmora::grid
