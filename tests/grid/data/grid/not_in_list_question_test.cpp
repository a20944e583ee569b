// A "not in the list" handler as programs write it: it asks the user in a modal question whether
// to add the typed text to the list, adds it and asks for the text to be looked up again; or it
// refuses the text with an error. The question's own event loop takes the focus out of the grid
// meanwhile.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_inplace_edit.h"

#include "grid/base/tools/error_reporter.h"

#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace velmora::grid {
namespace {

// Answers the next modal question with Enter, as the user would.
void AnswerTheQuestionWithEnter() {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer] {
    QWidget* question = QApplication::activeModalWidget();
    if (!question || !question->isVisible()) return;
    // The user presses Enter once the question has the keyboard: on a desktop its window may be
    // activated a little after it shows, and until then keys still go to the grid's editor.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != question && !question->isAncestorOf(focus))) return;
    timer->stop();
    timer->deleteLater();
    QTest::keyClick(focus, Qt::Key_Return);
  });
  timer->start(10);
}

struct ListKind {
  const char* name;
  const char* field;
  // Sets the column's list up.
  std::function<void(TColumnX*, SqliteQueryDataSet&)> prepare;
  // Adds the text to the list, as the handler does once the user agrees.
  std::function<void(TColumnX*, GridDb&, SqliteQueryDataSet&, const QString&)> add;
  // What the first record's field holds once the text went in.
  const char* stored;
};

const ListKind kKinds[] = {
    {"pick list", "Name", [](TColumnX* c, SqliteQueryDataSet&) { c->PickList() = QStringList{"item 1", "other"}; },
     [](TColumnX* c, GridDb&, SqliteQueryDataSet&, const QString& text) { c->PickList() << text; }, "Medium"},
    {"key pick list", "Qty",
     [](TColumnX* c, SqliteQueryDataSet&) {
       c->PickList() = QStringList{"Small", "Large"};
       c->KeyList() = QStringList{"1", "2"};
     },
     [](TColumnX* c, GridDb&, SqliteQueryDataSet&, const QString& text) {
       c->PickList() << text;
       c->KeyList() << QStringLiteral("7");
     },
     "7"},
    {"lookup", "Qty", [](TColumnX* c, SqliteQueryDataSet& kinds) { ShowTitlesOf(c, "Qty", kinds); },
     [](TColumnX*, GridDb& d, SqliteQueryDataSet& kinds, const QString& text) {
       d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (7, ?)"), {Variant(text)});
       kinds.Requery();
     },
     "7"},
};

struct Bench {
  explicit Bench(const ListKind& kind) : d(3), kinds(d.db.Main()) {
    d.db.Exec(QStringLiteral("CREATE TABLE kinds (Code INTEGER, Title VARCHAR(20))"));
    d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1, 'Small'), (2, 'Large')"));
    kinds.SetSql(QStringLiteral("SELECT Code, Title FROM kinds ORDER BY Code"));
    kinds.Open();
    d.items.Open();
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.resize(500, 240);
    grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgAlwaysShowSelection | dgTabs);
    column = grid->DBColumns().AddColumn();
    column->SetFieldName(QString::fromLatin1(kind.field));
    column->SetWidth(200);
    grid->DBColumns().AddColumn()->SetFieldName(QStringLiteral("ID"));
    kind.prepare(column, kinds);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setShortcutContext(Qt::WindowShortcut);
    window.addAction(save);
    QObject::connect(save, &QAction::triggered, [this] { GuardedCall([this] { d.items.Post(); }); });
    grid->SetDataSource(&d.source);
  }
  ~Bench() {
    SetErrorReporter(previous);
    if (d.items.State() != dsBrowse) d.items.Cancel();
    grid->SetDataSource(nullptr);
  }
  // Types the text over the first record's cell.
  QWidget* Type(const QString& text) {
    if (!ShowActive(&window)) return nullptr;
    grid->setFocus();
    QApplication::processEvents();
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
    QWidget* body = QApplication::focusWidget();
    if (!body) return nullptr;
    QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(body, text);
    return body;
  }
  QString Stored(const char* field) {
    return SqliteTestDb::Text(d.db.Other(),
                              QStringLiteral("SELECT ifnull(%1, '') FROM items WHERE ID = 1").arg(QLatin1String(field)));
  }

  GridDb d;
  SqliteQueryDataSet kinds;
  QWidget window;
  TDBGridX* grid = new TDBGridX;
  TColumnX* column = nullptr;
  QAction* save = new QAction(&window);
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([this](const QString& message) { errors << message; });
};

