// The custom filter dialog reached from the filter row's list and worked from the keyboard: a
// condition on either line filters the grid, the And/Or mnemonics typed straight before Enter
// count, and Escape or Cancel leave the filter as it was.
#include "tests/grid/data/tools/filter_row_fixture.h"

#include "grid/data/tools/simple_filter_dialog.h"

#include "grid/data/grid/db_grid_center.h"

#include "grid/base/tools/popup_listbox.h"
#include "tests/support/event_wait.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace velmora::grid {
namespace {

class CustomFilterDialog : public FilterRowGrid {
 protected:
  using Act = std::function<void(TDBGridXSimpleFilterDialog&)>;

  // Every filter emptied (the editor's text too), Name's set to text and applied.
  void Start(const QString& text) {
    grid.STFilter().ClearFilter();
    Col("Name")->STFilter().SetExpressionText(text);
    grid.STFilter().ApplyFilterNow();
  }

  // Opens Name's filter editor, drops its list down and takes "(Custom...)" with Enter; act
  // works the dialog once it is the active window. A dialog still open afterwards is cancelled.
  void ChooseCustom(const Act& act) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell("Name").center());
    TDBComboBoxX* edit = grid.STFilter().FilterEdit();
    ASSERT_TRUE(edit && edit->isVisible());
    QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->ListDropped());
    const TFilterListItemsX& items = grid.STFilter().EditItems();
    int custom = -1;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].kind == fliCustomX) custom = int(i);
    ASSERT_GE(custom, 0);
    edit->PopupListbox()->SetItemIndex(custom);
    TDBGridXSimpleFilterDialog& dialog = TDBGridXSimpleFilterDialog::Instance();
    bool shown = false;
    QTimer::singleShot(0, [&] {
      shown = QTest::qWaitFor([&] { return dialog.isActiveWindow(); });
      if (shown) act(dialog);
      if (dialog.isVisible()) dialog.reject();
    });
    QTest::keyClick(EditBody(), Qt::Key_Return);
    EXPECT_TRUE(shown) << "the dialog never became the active window";
  }
  // The operator is picked from the box by its caption, the value typed into its box.
  static void Fill(TDBGridXSimpleFilterDialog& dialog, int row, const char* caption, const char* value) {
    QComboBox* box = dialog.OperatorBox(row);
    box->setCurrentIndex(box->findText(QString::fromLatin1(caption)));
    dialog.ValueBox(row)->setFocus();
    dialog.ValueBox(row)->SetText(QString());
    QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(value));
  }
};

