// The self-painted label and the link label worked with real mouse events: hover colours, the
// click order (handler, then the address through the prompt service), visited colours on the
// grabbed pixels, angles and where turned text lands, auto size against a parent, path ellipsis,
// and a picture of a few labels for a person to look at.
#include "ui/controls/vl_label.h"

#include "tests/support/ui/scripted_prompts.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QTest>
#include <QTransform>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

// Pixels of the grabbed label in exactly that colour.
int CountPixels(QWidget& w, const QColor& color) {
  // Only pixels in exactly this colour count, so antialiased edge pixels are left out. The tests
  // treat more than 10 as "the text is painted in it".
  const QImage image = w.grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == color) ++n;
  return n;
}

void Enter(QWidget& w) {
  // The enter event is sent straight to the widget at its local point (2, 2), so the hover state
  // changes without moving the real cursor.
  QEnterEvent enter(QPointF(2, 2), w.mapToGlobal(QPointF(2, 2)), w.mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(&w, &enter);
}

void Leave(QWidget& w) {
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&w, &leave);
}

TEST(VlLabel, AngleIsStoredWithinOneTurnAndTurnsTheTextFlat) {
  TVlLabel label(QStringLiteral("旋转"));
  struct Case {
    int set;
    int stored;
  };
  // Angles are stored within one turn: -90 becomes 270, 400 becomes 40, 360 becomes 0.
  for (const Case& c : {Case{-90, 270}, Case{400, 40}, Case{360, 0}, Case{90, 90}}) {
    label.SetAngle(c.set);
    EXPECT_EQ(label.Angle(), c.stored) << c.set;
  }
  EXPECT_EQ(label.Rotation(), roFlat);
  // Switching to no rotation resets the angle to 0.
  label.SetRotation(roNone);
  EXPECT_EQ(label.Angle(), 0);
  label.SetRotation(roCurve);
  label.SetAngle(30);
  EXPECT_EQ(label.Rotation(), roCurve) << "a curved label keeps its rotation";
  // Choosing a caption condensing mode switches auto size off.
  label.SetCondenseCaption(ccAtEnd);
  EXPECT_FALSE(label.AutoSize());
}

TEST(VlLabel, FlyByColourWhileTheMouseIsOver) {
  QWidget form;
  auto* label = new TVlLabel(QStringLiteral("悬停变色"), &form);
  label->move(10, 10);
  label->adjustSize();
  label->SetFontColor(QColor(0, 0, 0));
  label->SetFlyByColor(QColor(255, 0, 0));
  label->SetFlyByEnabled(true);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // While hovered, the text colour and the painted pixels take the fly-by colour.
  Enter(*label);
  EXPECT_EQ(label->TextColor(), QColor(255, 0, 0));
  EXPECT_GT(CountPixels(*label, QColor(255, 0, 0)), 10) << "the text is painted red";
  Leave(*label);
  EXPECT_EQ(label->TextColor(), QColor(0, 0, 0));
  // After leaving, not one red pixel remains.
  EXPECT_EQ(CountPixels(*label, QColor(255, 0, 0)), 0);

  // Switching the option off while hovering restores the colour too.
  Enter(*label);
  // The label is still hovered here; only the option changes.
  label->SetFlyByEnabled(false);
  EXPECT_EQ(label->TextColor(), QColor(0, 0, 0));
}

