// The title shuffle and cut dialog worked by clicks and typing, its preview drawn from a seeded
// generator: cuts between fixed positions give fixed stretches of the sample title.
#include "tests/ui/item_options/item_dialog_fixture.h"

#include "engine/steps/item_text.h"
#include "ui/item_options/title_order_option_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>

namespace velmora::ui {
namespace {

// Fixed seed shared by the dialog's preview and the generator built in the second test, so a
// random position the preview draws can be drawn again by the test and compared.
constexpr quint32 kSeed = 20261212;

class TitleOrderTest : public ItemDialogTest {
 protected:
  // Seeding in the constructor, before any Show, means every preview in every test draws from the
  // same sequence.
  TitleOrderTest() { dialog_.SetPreviewSeed(kSeed); }

  QString Preview() const { return dialog_.mmoExample->toPlainText(); }
  static QString Sample() { return TTitleOrderOptionFrm::SampleTitle(); }
  // Clicks only when the box differs from the wanted state, so the change goes through the
  // dialog's own click handling (enabling controls, refreshing the preview); asking for the
  // current state does nothing.
  void SetCheck(QCheckBox* box, bool on) {
    if (box->isChecked() != on) Click(box);
  }

  TTitleOrderOptionFrm dialog_;
};

// One setting of every control with the preview it must give. The cases show sel 0 counting
// positions from the left and 1 from the right; n11/n12 and n21/n22 bound each position's range,
// and equal bounds fix the position so the cut has one outcome.
struct PreviewCase {
  const char* name;
  bool shuffle, cut;
  const char* level;
  int sel1;
  const char *n11, *n12;
  int sel2;
  const char *n21, *n22;
  // The expected preview: from the sample's length, nothing for "check the shape".
  std::function<QString(const QString&)> expected;
};

// Positions are 1-based and both ends are kept: "left 3 to left 6" keeps characters 3 to 6, which
// is s.mid(2, 4); "right 2 to right 5" starts 5 from the end, s.mid(size - 5, 4); positions beyond
// the title fall on its last character.
TEST_F(TitleOrderTest, ThePreviewFollowsEveryControl) {
  const PreviewCase cases[] = {
      {"both off", false, false, "1", 0, "1", "10", 0, "20", "30", [](const QString& s) { return s; }},
      {"left 3 to left 6", false, true, "1", 0, "3", "3", 0, "6", "6", [](const QString& s) { return s.mid(2, 4); }},
      {"order of the two positions does not matter", false, true, "1", 0, "9", "9", 0, "2", "2",
       [](const QString& s) { return s.mid(1, 8); }},
      {"right 2 to right 5", false, true, "1", 1, "2", "2", 1, "5", "5",
       [](const QString& s) { return s.mid(s.size() - 5, 4); }},
      {"each direction goes with its own range", false, true, "1", 0, "2", "2", 1, "3", "3",
       [](const QString& s) { return s.mid(1, s.size() - 3); }},
      {"left 1 to right 1 keeps the whole title", false, true, "1", 0, "1", "1", 1, "1", "1",
       [](const QString& s) { return s; }},
      {"past the end of the title: the last character", false, true, "1", 0, "40", "40", 0, "50", "50",
       [](const QString& s) { return s.right(1); }},
  };
  // One dialog serves every case, so each case changes only what it sets; the cut fields keep the
  // previous case's values when cut is off.
  Show(dialog_);
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetCheck(dialog_.chkTitleOutOrder, c.shuffle);
    SetCheck(dialog_.chkTitleCutDown, c.cut);
    if (c.cut) {
      Choose(dialog_.cbbTitleCutDownSel1, c.sel1);
      Choose(dialog_.cbbTitleCutDownSel2, c.sel2);
      TypeInto(dialog_.edtTitleCutDownNum11, QString::fromLatin1(c.n11));
      TypeInto(dialog_.edtTitleCutDownNum12, QString::fromLatin1(c.n12));
      TypeInto(dialog_.edtTitleCutDownNum21, QString::fromLatin1(c.n21));
      TypeInto(dialog_.edtTitleCutDownNum22, QString::fromLatin1(c.n22));
    }
    // Read right after the last control change, so every change must refresh the preview at once.
    EXPECT_EQ(Preview(), c.expected(Sample()));
  }

  // Shuffle at level 1, cut off: the sample cut once, its two pieces swapped.
  SetCheck(dialog_.chkTitleCutDown, false);
  SetCheck(dialog_.chkTitleOutOrder, true);
  TypeInto(dialog_.edtTitleOutOrderLevel, QStringLiteral("1"));
  const QString shuffled = Preview();
  // Shuffling only reorders characters, so the length never changes.
  ASSERT_EQ(shuffled.size(), Sample().size());
  EXPECT_NE(shuffled, Sample());
  bool rotation = false;
  // Any rotation by k from 1 to size - 1 passes, since the cut point comes from the seeded draw;
  // the EXPECT_NE above rules out the whole title coming back unchanged.
  for (qsizetype k = 1; k < Sample().size(); ++k) rotation = rotation || shuffled == Sample().mid(k) + Sample().left(k);
  EXPECT_TRUE(rotation) << shuffled.toStdString();