// The user agrees to add the text: it goes into the list, and the record takes it, whether Enter,
// Down or the window's save shortcut wrote the cell.
TEST(NotInListQuestion, AnAgreedTextIsAddedAndWritten) {
  enum class Way { Enter, Down, Save };
  const std::pair<Way, const char*> ways[] = {{Way::Enter, "Enter"}, {Way::Down, "Down"}, {Way::Save, "Ctrl+S"}};
  for (const auto& [way, wayName] : ways) {
  for (const ListKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    SCOPED_TRACE(wayName);
    Bench b(kind);
    int asked = 0;
    b.column->OnNotInList = [&](TAxisBarX*, const QString& text, bool& recheck) {
      ++asked;
      AnswerTheQuestionWithEnter();
      if (QMessageBox::question(&b.window, QStringLiteral("List"), QStringLiteral("Add \"%1\"?").arg(text)) !=
          QMessageBox::Yes)
        return;
      kind.add(b.column, b.d, b.kinds, text);
      recheck = true;
    };
    QWidget* body = b.Type(QStringLiteral("Medium"));
    ASSERT_TRUE(body);
    const Qt::Key key = way == Way::Enter ? Qt::Key_Return : way == Way::Down ? Qt::Key_Down : Qt::Key_S;
    const Qt::KeyboardModifiers modifiers = way == Way::Save ? Qt::ControlModifier : Qt::NoModifier;
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(b.errors.isEmpty()) << b.errors.join(u'\n').toStdString();
    if (b.d.items.State() != dsBrowse) b.d.items.Post();
    EXPECT_EQ(b.Stored(kind.field), QString::fromLatin1(kind.stored));
  }
  }
}

// The handler refuses the text with an error, or the record refuses its post: the user is told,
// the move or post stops, and the record stays in edit on the row typed in.
TEST(NotInListQuestion, ARefusalIsToldAndKeepsTheRecord) {
  struct Refusal {
    const char* name;
    bool byHandler;
  };
  const Refusal refusals[] = {{"the handler raises", true}, {"the post is refused", false}};
  enum class Way { Enter, Down, Save };
  const std::pair<Way, const char*> ways[] = {{Way::Enter, "Enter"}, {Way::Down, "Down"}, {Way::Save, "Ctrl+S"}};
  for (const Refusal& refusal : refusals) {
  for (const auto& [way, wayName] : ways) {
    SCOPED_TRACE(refusal.name);
    SCOPED_TRACE(wayName);
    Bench b(kKinds[0]);
    b.column->OnNotInList = [&](TAxisBarX*, const QString& text, bool&) {
      if (refusal.byHandler) throw DataSetError(QStringLiteral("\"%1\" is no kind").arg(text));
    };
    const auto refuse = b.d.items.BeforePost.Subscribe([&](DataSet&) {
      if (!refusal.byHandler) throw DataSetError(QStringLiteral("locked"));
    });
    QWidget* body = b.Type(QStringLiteral("Medium"));
    ASSERT_TRUE(body);
    const Qt::Key key = way == Way::Enter ? Qt::Key_Return : way == Way::Down ? Qt::Key_Down : Qt::Key_S;
    const Qt::KeyboardModifiers modifiers = way == Way::Save ? Qt::ControlModifier : Qt::NoModifier;
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QApplication::processEvents();
    // Enter writes the cell and posts nothing.
    const bool posts = refusal.byHandler || way != Way::Enter;
    EXPECT_EQ(b.errors, posts ? QStringList{refusal.byHandler ? QStringLiteral("\"Medium\" is no kind")
                                                              : QStringLiteral("locked")}
                              : QStringList{});
    EXPECT_EQ(b.d.items.State(), dsEdit);
    EXPECT_EQ(b.d.F("ID")->AsInteger(), 1);
    EXPECT_EQ(b.Stored("Name"), QStringLiteral("item 1"));
    // Nothing the user typed is lost: it stands in the cell or in the record.
    const bool inRecord = b.d.F("Name")->AsString() == QStringLiteral("Medium");
    const bool inEditor = b.grid->InplaceEditor() && b.grid->InplaceEditor()->isVisible() &&
                          b.grid->InplaceEditor()->Text() == QStringLiteral("Medium");
    EXPECT_TRUE(inRecord || inEditor);
  }
  }
}

}  // namespace
}  // namespace velmora::grid
