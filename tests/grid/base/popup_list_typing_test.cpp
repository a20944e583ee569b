// The drop-down list as the user types into it and as its owner goes away: characters beyond the
// basic plane, Alt with a letter, right-to-left rows, and an owner freed while the list shows.
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/popup_listbox.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora::grid;

namespace {

// One way a character reaches the list: a key press carrying it, or text an input method commits.
struct TypingWay {
  const char* name;
  std::function<void(TPopupListboxX&, const QString&)> type;
};

const TypingWay kWays[] = {
    {"key press",
     [](TPopupListboxX& list, const QString& text) {
       QTest::sendKeyEvent(QTest::Click, &list, Qt::Key_unknown, text, Qt::NoModifier);
     }},
    {"input method",
     [](TPopupListboxX& list, const QString& text) {
       QInputMethodEvent event(QString(), {});
       event.setCommitString(text);
       QApplication::sendEvent(&list, &event);
     }},
};

bool HasLoneSurrogate(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;
      continue;
    }
    if (text.at(i).isSurrogate()) return true;
  }
  return false;
}

class PopupListTyping : public ::testing::Test {
 protected:
  PopupListTyping() {
    list_.Clock = [this] { return now_; };
    list_.SetBounds(0, 0, 200, 0);
  }
  void Show(const QStringList& items) {
    list_.SetItems(items);
    list_.SetRowCount(int(items.size()));
    list_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
  }
  TPopupListboxX list_;
  qint64 now_ = 100000;
};

// Emoji share their first half: the whole character is searched, whichever way it is typed.
TEST_F(PopupListTyping, ACharacterBeyondTheBasicPlaneIsSearchedWhole) {
  for (const TypingWay& way : kWays) {
    SCOPED_TRACE(way.name);
    Show({QStringLiteral("😀 grin"), QStringLiteral("😃 smile"), QStringLiteral("😃x")});
    now_ += TPopupListboxX::kSearchResetMs + 1;
    way.type(list_, QStringLiteral("😃"));
    EXPECT_EQ(list_.SearchText(), QStringLiteral("😃"));
    EXPECT_EQ(list_.ItemIndex(), 1);
    now_ += 100;
    way.type(list_, QStringLiteral("x"));
    EXPECT_EQ(list_.SearchText(), QStringLiteral("😃x"));
    EXPECT_EQ(list_.ItemIndex(), 2);
  }
}

// At the search's length limit a character is kept whole or not at all.
TEST_F(PopupListTyping, TheSearchLimitNeverCutsACharacterInHalf) {
  for (const TypingWay& way : kWays) {
    SCOPED_TRACE(way.name);
    const QString start(TPopupListboxX::kMaxSearchLength - 1, QLatin1Char('z'));
    Show({start + QStringLiteral("😀"), start + QStringLiteral("😃")});
    now_ += TPopupListboxX::kSearchResetMs + 1;
    for (int i = 0; i < TPopupListboxX::kMaxSearchLength - 1; ++i) way.type(list_, QStringLiteral("z"));
    way.type(list_, QStringLiteral("😃"));
    EXPECT_FALSE(HasLoneSurrogate(list_.SearchText())) << list_.SearchText().toStdString();
    EXPECT_EQ(list_.SearchText(), start + QStringLiteral("😃"));
    EXPECT_EQ(list_.ItemIndex(), 1);
    way.type(list_, QStringLiteral("😀"));
    EXPECT_FALSE(HasLoneSurrogate(list_.SearchText()));
    EXPECT_EQ(list_.ItemIndex(), 1);
  }
}