  // The switches enable their controls.
  EXPECT_TRUE(dialog_.edtTitleOutOrderLevel->isEnabled());
  // Cut was switched off above, so its combo, its last bound edit, its tips memo and its last
  // label stay disabled while shuffle's level edit is enabled.
  for (QWidget* w : std::initializer_list<QWidget*>{dialog_.cbbTitleCutDownSel1, dialog_.edtTitleCutDownNum22,
                                                   dialog_.mmoTitleCutTips, dialog_.CutLabels.back()})
    EXPECT_FALSE(w->isEnabled());
  SetCheck(dialog_.chkTitleOutOrder, false);
  EXPECT_FALSE(dialog_.edtTitleOutOrderLevel->isEnabled());
  EXPECT_FALSE(dialog_.mmoTitleOutOrderTips->isEnabled());
}

// Settings switch cut on with the first position fixed at 1 and the second at 2; both selectors
// keep their defaults.
TEST_F(TitleOrderTest, AnEmptiedUpperBoundTakesItsFallbackAndRefreshesThePreview) {
  WriteSettings(QStringLiteral("[TITLEORDEROPTION]\r\nTitleCutDown=1\r\nTitleCutDownNum11=1\r\nTitleCutDownNum12=1\r\n"
                               "TitleCutDownNum21=2\r\nTitleCutDownNum22=2\r\n"));
  Show(dialog_);
  // Positions 1 and 2 from the left keep the first two characters.
  EXPECT_EQ(Preview(), Sample().left(2));
  TypeInto(dialog_.edtTitleCutDownNum22, QString());
  // An emptied upper bound is replaced with 30 in the edit rather than left empty.
  EXPECT_EQ(dialog_.edtTitleCutDownNum22->Text(), QStringLiteral("30"));
  // From position 1 to a position drawn from 2 to 30.
  QRandomGenerator rng(kSeed);
  QString expected;
  ShuffleTitle(Sample(), false, true, expected, 30, 2, false, 1, 1, false, 1, &rng);
  EXPECT_EQ(Preview(), expected);
  // Whatever end is drawn, a cut starting at position 1 keeps a prefix of the sample.
  EXPECT_TRUE(Sample().startsWith(Preview()));

  ExpectSaved(dialog_);
  Click(dialog_.SaveBtn);
  // The stored value is the fallback 30, not the empty text; TitleOutOrder stays 0 because shuffle
  // was never switched on.
  EXPECT_EQ(Stored("TITLEORDEROPTION", "TitleCutDownNum22"), QStringLiteral("30"));
  EXPECT_EQ(Stored("TITLEORDEROPTION", "TitleCutDownNum21"), QStringLiteral("2"));
  EXPECT_EQ(Stored("TITLEORDEROPTION", "TitleCutDown"), QStringLiteral("1"));
  EXPECT_EQ(Stored("TITLEORDEROPTION", "TitleOutOrder"), QStringLiteral("0"));
}

TEST_F(TitleOrderTest, SavedSettingsComeBackAndAFailedReadFreezesThePreview) {
  Show(dialog_);
  Click(dialog_.chkTitleOutOrder);
  TypeInto(dialog_.edtTitleOutOrderLevel, QStringLiteral("7"));
  Click(dialog_.chkTitleCutDown);
  Choose(dialog_.cbbTitleCutDownSel2, 1);
  TypeInto(dialog_.edtTitleCutDownNum12, QStringLiteral("12"));
  TypeInto(dialog_.edtTitleCutDownNum21, QStringLiteral("3"));
  ExpectSaved(dialog_);
  Click(dialog_.SaveBtn);
  // Sel1, Num11 and Num22 were never touched, so their stored values are the defaults 0, 1 and 30.
  const std::pair<const char*, const char*> stored[] = {
      {"TitleOutOrder", "1"},     {"TitleOutOrderLevel", "7"}, {"TitleCutDown", "1"},
      {"TitleCutDownSel1", "0"},  {"TitleCutDownSel2", "1"},   {"TitleCutDownNum11", "1"},
      {"TitleCutDownNum12", "12"}, {"TitleCutDownNum21", "3"}, {"TitleCutDownNum22", "30"}};
  for (const auto& [key, value] : stored) EXPECT_EQ(Stored("TITLEORDEROPTION", key), QLatin1String(value)) << key;

  // Showing again reloads every control from the stored settings.
  Show(dialog_);
  EXPECT_EQ(dialog_.edtTitleOutOrderLevel->Text(), QStringLiteral("7"));
  EXPECT_EQ(dialog_.cbbTitleCutDownSel2->currentIndex(), 1);
  const QString before = Preview();
  dialog_.hide();

  BreakSettingsFile();
  // Armed before Show, since showing the dialog is what reads the broken file and raises the error
  // box.
  prompts_.ExpectMessage(dialog_.windowTitle(), PromptIcon::Error, TOptionDialog::InitFailedText(), PromptAnswer::Ok);
  Show(dialog_);
  EXPECT_EQ(Preview(), before);
  Click(dialog_.chkTitleCutDown);
  TypeInto(dialog_.edtTitleOutOrderLevel, QStringLiteral("2"));
  // After a failed read, changing cut or the shuffle level leaves the preview exactly as it was
  // before the break.
  EXPECT_EQ(Preview(), before);
}

}  // namespace
}  // namespace velmora::ui