TEST(VlURLLabel, ClickRunsTheHandlerThenOpensTheAddressAndShowsVisited) {
  ScriptedPrompts prompts;
  QWidget form;
  auto* label = new TVlURLLabel(QStringLiteral("帮助"), &form);
  // The spaces around the address are trimmed before it is opened, as the check on the opened
  // address shows.
  label->SetURL(QStringLiteral("  https://help.example.test/page#Babydescribebulkedit "));
  label->SetVisitedColor(QColor(255, 0, 0));
  label->SetUnvisitedColor(QColor(0, 0, 255));
  label->adjustSize();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(label->font().underline());
  EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
  // Before any click, the text is painted in the unvisited colour.
  EXPECT_GT(CountPixels(*label, QColor(0, 0, 255)), 10);

  int handled = 0;
  // The handler checks that no address has been opened yet, which proves the order: handler first,
  // address second.
  QObject::connect(label, &TVlLabel::clicked, [&] {
    ++handled;
    EXPECT_TRUE(prompts.OpenedAddresses().isEmpty()) << "the handler runs before the address opens";
  });
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_EQ(handled, 1);
  ASSERT_EQ(prompts.OpenedAddresses().size(), 1);
  EXPECT_EQ(prompts.OpenedAddresses()[0].toString(),
            QStringLiteral("https://help.example.test/page#Babydescribebulkedit"));
  EXPECT_TRUE(label->Visited());
  EXPECT_EQ(label->TextColor(), QColor(255, 0, 0));
  // Once visited, the text is painted entirely in the visited colour and none in the unvisited
  // one.
  EXPECT_GT(CountPixels(*label, QColor(255, 0, 0)), 10);
  EXPECT_EQ(CountPixels(*label, QColor(0, 0, 255)), 0);

  // A press that is released outside the label is no click.
  QTest::mousePress(label, Qt::LeftButton);
  // The release lands at (-5, -5), outside the label, so the press and release are not counted as
  // a click.
  QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_EQ(handled, 1);
}

TEST(VlURLLabel, WithoutURLTheCaptionOpensOnlyWhenItIsAnAddress) {
  ScriptedPrompts prompts;
  struct Case {
    const char* caption;
    bool opens;
  };
  // A caption counts as an address only for the last two rows; the bracketed text, blanks, a bare
  // file name and a bare word open nothing and leave the label unvisited.
  const Case cases[] = {
      {"【标题】", false},
      {"  ", false},
      {"readme.htm", false},
      {"javascript", false},
      {"https://www.example.test/", true},
      {"mailto:someone@example.test", true},
  };
  for (const Case& c : cases) {
    TVlURLLabel label(QString::fromUtf8(c.caption));
    label.show();
    // Counting from before means opens from earlier rows are not counted again.
    const qsizetype before = prompts.OpenedAddresses().size();
    // The click is at (1, 1) so that it lands inside even a small label.
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(prompts.OpenedAddresses().size() - before, c.opens ? 1 : 0) << c.caption;
    EXPECT_EQ(label.Visited(), c.opens) << c.caption;
  }
}

// A desktop that cannot open the address leaves the label unvisited.
class RefusingPrompts final : public PromptService {
 public:
  // The object installs itself as the prompt service and puts the previous one back when
  // destroyed, so its scope bounds how long it stays installed.
  RefusingPrompts() : previous_(SetPromptService(this)) {}
  ~RefusingPrompts() override { SetPromptService(previous_); }
  PromptAnswer Message(QWidget*, const QString&, PromptIcon, const QString&, PromptButtons) override {
    return PromptAnswer::Ok;
  }
  // The program the user picks when asked for one (none: the choice is cancelled).
  bool OpenFileName(QWidget*, FileChoice& choice) override {
    ++programChoices;
    if (program.isEmpty()) return false;
    choice.path = program;
    return true;
  }
  bool SaveFileName(QWidget*, FileChoice&) override { return false; }
  bool FolderName(QWidget*, const QString&, QString&) override { return false; }
  int RunModal(QDialog&) override { return 0; }
  // The comma expression counts the try and still answers false.
  bool OpenAddress(const QUrl&) override { return (++tries, false); }
  int tries = 0;
  int programChoices = 0;
  QString program;

 private:
  PromptService* previous_;
};

TEST(VlURLLabel, AFailedOpenChangesNothingVisible) {
  RefusingPrompts prompts;
  TVlURLLabel label(QStringLiteral("https://www.example.test/a.htm"));
  label.show();
  const QColor before = label.TextColor();
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(1, 1));
  // The label tried to open the address exactly once.
  EXPECT_EQ(prompts.tries, 1);
  EXPECT_FALSE(label.Visited());
  // A refused open leaves the label unvisited and its colour unchanged.
  EXPECT_EQ(label.TextColor(), before);
}