// Alt with a letter is the window's mnemonic, not a typed character: it leaves the search and
// the choice as they were. AltGr (Ctrl with Alt on some desktops) still types.
TEST_F(PopupListTyping, AltWithALetterSearchesNothing) {
  Show({QStringLiteral("apple"), QStringLiteral("banana"), QStringLiteral("€uro")});
  list_.SetItemIndex(0);
  QTest::keyClick(&list_, Qt::Key_B, Qt::AltModifier);
  EXPECT_TRUE(list_.SearchText().isEmpty());
  EXPECT_EQ(list_.ItemIndex(), 0);
  EXPECT_TRUE(list_.isVisible());
  QTest::sendKeyEvent(QTest::Click, &list_, Qt::Key_E, QStringLiteral("€"), Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(list_.SearchText(), QStringLiteral("€"));
  EXPECT_EQ(list_.ItemIndex(), 2);
}

// Right to left: the picture column at the right, the text right-aligned before it, and the
// focus frame of the selected row over the text part only.
TEST_F(PopupListTyping, RightToLeftRowsPutThePictureAtTheRight) {
  list_.setLayoutDirection(Qt::RightToLeft);
  auto* images = new TImageListX(16, 16, &list_);
  QPixmap face(16, 16);
  face.fill(QColor(0, 128, 0));
  for (int i = 0; i < 3; ++i) images->Add(face);
  list_.SetImages(images);
  Show({QStringLiteral("俓路™"), QStringLiteral("ab"), QStringLiteral("亇倉😀")});
  list_.SetItemIndex(1);
  const QImage shown = list_.viewport()->grab().toImage();
  const int column = images->Width() + 4;
  const QColor window = list_.palette().color(QPalette::Base);
  for (const int row : {0, 1, 2}) {
    SCOPED_TRACE(row);
    const QRect rect = list_.visualRect(list_.model()->index(row, 0));
    const int textRight = rect.right() - column;
    int picture = 0, greenOutside = 0;
    int inkLeft = rect.right() + 1, inkRight = rect.left() - 1;
    const QColor back = row == 1 ? list_.palette().color(QPalette::Highlight) : window;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      for (int x = rect.left(); x <= rect.right(); ++x) {
        const QColor c = shown.pixelColor(x, y);
        if (x > textRight) {
          // The selected row's picture is blended with the highlight.
          if (c != back) ++picture;
        } else if (c == QColor(0, 128, 0)) {
          ++greenOutside;
        } else if (c != back) {
          inkLeft = std::min(inkLeft, x);
          inkRight = std::max(inkRight, x);
        }
      }
    }
    EXPECT_GT(picture, list_.ItemHeight());
    EXPECT_EQ(greenOutside, 0);
    // The text (and the focus frame of the selected row) lies within the text part, its right
    // end near the part's right edge.
    ASSERT_LE(inkLeft, inkRight);
    EXPECT_GT(inkRight, textRight - 8);
    const int advance = QFontMetrics(list_.font()).horizontalAdvance(list_.ItemText(row));
    if (row != 1) {
      EXPECT_GE(inkLeft, textRight - advance - 6);
    }
    // The same row without the focus frame: they differ only in the text part.
    QImage plain(shown.size(), shown.format());
    plain.fill(Qt::white);
    {
      QPainter painter(&plain);
      list_.DrawItem(row, painter, rect, row == 1, false);
    }
    int differsInColumn = 0, differsInText = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (shown.pixel(x, y) != plain.pixel(x, y)) ++(x > textRight ? differsInColumn : differsInText);
    EXPECT_EQ(differsInColumn, 0);
    if (row == 1) {
      EXPECT_GT(differsInText, 0);
    } else {
      EXPECT_EQ(differsInText, 0);
    }
  }
}

// The owner freed while its list shows: keys, committed text, the pointer and the close that
// follow reach nothing freed, and the list works them itself.
TEST(PopupListOwner, AnOwnerFreedWhileTheListShows) {
  for (const bool ownerTypes : {true, false}) {
    SCOPED_TRACE(ownerTypes);
    auto owner = std::make_unique<QLineEdit>();
    owner->show();
    TPopupListboxX list(owner.get());
    list.SetOwnerTakesTyping(ownerTypes);
    list.SetItems({QStringLiteral("apple"), QStringLiteral("banana"), QStringLiteral("cherry")});
    list.SetBounds(0, 0, 160, 0);
    list.SetRowCount(3);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    owner.reset();
    EXPECT_EQ(list.Owner(), nullptr);
    QTest::keyClick(&list, 'b');
    EXPECT_EQ(list.ItemIndex(), 1);
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QStringLiteral("c"));
    QApplication::sendEvent(&list, &commit);
    QTest::mouseMove(list.viewport(), list.visualRect(list.model()->index(2, 0)).center());
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
  }
}

// Hidden while it showed, the owner no longer takes the typing: the list searches itself.
TEST(PopupListOwner, AnOwnerHiddenWhileTheListShowsLeavesTheSearchToTheList) {
  QLineEdit owner;
  owner.show();
  TPopupListboxX list(&owner);
  list.SetItems({QStringLiteral("apple"), QStringLiteral("banana"), QStringLiteral("cherry")});
  list.SetBounds(0, 0, 160, 0);
  list.SetRowCount(3);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QTest::keyClick(&list, 'c');
  EXPECT_EQ(owner.text(), QStringLiteral("c"));
  EXPECT_EQ(list.ItemIndex(), -1);
  owner.hide();
  QTest::keyClick(&list, 'b');
  EXPECT_EQ(owner.text(), QStringLiteral("c"));
  EXPECT_EQ(list.ItemIndex(), 1);
}

}  // namespace

namespace popup_list_line_ends {

// A row's text with line ends in it shows on its one line with blanks where the line ends are,
// as its letters would not run together, in both directions.
TEST(PopupListRows, LineEndsInARowShowAsBlanks) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(int(direction));
    TPopupListboxX list;
    list.setLayoutDirection(direction);
    list.SetItems({QStringLiteral("one\ntwo"), QStringLiteral("一\r\n二"), QStringLiteral("one two"),
                   QStringLiteral("一  二")});
    list.SetBounds(0, 0, 200, 0);
    list.SetRowCount(4);
    const QRect rect(0, 0, 200, list.ItemHeight());
    const auto draw = [&](int row) {
      QImage image(rect.size(), QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      list.DrawItem(row, painter, rect, false, false);
      return image;
    };
    EXPECT_EQ(draw(0), draw(2));
    EXPECT_EQ(draw(1), draw(3));
  }
}

}  // namespace popup_list_line_ends