// Whichever line holds the only condition, OK filters by it: a first line left empty is no
// conjunction with nothing before it.
TEST_F(CustomFilterDialog, AConditionOnEitherLineAloneIsTheFilter) {
  struct Case {
    const char* name;
    const char* firstCaption;
    const char* firstValue;
    const char* secondCaption;
    const char* secondValue;
    bool useOr;
    const char* text;
    int records;
  };
  const Case cases[] = {
      {"first line only", "equals", "item 2", "", "", false, "=item 2", 1},
      {"second line only", "", "", "equals", "item 2", false, "=item 2", 1},
      {"second line only, or", "", "", "contains", "item 1", true, "~%item 1%", 11},
      {"first line without a value", "equals", "", "begins with", "item 2", false, "~item 2%", 2},
      {"second line is blank", "", "", "is blank", "", true, "=Null", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    Start(QString());
    ASSERT_NO_FATAL_FAILURE(ChooseCustom([&](TDBGridXSimpleFilterDialog& dialog) {
      Fill(dialog, 0, c.firstCaption, c.firstValue);
      Fill(dialog, 1, c.secondCaption, c.secondValue);
      (c.useOr ? dialog.OrButton() : dialog.AndButton())->setChecked(true);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      EXPECT_FALSE(dialog.isVisible()) << dialog.ErrorLabel()->text().toStdString();
    }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(Col("Name")->STFilter().ExpressionText().toStdString(), c.text);
    // The local filter applies at once: the grid shows the records the condition leaves.
    EXPECT_EQ(d.items.RecordCount(), c.records);
  }
}

// Alt+O and Alt+A choose the conjunction as a click does, also when Enter follows before the
// button has shown its press.
TEST_F(CustomFilterDialog, TheConjunctionMnemonicCountsForAnEnterTypedStraightAfter) {
  struct Case {
    const char* name;
    const char* before;
    Qt::Key mnemonic;
    const char* after;
  };
  const Case cases[] = {
      {"Alt+O", "=item 2 AND =item 3", Qt::Key_O, "=item 2 OR =item 3"},
      {"Alt+A", "=item 2 OR =item 3", Qt::Key_A, "=item 2 AND =item 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(QString::fromLatin1(c.before));
    ASSERT_NO_FATAL_FAILURE(ChooseCustom([&](TDBGridXSimpleFilterDialog& dialog) {
      dialog.ValueBox(1)->setFocus();
      QTest::keyClick(QApplication::focusWidget(), c.mnemonic, Qt::AltModifier);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      EXPECT_FALSE(dialog.isVisible()) << dialog.ErrorLabel()->text().toStdString();
    }));
    EXPECT_EQ(Col("Name")->STFilter().ExpressionText().toStdString(), c.after);
  }
}

// The conjunction's mnemonic typed while a value's list is open reaches the dialog: the list
// closes without taking its highlighted value and the mnemonic's button is chosen.
TEST_F(CustomFilterDialog, TheConjunctionMnemonicReachesTheDialogWhileAValueListIsOpen) {
  SqliteQueryDataSet names(d.db.Main());
  names.SetSql(QStringLiteral("SELECT Name FROM items WHERE ID <= 3 ORDER BY ID"));
  names.Open();
  DataSource nameSource(&names);
  Col("Name")->STFilter().SetListSource(&nameSource);
  Start(QStringLiteral("=item 2 AND =item 3"));
  ASSERT_NO_FATAL_FAILURE(ChooseCustom([&](TDBGridXSimpleFilterDialog& dialog) {
    TDBComboBoxX* value = dialog.ValueBox(1);
    value->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return value->Body()->hasFocus(); }));
    ASSERT_GT(value->Items().size(), 1);
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(value->ListDropped());
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Down);
    QTest::keyClick(dialog.windowHandle(), Qt::Key_O, Qt::AltModifier);
    EXPECT_FALSE(value->ListDropped());
    EXPECT_FALSE(value->PopupListbox()->isVisible());
    EXPECT_EQ(value->Text(), QStringLiteral("item 3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible()) << dialog.ErrorLabel()->text().toStdString();
  }));
  EXPECT_EQ(Col("Name")->STFilter().ExpressionText().toStdString(), "=item 2 OR =item 3");
}

// A mnemonic followed at once by another way to the other button (its mnemonic, an arrow key or
// a click) leaves that other button checked: nothing of the first press lands later.
TEST_F(CustomFilterDialog, TheConjunctionLastChosenStaysChosen) {
  enum Then { AltA, ArrowKey, Click, AltOAgain };
  struct Case {
    const char* name;
    Then then;
    bool orChecked;
    const char* after;
  };
  const Case cases[] = {
      {"Alt+O, Alt+A", AltA, false, "=item 2 AND =item 3"},
      {"Alt+O, Left", ArrowKey, false, "=item 2 AND =item 3"},
      {"Alt+O, a click on And", Click, false, "=item 2 AND =item 3"},
      {"Alt+O twice", AltOAgain, true, "=item 2 OR =item 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(QStringLiteral("=item 2 AND =item 3"));
    ASSERT_NO_FATAL_FAILURE(ChooseCustom([&](TDBGridXSimpleFilterDialog& dialog) {
      dialog.AndButton()->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
      ASSERT_TRUE(dialog.OrButton()->isChecked());
      switch (c.then) {
        case AltA: QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier); break;
        case ArrowKey: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left); break;
        case Click: QTest::mouseClick(dialog.AndButton(), Qt::LeftButton); break;
        case AltOAgain: QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier); break;
      }
      ASSERT_EQ(dialog.OrButton()->isChecked(), c.orChecked);
      // A press shown as an animated click would land well within this time and turn the choice.
      ASSERT_TRUE(ServeTimersDue(std::chrono::milliseconds(400)));
      EXPECT_EQ(dialog.OrButton()->isChecked(), c.orChecked);
      EXPECT_NE(dialog.AndButton()->isChecked(), c.orChecked);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      EXPECT_FALSE(dialog.isVisible()) << dialog.ErrorLabel()->text().toStdString();
    }));
    EXPECT_EQ(Col("Name")->STFilter().ExpressionText().toStdString(), c.after);
  }
}