// A page the desktop cannot open: the user picks a program, which gets the address.
TEST(VlURLLabel, AFailedOpenOfAPageOffersAProgramForIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString program = dir.filePath(QStringLiteral("浏览器.sh"));
  const QString received = dir.filePath(QStringLiteral("received.txt"));
  QFile script(program);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script writes its first argument, unchanged, into received.txt, so the test can read what
  // address the program was given.
  script.write(("#!/bin/sh\nprintf '%s' \"$1\" > '" + received.toUtf8() + "'\n"));
  script.close();
  // Owner read, write and execute rights, so the script can be run.
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  const struct {
    const char* address;
    bool offered;
  } cases[] = {{"https://www.example.test/说明.htm", true},
               {"https://www.example.test/HELP.HTM", true},
               {"https://www.example.test/help.html", false},
               {"https://www.example.test/help.htm#Anchor", false}};
  for (const auto& c : cases) {
    // A fresh service for each case, so the counters start at 0 and the previous service is back
    // after each pass.
    RefusingPrompts prompts;
    prompts.program = program;
    // Leftover output is removed so that the wait below can see only this pass's run.
    QFile::remove(received);
    TVlURLLabel label(QStringLiteral("帮助"));
    label.SetURL(QString::fromUtf8(c.address));
    label.show();
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(prompts.programChoices, c.offered ? 1 : 0) << c.address;
    // Even when a program gets the address, the label stays unvisited.
    EXPECT_FALSE(label.Visited()) << c.address;
    if (!c.offered) continue;
    // The program may finish later, so the test waits up to 10000 ms for its output.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(received).size() > 0; }, 10000)) << c.address;
    QFile got(received);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    // The program must receive the address exactly, including the Chinese path.
    EXPECT_EQ(QString::fromUtf8(got.readAll()), QString::fromUtf8(c.address));
  }
  // Cancelling the choice runs nothing.
  RefusingPrompts prompts;
  QFile::remove(received);
  TVlURLLabel label(QStringLiteral("https://www.example.test/a.htm"));
  label.show();
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(prompts.programChoices, 1);
  EXPECT_FALSE(QFileInfo::exists(received));
}

