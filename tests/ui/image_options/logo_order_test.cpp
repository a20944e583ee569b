// The main image order dialog worked by a user: the six position drop-downs that never offer a
// number twice, "随机" and "清空", the enabling by mode, and the save with its fallbacks.
#include "tests/ui/image_options/image_dialog_fixture.h"

#include "engine/steps/item_text.h"
#include "ui/image_options/exclusive_combos.h"
#include "ui/image_options/logo_order_option_form.h"

#include <QLabel>
#include <QRadioButton>
#include <QRandomGenerator>

namespace velmora::ui {
namespace {

// Each test gets its own dialog_, built with the fixture.
class LogoOrderTest : public ImageDialogTest {
 protected:
  // Index i runs from 0 to 5 over the six position combos in order.
  QComboBox* Combo(int i) { return dialog_.FixCombos->Combos()[size_t(i)]; }
  // Concatenates the six stored values in position order, e.g. "123456"; this reads clearly only
  // because each value is one digit.
  QString StoredOrder() const {
    QString order;
    for (const char* k : {"LogoOrderFixOne", "LogoOrderFixTwo", "LogoOrderFixThree", "LogoOrderFixFour",
                          "LogoOrderFixFive", "LogoOrderFixSix"})
      order += Stored("LOGOORDEROPTION", k);
    return order;
  }
  TLogoOrderOptionFrm dialog_;
};

TEST_F(LogoOrderTest, AChosenNumberLeavesTheOtherCombosAndAnEmptiedOneComesBack) {
  WriteSettings(QStringLiteral("[LOGOORDEROPTION]\r\nLogoOrderSelect=1\r\n"));
  ShowDialog(dialog_);
  QTest::mouseClick(dialog_.btnFixOrderClear, Qt::LeftButton);
  // After clear, each combo offers a blank followed by 1 to 6.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Items(Combo(i)), QStringList({"", "1", "2", "3", "4", "5", "6"}));
  ChooseText(Combo(0), QStringLiteral("3"));
  // The changed combo keeps its items; the others lose 3.
  EXPECT_EQ(Items(Combo(0)).size(), 7);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(Items(Combo(i)), QStringList({"", "1", "2", "4", "5", "6"})) << i;
  // Combo 0 keeps its 3 but loses 1; combo 2 has lost both 1 and 3.
  ChooseText(Combo(1), QStringLiteral("1"));
  EXPECT_EQ(Items(Combo(0)), QStringList({"", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(Combo(0)->currentText(), QStringLiteral("3"));
  EXPECT_EQ(Items(Combo(2)), QStringList({"", "2", "4", "5", "6"}));
  // Emptying the first combo frees its 3 for the others.
  ChooseText(Combo(0), QString());
  EXPECT_EQ(Items(Combo(2)), QStringList({"", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(Items(Combo(1)), QStringList({"", "1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(Combo(1)->currentText(), QStringLiteral("1"));
}

// The file holds mode 0 with order 1 to 6; fixed mode is chosen and cleared, so saving warns and
// the old order is written back while the new mode is kept.
TEST_F(LogoOrderTest, ClearingAndSavingWarnsAndKeepsTheStoredOrder) {
  WriteSettings(QStringLiteral("[LOGOORDEROPTION]\r\nLogoOrderSelect=0\r\nLogoOrderFixOne=1\r\nLogoOrderFixTwo=2\r\n"
                               "LogoOrderFixThree=3\r\nLogoOrderFixFour=4\r\nLogoOrderFixFive=5\r\nLogoOrderFixSix=6\r\n"));
  ShowDialog(dialog_);
  Click(dialog_.rbFixOrder);
  QTest::mouseClick(dialog_.btnFixOrderClear, Qt::LeftButton);
  ExpectInfo(dialog_, QStringLiteral("固定顺序里面有的顺序还没有选择，保存后将恢复成修改前的选项！"));
  SaveOk(dialog_);
  EXPECT_EQ(Stored("LOGOORDEROPTION", "LogoOrderSelect"), QStringLiteral("1"));
  EXPECT_EQ(StoredOrder(), QStringLiteral("123456"));
  // The in-memory settings snapshot matches the file, not only the stored text.
  EXPECT_EQ(Settings().Snapshot()->LOGOORDEROPTION.LogoOrderFixOne, 1);
}

// The stored order repeats 1 and lacks 6, so the dialog shows the default 6,2,4,1,5,3 instead,
// each combo offering a blank and its own number only, and the save writes that order.
TEST_F(LogoOrderTest, AnIncompleteStoredOrderShowsTheDefaultOrder) {
  WriteSettings(QStringLiteral("[LOGOORDEROPTION]\r\nLogoOrderSelect=1\r\nLogoOrderFixOne=1\r\nLogoOrderFixTwo=1\r\n"
                               "LogoOrderFixThree=2\r\nLogoOrderFixFour=3\r\nLogoOrderFixFive=4\r\nLogoOrderFixSix=5\r\n"));
  ShowDialog(dialog_);
  const QStringList shown = {"6", "2", "4", "1", "5", "3"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Items(Combo(i)), QStringList({"", shown[i]})) << i;
  SaveOk(dialog_);
  EXPECT_EQ(StoredOrder(), QStringLiteral("624153"));
}

TEST_F(LogoOrderTest, TheModeEnablesTheCombosButTheirNumbersAreSavedInEveryMode) {
  WriteSettings(QStringLiteral("[LOGOORDEROPTION]\r\nLogoOrderSelect=7\r\nLogoOrderFixOne=2\r\nLogoOrderFixTwo=1\r\n"
                               "LogoOrderFixThree=3\r\nLogoOrderFixFour=4\r\nLogoOrderFixFive=6\r\nLogoOrderFixSix=5\r\n"));
  ShowDialog(dialog_);
  // Any other stored mode is the order as downloaded.
  EXPECT_TRUE(dialog_.rbOriginOrder->isChecked());
  // For each radio: whether the fixed-order controls are enabled and whether the shuffle note is
  // enabled.
  struct Mode {
    QRadioButton* radio;
    bool combos, shuffleNote;
  };
  for (const Mode& m : {Mode{dialog_.rbFixOrder, true, false}, Mode{dialog_.rbConfuseOrder, false, true},
                        Mode{dialog_.rbOriginOrder, false, false}}) {
    Click(m.radio);
    for (QWidget* w : std::initializer_list<QWidget*>{Combo(0), Combo(5), dialog_.btnFixOrderRandom,
                                                      dialog_.btnFixOrderClear, dialog_.FixMemo, dialog_.OrderLabel})
      EXPECT_EQ(w->isEnabled(), m.combos) << m.radio->text().toStdString();
    EXPECT_EQ(dialog_.ConfuseMemo->isEnabled(), m.shuffleNote);
  }
  // A new order chosen while fixed, then the order as downloaded: the numbers are still saved.
  Click(dialog_.rbFixOrder);
  QTest::mouseClick(dialog_.btnFixOrderClear, Qt::LeftButton);
  // Picks 6,5,4,3,2,1; each pick is still offered because earlier picks removed only their own
  // numbers.
  for (int i = 0; i < 6; ++i) ChooseText(Combo(i), QString::number(6 - i));
  Click(dialog_.rbOriginOrder);
  EXPECT_FALSE(Combo(0)->isEnabled());
  SaveOk(dialog_);
  EXPECT_EQ(Stored("LOGOORDEROPTION", "LogoOrderSelect"), QStringLiteral("0"));
  EXPECT_EQ(StoredOrder(), QStringLiteral("654321"));
}

// Two generators with the same seed: one is given to the dialog, the other drives
// RandomPermutation directly. The combos must match that permutation, so the dialog has to draw
// from its generator the same way.
TEST_F(LogoOrderTest, RandomShowsTheSeededPermutationOneNumberPerCombo) {
  WriteSettings(QStringLiteral("[LOGOORDEROPTION]\r\nLogoOrderSelect=1\r\n"));
  QRandomGenerator rng(20261212);
  QRandomGenerator same(20261212);
  // Injected before showing, so every draw the dialog makes comes from rng.
  dialog_.SetRandomGenerator(&rng);
  ShowDialog(dialog_);
  QTest::mouseClick(dialog_.btnFixOrderRandom, Qt::LeftButton);
  const QVector<int> expected = RandomPermutation(6, false, {}, 0, &same);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Items(Combo(i)), QStringList({"", QString::number(expected[i])})) << i;
  SaveOk(dialog_);
  QString order;
  for (int n : expected) order += QString::number(n);
  EXPECT_EQ(StoredOrder(), order);
}

TEST_F(LogoOrderTest, TheCaptionAndHintNameTheSitesItem) {
  SiteScope site(SiteAmazon);
  ShowDialog(dialog_);
  // Both the caption and the top note include the site's item word.
  EXPECT_EQ(dialog_.windowTitle(), ItemWord() + QStringLiteral("主图 排序选项"));
  EXPECT_TRUE(dialog_.TopMemo->text().contains(QStringLiteral("减少被各大平台判定为重复") + ItemWord()));
  dialog_.HelpBtn->click();
  // Help opens exactly one address, and that address ends with the dialog's anchor.
  ASSERT_EQ(prompts_.OpenedAddresses().size(), 1);
  EXPECT_TRUE(prompts_.OpenedAddresses()[0].toString().endsWith(QStringLiteral("#LogoOrderOption")));
}

}  // namespace
}  // namespace velmora::ui
