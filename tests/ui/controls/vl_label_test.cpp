// The self-painted label and the link label worked with real mouse events: hover colours, the
// click order (handler, then the address through the prompt service), visited colours on the
// grabbed pixels, angles, and a picture of a few labels for a person to look at.
#include "ui/controls/vl_label.h"

#include "tests/support/ui/scripted_prompts.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

// Pixels of the grabbed label in exactly that colour.
int CountPixels(QWidget& w, const QColor& color) {
  const QImage image = w.grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == color) ++n;
  return n;
}

void Enter(QWidget& w) {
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
  for (const Case& c : {Case{-90, 270}, Case{400, 40}, Case{360, 0}, Case{90, 90}}) {
    label.SetAngle(c.set);
    EXPECT_EQ(label.Angle(), c.stored) << c.set;
  }
  EXPECT_EQ(label.Rotation(), roFlat);
  label.SetRotation(roNone);
  EXPECT_EQ(label.Angle(), 0);
  label.SetRotation(roCurve);
  label.SetAngle(30);
  EXPECT_EQ(label.Rotation(), roCurve) << "a curved label keeps its rotation";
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

  Enter(*label);
  EXPECT_EQ(label->TextColor(), QColor(255, 0, 0));
  EXPECT_GT(CountPixels(*label, QColor(255, 0, 0)), 10) << "the text is painted red";
  Leave(*label);
  EXPECT_EQ(label->TextColor(), QColor(0, 0, 0));
  EXPECT_EQ(CountPixels(*label, QColor(255, 0, 0)), 0);

  // Switching the option off while hovering restores the colour too.
  Enter(*label);
  label->SetFlyByEnabled(false);
  EXPECT_EQ(label->TextColor(), QColor(0, 0, 0));
}

TEST(VlURLLabel, ClickRunsTheHandlerThenOpensTheAddressAndShowsVisited) {
  ScriptedPrompts prompts;
  QWidget form;
  auto* label = new TVlURLLabel(QStringLiteral("帮助"), &form);
  label->SetURL(QStringLiteral("  https://help.example.test/page#Babydescribebulkedit "));
  label->SetVisitedColor(QColor(255, 0, 0));
  label->SetUnvisitedColor(QColor(0, 0, 255));
  label->adjustSize();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(label->font().underline());
  EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
  EXPECT_GT(CountPixels(*label, QColor(0, 0, 255)), 10);

  int handled = 0;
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
  EXPECT_GT(CountPixels(*label, QColor(255, 0, 0)), 10);
  EXPECT_EQ(CountPixels(*label, QColor(0, 0, 255)), 0);

  // A press that is released outside the label is no click.
  QTest::mousePress(label, Qt::LeftButton);
  QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_EQ(handled, 1);
}

TEST(VlURLLabel, WithoutURLTheCaptionOpensOnlyWhenItIsAnAddress) {
  ScriptedPrompts prompts;
  struct Case {
    const char* caption;
    bool opens;
  };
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
    const qsizetype before = prompts.OpenedAddresses().size();
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(prompts.OpenedAddresses().size() - before, c.opens ? 1 : 0) << c.caption;
    EXPECT_EQ(label.Visited(), c.opens) << c.caption;
  }
}

// A desktop that cannot open the address leaves the label unvisited.
class RefusingPrompts final : public PromptService {
 public:
  RefusingPrompts() : previous_(SetPromptService(this)) {}
  ~RefusingPrompts() override { SetPromptService(previous_); }
  PromptAnswer Message(QWidget*, const QString&, PromptIcon, const QString&, PromptButtons) override {
    return PromptAnswer::Ok;
  }
  bool OpenFileName(QWidget*, FileChoice&) override { return false; }
  bool SaveFileName(QWidget*, FileChoice&) override { return false; }
  bool FolderName(QWidget*, const QString&, QString&) override { return false; }
  int RunModal(QDialog&) override { return 0; }
  bool OpenAddress(const QUrl&) override { return (++tries, false); }
  int tries = 0;

 private:
  PromptService* previous_;
};

TEST(VlURLLabel, AFailedOpenChangesNothingVisible) {
  RefusingPrompts prompts;
  TVlURLLabel label(QStringLiteral("https://www.example.test/a.htm"));
  label.show();
  const QColor before = label.TextColor();
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(prompts.tries, 1);
  EXPECT_FALSE(label.Visited());
  EXPECT_EQ(label.TextColor(), before);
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
  for (QWidget* w : {static_cast<QWidget*>(help), static_cast<QWidget*>(token),
                     static_cast<QWidget*>(visited), static_cast<QWidget*>(framed),
                     static_cast<QWidget*>(shadow), static_cast<QWidget*>(condensed)})
    layout->addWidget(w);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  for (TVlLabel* l : form.findChildren<TVlLabel*>()) {
    if (l != condensed) {
      EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
    }
  }
  const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) form.grab().save(folder + QStringLiteral("/link_labels.png"));
}

}  // namespace
}  // namespace velmora::ui