// The box of the pixels darker than the background: where the text landed.
QRect InkBox(QWidget& w) {
  const QImage image = w.grab().toImage();
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).lightness() < 160) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(VlLabel, FlatTextOriginPutsTheTurnedTextWhereTheAlignmentAsks) {
  const QSize text(40, 10);
  // The text is 40 by 10 and the room starts at (5, 5) and is 100 by 60. At 90 degrees with Right
  // and VCenter, the turned box is 10 by 40, so its left is 105 - 10 = 95 and its top is 5 + (60 -
  // 40) / 2 = 15. The text runs upward, so the origin is the box's bottom, 15 + 40 = 55, giving
  // (95, 55).
  const QRect room(5, 5, 100, 60);
  struct Case {
    int angle;
    Qt::Alignment align;
    QPoint origin;
  };
  // At the right angles the origin is the box corner the text starts from.
  const Case cases[] = {
      {0, Qt::AlignLeft | Qt::AlignTop, {5, 5}},
      {0, Qt::AlignRight | Qt::AlignBottom, {65, 55}},
      {360, Qt::AlignHCenter | Qt::AlignVCenter, {35, 30}},
      {90, Qt::AlignLeft | Qt::AlignTop, {5, 45}},
      {90, Qt::AlignRight | Qt::AlignVCenter, {95, 55}},
      {180, Qt::AlignHCenter | Qt::AlignTop, {75, 15}},
      {180, Qt::AlignRight | Qt::AlignBottom, {105, 65}},
      {270, Qt::AlignLeft | Qt::AlignBottom, {15, 25}},
      {-90, Qt::AlignRight | Qt::AlignTop, {105, 5}},
      {45, Qt::AlignLeft | Qt::AlignTop, {5, 33}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FlatTextOrigin(text, room, c.angle, c.align), c.origin) << c.angle << " " << int(c.align);

  // Any angle: the text turned about its origin fills its upright box, which sits on the sides
  // the alignment names.
  for (int angle : {10, 45, 120, 200, 300, 359}) {
    // The size of the upright box that holds the text once turned; at 45 degrees it is about 35 by
    // 35.
    const QSize box = FlatTextBounds(text, angle);
    for (Qt::Alignment align : {Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight | Qt::AlignBottom,
                                Qt::AlignHCenter | Qt::AlignVCenter}) {
      const QPoint origin = FlatTextOrigin(text, room, angle, align);
      // rotate(-angle) turns the text the same way the label does, and mapRect gives the upright
      // bounds of the turned text.
      const QRectF turned = QTransform().translate(origin.x(), origin.y()).rotate(-angle).mapRect(
          QRectF(QPointF(0, 0), QSizeF(text)));
      const QRectF expected(
          align & Qt::AlignLeft ? room.left() : align & Qt::AlignRight ? room.right() + 1 - box.width()
                                                                       : room.left() + (room.width() - box.width()) / 2,
          align & Qt::AlignTop ? room.top() : align & Qt::AlignBottom ? room.bottom() + 1 - box.height()
                                                                      : room.top() + (room.height() - box.height()) / 2,
          box.width(), box.height());
      // Left and top must match within a pixel for rounding; right and bottom need only stay
      // inside.
      EXPECT_NEAR(turned.left(), expected.left(), 1.0) << angle << " " << int(align);
      EXPECT_NEAR(turned.top(), expected.top(), 1.0) << angle << " " << int(align);
      EXPECT_LE(turned.right(), expected.right() + 1.0) << angle << " " << int(align);
      EXPECT_LE(turned.bottom(), expected.bottom() + 1.0) << angle << " " << int(align);
    }
  }
  // A quarter turn swaps the sides; a half turn keeps them.
  EXPECT_EQ(FlatTextBounds(text, 90), QSize(10, 40));
  EXPECT_EQ(FlatTextBounds(text, 180), text);
}

TEST(VlLabel, TurnedTextLandsOnTheAlignedSide) {
  QWidget form;
  form.resize(200, 200);
  auto* label = new TVlLabel(QString(), &form);
  // Auto size is off so the label keeps 150 by 150 and the text's position within it can be
  // measured.
  label->SetAutoSize(false);
  label->setGeometry(10, 10, 150, 150);
  label->SetColor(Qt::white);
  label->SetFontColor(Qt::black);
  label->setText(QStringLiteral("MMMMMM"));
  label->SetAngle(90);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // length is the run of the text along its line and lineHeight its thickness across it, used as
  // the bounds for the ink.
  const int length = label->fontMetrics().horizontalAdvance(label->text());
  const int lineHeight = label->fontMetrics().height();

  QRect ink = InkBox(*label);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GT(ink.height(), ink.width()) << "the text runs up the label";
  // With the default left and top alignment, the ink stays within a strip lineHeight wide at the
  // left and reaches down no further than the text's length.
  EXPECT_LE(ink.right(), lineHeight) << "left and top: along the left side";
  EXPECT_GE(ink.top(), 0);
  EXPECT_LE(ink.bottom(), length + 1);

  label->setAlignment(Qt::AlignRight);
  label->SetLayout(tlBottom);
  ink = InkBox(*label);
  // Right alignment with bottom layout puts the ink in the lower right corner.
  EXPECT_GE(ink.left(), 150 - lineHeight) << "right and bottom: in the lower right corner";
  EXPECT_GE(ink.top(), 150 - length - 1);

  // Upside down, its box starts at the same corner as upright text.
  label->SetAngle(180);
  label->setAlignment(Qt::AlignLeft);
  label->SetLayout(tlTop);
  ink = InkBox(*label);
  EXPECT_GT(ink.width(), ink.height());
  EXPECT_LE(ink.right(), length + 1);
  // At 180 degrees the ink is wider than tall and stays within the top left, like upright text.
  EXPECT_LE(ink.bottom(), lineHeight);
}

TEST(VlLabel, AutoSizeFollowsTheCaptionAndARightAlignedLabelKeepsItsRightEdge) {
  struct Case {
    const char* name;
    Qt::Alignment align;
    Qt::LayoutDirection direction;
    bool keepsRight;
  };
  // The right edge is kept for right alignment, and for left alignment under right to left;
  // centred text keeps its left edge.
  for (const Case& c : {Case{"left", Qt::AlignLeft, Qt::LeftToRight, false},
                        Case{"right", Qt::AlignRight, Qt::LeftToRight, true},
                        Case{"centre", Qt::AlignHCenter, Qt::LeftToRight, false},
                        Case{"left, right to left", Qt::AlignLeft, Qt::RightToLeft, true}}) {
    QWidget form;
    form.resize(400, 100);
    auto* label = new TVlLabel(QString(), &form);
    label->setLayoutDirection(c.direction);
    label->setAlignment(c.align);
    label->setGeometry(100, 10, 200, 20);
    label->setText(QStringLiteral("短"));
    const QSize shortSize = label->sizeHint();
    EXPECT_EQ(label->size(), shortSize) << c.name;
    // The geometry was 100 to 299 wide. Auto size shrinks the label to the short caption's hint,
    // so a right-kept label ends at 299 and starts at 300 minus its width.
    EXPECT_EQ(label->geometry().right(), c.keepsRight ? 299 : 100 + shortSize.width() - 1) << c.name;
    EXPECT_EQ(label->x(), c.keepsRight ? 300 - shortSize.width() : 100) << c.name;

    label->setText(QStringLiteral("长一些的标题文字"));
    EXPECT_GT(label->width(), shortSize.width()) << c.name;
    EXPECT_EQ(label->geometry().right(), c.keepsRight ? 299 : 100 + label->width() - 1) << c.name;

    QFont big = label->font();
    big.setPixelSize(30);
    label->setFont(big);
    // A new font resizes the label as well, and the same edge stays put.
    EXPECT_EQ(label->size(), label->sizeHint()) << c.name << ": a new font resizes too";
    EXPECT_EQ(label->x() + (c.keepsRight ? label->width() : 0), c.keepsRight ? 300 : 100) << c.name;
  }

  // Placed by hand and shown: the size of its caption from the start.
  QWidget form;
  auto* placed = new TVlLabel(QStringLiteral("放好的标题"), &form);
  placed->move(50, 5);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Only moved, never sized, the label gets its caption's hint size once shown.
  EXPECT_EQ(placed->geometry(), QRect(QPoint(50, 5), placed->sizeHint()));

  // A turned label takes its turned box; one with auto size off keeps what it was given.
  auto* turned = new TVlLabel(QStringLiteral("竖着的标题文字"), &form);
  turned->setGeometry(0, 0, 10, 10);
  turned->SetAngle(90);
  // Turned a quarter, the label takes the turned box: taller than wide.
  EXPECT_GT(turned->height(), 2 * turned->width());
  turned->SetAutoSize(false);
  turned->setGeometry(0, 0, 10, 10);
  turned->setText(QStringLiteral("别的"));
  // With auto size off, a new caption leaves the given 10 by 10.
  EXPECT_EQ(turned->size(), QSize(10, 10));
}

TEST(VlLabel, PathEllipsisKeepsTheLastPartWhole) {
  const QFontMetrics fm(QApplication::font());
  const QString path = QStringLiteral("/很长的文件夹/一层又一层/最后的文件名.txt");
  const QString tail = QStringLiteral("/最后的文件名.txt");
  const QString ellipsis(QChar(0x2026));
  // Given exactly the path's own width, the path comes back unchanged.
  EXPECT_EQ(PathElided(fm, path, fm.horizontalAdvance(path)), path);

  // Room for the last part plus a few characters of the first folder: the start, an ellipsis and
  // the whole last part are kept.
  const QString cut = PathElided(fm, path, fm.horizontalAdvance(tail) + fm.horizontalAdvance(QStringLiteral("很长的文件")));
  EXPECT_TRUE(cut.endsWith(tail)) << cut.toStdString();
  EXPECT_TRUE(cut.startsWith(QStringLiteral("/很"))) << cut.toStdString();
  EXPECT_TRUE(cut.contains(ellipsis)) << cut.toStdString();

  // Too narrow for the file name: its end stays, and so does a back-slashed path's.
  for (const QString& p : {path, QStringLiteral("C:\\很长的文件夹\\最后的文件名.txt")}) {
    // Narrower than the file name: the text starts with the ellipsis and keeps the name's end,
    // both with '/' and with '\' separators.
    const QString narrow = PathElided(fm, p, fm.horizontalAdvance(QStringLiteral("名.txt")) + fm.horizontalAdvance(ellipsis));
    EXPECT_TRUE(narrow.startsWith(ellipsis)) << narrow.toStdString();
    EXPECT_TRUE(narrow.endsWith(QStringLiteral(".txt"))) << narrow.toStdString();
  }
}

TEST(VlLabel, PictureOfTheLinkLabelsAndEffects) {
  QWidget form;
  form.setWindowTitle(QStringLiteral("标签"));
  auto* layout = new QVBoxLayout(&form);
  auto* help = new TVlURLLabel(QStringLiteral("点击这里查看帮助说明"), &form);
  auto* token = new TVlURLLabel(QStringLiteral("【第一张图片】"), &form);
  token->SetUnvisitedColor(Qt::blue);
  auto* visited = new TVlURLLabel(QStringLiteral("已经访问过的链接"), &form);
  visited->SetVisited(true);
  auto* framed = new TVlLabel(QStringLiteral("凸起文字，带边框"), &form);
  framed->SetTextStyle(tsRaised);
  framed->SetBorderOuter(fsLowered);
  framed->SetTextMargin(4);
  auto* shadow = new TVlLabel(QStringLiteral("阴影文字"), &form);
  shadow->SetTextStyle(tsShadow);
  shadow->SetBorderOuter(fsFlatRounded);
  shadow->SetLayout(tlCenter);
  auto* condensed = new TVlLabel(QStringLiteral("/很长的文件夹/一层又一层/最后的文件名.txt"), &form);
  condensed->SetCondenseCaption(ccWithinPath);
  condensed->setMaximumWidth(200);
  auto* turned = new QWidget(&form);
  auto* turnedRow = new QHBoxLayout(turned);
  for (int angle : {90, 30, 180, 270}) {
    auto* t = new TVlLabel(QStringLiteral("旋转%1度").arg(angle), turned);
    t->SetAngle(angle);
    t->setAlignment(Qt::AlignHCenter);
    turnedRow->addWidget(t);
  }
  for (QWidget* w : {static_cast<QWidget*>(help), static_cast<QWidget*>(token),
                     static_cast<QWidget*>(visited), static_cast<QWidget*>(framed),
                     static_cast<QWidget*>(shadow), static_cast<QWidget*>(condensed), turned})
    layout->addWidget(w);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  for (TVlLabel* l : form.findChildren<TVlLabel*>()) {
    // The condensed label is capped at 200 wide, so it alone may be narrower than its hint.
    if (l != condensed) {
      EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
    }
  }
  const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOTS");
  // The picture is saved only when the folder is named in the environment.
  if (!folder.isEmpty()) form.grab().save(folder + QStringLiteral("/link_labels.png"));
}

}  // namespace
}  // namespace velmora::ui
