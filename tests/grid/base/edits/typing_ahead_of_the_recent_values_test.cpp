// Typing faster than the edit's recent values are filled: a key the user already typed, waiting
// in the window's queue, makes the list close instead of showing stale entries.
#include "grid/base/edits/db_edit.h"
#include "grid/base/tools/mru_listbox.h"

#include "tests/grid/base/edits/edit_window.h"
#include "tests/grid/base/platform_queued_key.h"

using namespace velmora::grid;

namespace {

class TypingAhead : public EditWindow<TCustomDBEditX> {};

// Expects the list closed while the typed "r" still waits; it opens again once "r" arrives.
TEST_F(TypingAhead, DISABLED_AKeyWaitingInTheWindowsQueueClosesTheList) {
  edit_->MRUList().SetItems({QStringLiteral("apple"), QStringLiteral("apricot"), QStringLiteral("banana")});
  edit_->MRUList().SetActive(true);
  QTest::keyClicks(edit_->Body(), QStringLiteral("a"));
  ASSERT_TRUE(edit_->MRUList().DroppedDown);
  QueuePlatformKey(edit_->Body(), Qt::Key_R, QStringLiteral("r"));
  QTest::keyClicks(edit_->Body(), QStringLiteral("p"));
  EXPECT_FALSE(edit_->MRUListbox()->isVisible()) << "the list shows the entries of \"ap\" while \"r\" waits";
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Text() == QStringLiteral("apr"); }, 2000));
  EXPECT_TRUE(edit_->MRUListbox()->isVisible());
  EXPECT_EQ(edit_->MRUListbox()->Count(), 1);
}

}  // namespace