// The dialog opened on a filter shows it as it filters and OK keeps it: a bare list under an
// excluding default is "not in list", and a value ending in a full-width space keeps the space.
TEST_F(CustomFilterDialog, TheDialogReadsBackWhatTheFilterRowTyped) {
  d.db.Exec(QStringLiteral("UPDATE items SET Name = ? WHERE ID = 3"), {Variant(QStringLiteral("item 3\u3000"))});
  d.items.Close();
  d.items.Open();
  TDBGridXCenter center;
  grid.SetCenter(&center);
  const struct {
    int defaultOperator;
    const char* text;
    const char* caption;
    const char* value;
    TSTFilterOperatorX op;
    int records;
  } cases[] = {
      {fdoNotContainsX, "item 4,item 5", "not in list", "item 4,item 5", fopNotInX, 18},
      {fopNotEqualX, "'item 4','item 5'", "not in list", "item 4,item 5", fopNotInX, 18},
      {fdoContainsX, "item 4,item 5", "in list", "item 4,item 5", fopInX, 2},
      {0, "=item 3\u3000", "equals", "item 3\u3000", fopEqualX, 1},
      {fdoContainsX, "item 3\u3000", "contains", "item 3\u3000", fopLikeX, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    errors.clear();
    center.STFilterDefaultOperators.String = c.defaultOperator;
    Start(QString::fromUtf8(c.text));
    ASSERT_EQ(d.items.RecordCount(), c.records);
    ASSERT_NO_FATAL_FAILURE(ChooseCustom([&](TDBGridXSimpleFilterDialog& dialog) {
      EXPECT_EQ(dialog.OperatorBox(0)->currentText().toStdString(), c.caption);
      EXPECT_EQ(dialog.ValueBox(0)->Text().toStdString(), c.value);
      dialog.ValueBox(0)->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      EXPECT_FALSE(dialog.isVisible()) << dialog.ErrorLabel()->text().toStdString();
    }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(Col("Name")->STFilter().Expression().FirstOperator, c.op);
    EXPECT_EQ(d.items.RecordCount(), c.records) << Col("Name")->STFilter().ExpressionText().toStdString();
  }
  grid.SetCenter(nullptr);
}

// Typing a condition and leaving by Escape (the first one takes the typing back, the second
// closes) or by Cancel keeps the column's filter and the records shown.
TEST_F(CustomFilterDialog, EscapeAndCancelLeaveTheFilterAsItWas) {
  Start(QStringLiteral("~item 1%"));
  ASSERT_EQ(d.items.RecordCount(), 11);
  for (const bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "Escape" : "Cancel");
    bool closed = false;
    ASSERT_NO_FATAL_FAILURE(ChooseCustom([&](TDBGridXSimpleFilterDialog& dialog) {
      Fill(dialog, 0, "equals", "item 2");
      Fill(dialog, 1, "is blank", "");
      dialog.OrButton()->setChecked(true);
      if (byEscape) {
        dialog.ValueBox(0)->setFocus();
        for (int i = 0; i < 2 && dialog.isVisible(); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      } else {
        QPushButton* cancel = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
          if (button->text() == QLatin1String("Cancel")) cancel = button;
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
      }
      closed = !dialog.isVisible();
    }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(Col("Name")->STFilter().ExpressionText().toStdString(), "~item 1%");
    EXPECT_EQ(d.items.RecordCount(), 11);
  }
  // Opened again, the dialog starts on the first operator, not on the Cancel button that closed
  // it, so Enter there is OK.
  ASSERT_NO_FATAL_FAILURE(ChooseCustom([&](TDBGridXSimpleFilterDialog& dialog) {
    EXPECT_EQ(QApplication::focusWidget(), dialog.OperatorBox(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
  }));
  EXPECT_EQ(Col("Name")->STFilter().ExpressionText().toStdString(), "~item 1%");
}

// A filter the dataset refuses after OK reaches the user as a report; the column keeps the
// dialog's text, the editor shows it and the records stay as they were.
TEST_F(CustomFilterDialog, ARefusedApplyAfterOkIsReportedAndTheTextStays) {
  Start(QString());
  grid.STFilter().OnApplyFilter = [](TCustomDBGridX*) { throw GridLibraryError(QStringLiteral("refused")); };
  errors.clear();
  ASSERT_NO_FATAL_FAILURE(ChooseCustom([&](TDBGridXSimpleFilterDialog& dialog) {
    Fill(dialog, 0, "equals", "item 2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }));
  EXPECT_EQ(errors, QStringList{QStringLiteral("refused")});
  EXPECT_EQ(Col("Name")->STFilter().ExpressionText().toStdString(), "=item 2");
  EXPECT_EQ(grid.STFilter().FilterEdit()->Text().toStdString(), "=item 2");
  EXPECT_EQ(d.items.RecordCount(), 20);
  // Without the refusal the same text filters.
  grid.STFilter().OnApplyFilter = nullptr;
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(d.items.RecordCount(), 1);
}

}  // namespace
}  // namespace velmora::grid
