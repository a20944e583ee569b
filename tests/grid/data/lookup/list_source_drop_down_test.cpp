// A cell whose drop-down lists another dataset's values (a list source) with the auto filter:
// typing filters the open list, and closing it, by Esc or by Enter, lifts the filter again.
#include "tests/grid/base/axis/paint_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid.h"
#include "grid/data/lookup/popup_data_grid.h"

#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/axis/grid_line_params.h"
#include "grid/base/tools/error_reporter.h"

#include "data/field.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace velmora::grid {
namespace {

class ListSourceCell : public EditingAxisGrid {
 public:
  ListSourceCell()
      : EditingAxisGrid(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600, [](AxisDb& d) {
          RegisterLookupGridsX();
          d.cats.Open();
        }) {
    column = Column("Name");
    column->DropDownBox().SetListSource(&d.catSource);
    column->DropDownBox().ListFieldNames = QStringLiteral("Title");
    column->DropDownBox().ListSourceAutoFilter = true;
    column->DropDownBox().ListSourceAutoFilterType = lsftContainsX;
    EXPECT_TRUE(ShowActive(&grid));
  }
  // The editor on the cell, its list opened with Alt+Down.
  TDBAxisGridInplaceEdit* Open() {
    TDBAxisGridInplaceEdit* editor = Edit(column);
    if (!editor) return nullptr;
    Key(Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    return editor;
  }

  TAxisBarX* column = nullptr;
};

TEST(ListSourceDropDown, TypingFiltersTheOpenListAndClosingLiftsTheFilter) {
  ListSourceCell c;
  TDBAxisGridInplaceEdit* editor = c.Open();
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->EditStyle(), esListSourceX);
  auto* list = dynamic_cast<TPopupDataGridX*>(editor->ActiveList());
  ASSERT_TRUE(list && editor->ListVisible());
  editor->SelectAll();
  QTest::keyClicks(editor->Body(), QStringLiteral("u"));
  EXPECT_TRUE(c.d.cats.Filtered());
  EXPECT_FALSE(c.d.cats.Filter().isEmpty());
  EXPECT_EQ(c.d.cats.RecordCount(), 1);  // Cups
  c.Key(Qt::Key_Escape);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_TRUE(c.d.cats.Filter().isEmpty());
  EXPECT_EQ(c.d.cats.RecordCount(), 3);
  // Again, and Enter takes the record typed.
  editor = c.Open();
  ASSERT_TRUE(editor && editor->ListVisible());
  editor->SelectAll();
  QTest::keyClicks(editor->Body(), QStringLiteral("Te"));
  EXPECT_EQ(c.d.cats.RecordCount(), 1);
  c.Key(Qt::Key_Return);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_TRUE(c.d.cats.Filter().isEmpty());
  EXPECT_EQ(c.d.cats.RecordCount(), 3);
  EXPECT_EQ(c.d.items.FieldByName(QStringLiteral("Name"))->Text(), QStringLiteral("Tea"));
}

// The list is as high as its records when they are fewer than the drop-down rows, and one
// row high when it has none.
TEST(ListSourceDropDown, ShortAndEmptyListsDropDownAsHighAsTheirRecords) {
  ListSourceCell c;
  c.column->DropDownRows = 7;
  const struct {
    const char* where;
    int rows;
  } cases[] = {{"", 3}, {"WHERE ID = 1", 1}, {"WHERE ID < 0", 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.where);
    c.d.cats.Close();
    c.d.cats.SetSql(QStringLiteral("SELECT ID, Code, Sub, Title FROM cats %1 ORDER BY ID").arg(QLatin1String(k.where)));
    c.d.cats.Open();
    TDBAxisGridInplaceEdit* editor = c.Open();
    ASSERT_TRUE(editor);
    auto* list = dynamic_cast<TPopupDataGridX*>(editor->ActiveList());
    ASSERT_TRUE(list && editor->ListVisible());
    EXPECT_EQ(list->RowCount(), k.rows);
    c.Key(Qt::Key_Escape);
    EXPECT_FALSE(editor->ListVisible());
  }
}


// Opened by its button or Alt+Down, in both directions; closed by Esc (cell kept), Enter (the
// chosen record taken), a press outside and another window taking the focus; chosen by the keys
// or a click on a row. The open list stands under its cell, on the cell's side, on the screen.
TEST(ListSourceDropDown, OpensClosesAndChoosesEveryWayInBothDirections) {
  struct Way {
    const char* what;
    bool byButton;
    std::function<void(ListSourceCell&, TPopupDataGridX*)> close;
    const char* text;  // the cell's text after
  };
  const std::vector<Way> ways = {
      {"Esc after Down", false, [](ListSourceCell& c, TPopupDataGridX*) { c.Key(Qt::Key_Down); c.Key(Qt::Key_Escape); },
       nullptr},
      {"Down and Enter", true, [](ListSourceCell& c, TPopupDataGridX*) { c.Key(Qt::Key_Down); c.Key(Qt::Key_Return); },
       "first"},  // the cell's own name is no list record: Down chooses the first
      {"a click on a row", false,
       [](ListSourceCell&, TPopupDataGridX* list) {
         const QPoint row(20, list->TitleHeight() + 2 * list->RowPitch() + list->RowPitch() / 2);
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
       },
       "third"},
      {"a press outside", true,
       [](ListSourceCell& c, TPopupDataGridX*) {
         const QPoint at(c.grid.viewport()->width() - 5, c.grid.viewport()->height() - 5);
         QTest::mousePress(c.grid.viewport(), Qt::LeftButton, {}, at);
         QTest::mouseRelease(c.grid.viewport(), Qt::LeftButton, {}, at);
       },
       nullptr},
      {"another window focused", false,
       [](ListSourceCell& c, TPopupDataGridX*) {
         QWidget other;
         other.resize(100, 60);
         other.move(c.grid.frameGeometry().topRight() + QPoint(40, 0));
         EXPECT_TRUE(ShowActive(&other));
       },
       nullptr},
  };
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(way.what) + (direction == Qt::RightToLeft ? ", right to left" : ""));
      ListSourceCell c;
      c.column->DropDownBox().ListSourceAutoFilter = false;
      c.grid.setLayoutDirection(direction);
      TDBAxisGridInplaceEdit* editor = c.Edit(c.column);
      ASSERT_TRUE(editor);
      const QString before = editor->Text();
      if (way.byButton) {
        QWidget* buttons = editor->ButtonsPanel();
        ASSERT_TRUE(buttons && buttons->isVisible());
        QWidget* button = buttons->childAt(buttons->rect().center());
        if (!button) button = buttons;
        const QPoint at = button->mapFrom(buttons, buttons->rect().center());
        QTest::mousePress(button, Qt::LeftButton, {}, at);
        QTest::mouseRelease(button, Qt::LeftButton, {}, at);
      } else {
        c.Key(Qt::Key_Down, Qt::AltModifier);
      }
      QApplication::processEvents();
      auto* list = dynamic_cast<TPopupDataGridX*>(editor->ActiveList());
      ASSERT_TRUE(list && list->isVisible() && editor->ListVisible());
      // Under the cell, on the cell's side, on the screen.
      const QRect cell(editor->mapToGlobal(QPoint(0, 0)), editor->size());
      const QRect box = list->frameGeometry();
      EXPECT_TRUE(list->screen()->availableGeometry().contains(box));
      EXPECT_EQ(box.top(), cell.bottom() + 1);
      if (direction == Qt::RightToLeft) EXPECT_EQ(box.right(), cell.right());
      else EXPECT_EQ(box.left(), cell.left());
      way.close(c, list);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 1000));
      EXPECT_FALSE(editor->ListVisible());
      const QStringList titles{QStringLiteral("Kitchen"), QStringLiteral("Tea"), QStringLiteral("Cups")};
      if (way.text) {
        const int index = QString::fromUtf8(way.text) == QLatin1String("first") ? 0 : 2;
        EXPECT_EQ(c.d.items.FieldByName(QStringLiteral("Name"))->Text(), titles[index]);
      } else {
        EXPECT_EQ(editor->Text(), before);
      }
    }
  }
}

// A cell low and right on the screen: the list opens above it, or shrinks, and stays whole on
// the screen in both directions.
TEST(ListSourceDropDown, NearTheScreensEdgesTheListStaysOnTheScreen) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    ListSourceCell c;
    c.column->DropDownBox().ListSourceAutoFilter = false;
    c.grid.setLayoutDirection(direction);
    const QRect area = c.grid.screen()->availableGeometry();
    const QPoint corner = direction == Qt::RightToLeft ? QPoint(area.left(), area.bottom() - c.grid.frameGeometry().height())
                                                       : area.bottomRight() - QPoint(c.grid.frameGeometry().width(),
                                                                                     c.grid.frameGeometry().height());
    c.grid.move(corner);
    QApplication::processEvents();
    TDBAxisGridInplaceEdit* editor = c.Edit(c.column);
    ASSERT_TRUE(editor);
    c.Key(Qt::Key_Down, Qt::AltModifier);
    auto* list = dynamic_cast<TPopupDataGridX*>(editor->ActiveList());
    ASSERT_TRUE(list && list->isVisible());
    const QRect box = list->frameGeometry();
    EXPECT_TRUE(area.contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    const QRect cell(editor->mapToGlobal(QPoint(0, 0)), editor->size());
    EXPECT_FALSE(box.intersects(cell));
    c.Key(Qt::Key_Escape);
  }
}

// A data grid whose Name cell lists the categories' titles with the auto filter, in a window
// with a Save button; the grid is freed by the column's text filter handler once `freeOn`
// names the text it is asked to filter by.
struct FreeableListSourceGrid {
  FreeableListSourceGrid() {
    d.cats.Open();
    d.items.Open();
    auto* layout = new QVBoxLayout(&window);
    grid = new TDBGridX;
    layout->addWidget(grid);
    save = new QPushButton(QStringLiteral("&Save"), &window);
    layout->addWidget(save);
    QObject::connect(save, &QPushButton::clicked, [this] { ++saves; });
    window.resize(500, 260);
    grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgAlwaysShowSelection);
    TColumnX* column = grid->DBColumns().AddColumn();
    column->SetFieldName(QStringLiteral("Name"));
    column->SetWidth(200);
    column->DropDownBox().SetListSource(&d.catSource);
    column->DropDownBox().ListFieldNames = QStringLiteral("Title");
    column->DropDownBox().ListSourceAutoFilter = true;
    column->OnDropDownBoxApplyTextFilter = [this](TCustomDBGridX*, TColumnX*, const QString&, TLSAutoFilterTypeX,
                                                  const QString& text, DataSet*) {
      if (!freeOn || text != *freeOn) return;
      asked << text;
      delete grid.data();
    };
    grid->SetDataSource(&d.source);
  }
  ~FreeableListSourceGrid() {
    if (d.items.State() != dsBrowse) d.items.Cancel();
    delete grid.data();
  }
  // The editor's body with the cell's list open.
  QWidget* Open() {
    EXPECT_TRUE(ShowActive(&window));
    grid->setFocus();
    QApplication::processEvents();
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* body = QApplication::focusWidget();
    if (!body) return nullptr;
    QTest::keyClick(body, Qt::Key_Down, Qt::AltModifier);
    auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(grid->InplaceEditor());
    EXPECT_TRUE(editor && editor->EditStyle() == esListSourceX && editor->ListVisible());
    return body;
  }
  // A key pressed in the body, let go over the window when the press freed the grid.
  void Key(const QPointer<QWidget>& body, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyPress(body, key, modifiers);
    if (body) QTest::keyRelease(body, key, modifiers);
    else QTest::keyRelease(&window, key, modifiers);
  }

  AxisDb d;
  QWidget window;
  QPointer<TDBGridX> grid;
  QPushButton* save = nullptr;
  int saves = 0;
  std::optional<QString> freeOn;
  QStringList asked;
};

// The window's mnemonic typed while the list is open closes the list untaken; the filter lifted
// with it goes through the handler, which frees the grid. The close ends there touching nothing
// of the freed grid or editor, and the mnemonic still clicks its button. Run under
// AddressSanitizer too.
TEST(ListSourceDropDown, AMnemonicWhoseFilterHandlerFreesTheGridStillReachesItsButton) {
  FreeableListSourceGrid g;
  const QPointer<QWidget> body = g.Open();
  ASSERT_TRUE(body);
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  g.freeOn = QString();
  g.Key(body, Qt::Key_S, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return g.saves == 1; }, 2000));
  SetErrorReporter(previous);
  EXPECT_EQ(g.asked, QStringList{QString()});
  EXPECT_FALSE(g.grid);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Typing in the open list filters it: the filter of the text before is lifted, then the new
// text's is set; Backspace sets one too. A handler that frees the grid at any of
// these ends the key there, touching nothing of the freed editor. Run under AddressSanitizer too.
TEST(ListSourceDropDown, TypingWhoseFilterHandlerFreesTheGridEndsTheKey) {
  const struct {
    const char* what;
    const char* typed;  // typed before the key
    Qt::Key key;
    const char* freeOn;
  } cases[] = {{"the lifted filter", "", Qt::Key_T, ""},
               {"the new text's filter", "", Qt::Key_T, "T"},
               {"Backspace's filter", "Te", Qt::Key_Backspace, "Te"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreeableListSourceGrid g;
    const QPointer<QWidget> body = g.Open();
    ASSERT_TRUE(body);
    QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(body, Qt::Key_Delete);
    QTest::keyClicks(body, QString::fromLatin1(c.typed));
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    g.freeOn = QString::fromLatin1(c.freeOn);
    g.Key(body, c.key, c.key == Qt::Key_T ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::processEvents();
    SetErrorReporter(previous);
    EXPECT_EQ(g.asked, QStringList{QString::fromLatin1(c.freeOn)});
    EXPECT_FALSE(g.grid);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  }
}

}  // namespace
}  // namespace velmora::grid
