// The label helpers as tables: HSL arithmetic, curved-text geometry, frame insets and pixels on
// a small image, the frame controller's property pushing and update counter, and the blinking
// list's life and phases.
#include "ui/controls/label_support.h"
#include "ui/controls/vl_label.h"

#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::ui {
namespace {

TEST(LabelColours, HslOfAFewColoursAndBack) {
  struct Case {
    QColor color;
    Hsl hsl;
    QColor back;  // the colour the HSL value gives again
  };
  // Saturation and luminance run from 0 to 240 and hue goes round in 240 steps, so green is 80 and
  // blue 160. Orange (255,128,0) gives hue 20. Pure green and blue do not come back exactly.
  const Case cases[] = {
      {QColor(255, 0, 0), {0, 240, 120}, QColor(255, 0, 0)},
      {QColor(0, 255, 0), {80, 240, 120}, QColor(0, 255, 2)},  // hue is scaled by 239 on the way back
      {QColor(0, 0, 255), {160, 240, 120}, QColor(4, 0, 255)},
      {QColor(255, 255, 255), {0, 0, 240}, QColor(255, 255, 255)},
      {QColor(0, 0, 0), {0, 0, 0}, QColor(0, 0, 0)},
      {QColor(128, 128, 128), {0, 0, 120}, QColor(128, 128, 128)},
      {QColor(255, 128, 0), {20, 240, 120}, QColor(255, 128, 0)},
  };
  for (const Case& c : cases) {
    const Hsl hsl = HslFromColor(c.color);
    EXPECT_EQ(hsl, c.hsl) << c.color.name().toStdString() << " " << hsl.h << "," << hsl.s << "," << hsl.l;
    EXPECT_EQ(ColorFromHsl(c.hsl.h, c.hsl.s, c.hsl.l), c.back) << c.color.name().toStdString();
  }
}

TEST(LabelColours, LuminanceMovesAreBoundedAtBlackAndWhite) {
  // 32 * 240 / 255 is about 30.1, so this grey's luminance is 30.
  const QColor gray30(32, 32, 32);  // luminance 30
  ASSERT_EQ(HslFromColor(gray30).l, 30);
  // Darkening by 50 from 30 would go below 0, so the result stops at black. Lightening by 240
  // stops at white in the same way.
  EXPECT_EQ(DarkerColor(gray30, 50), QColor(0, 0, 0));
  EXPECT_EQ(LighterColor(QColor(200, 10, 10), 240), QColor(255, 255, 255));
  EXPECT_EQ(AdjustColorLuminance(gray30, 0), gray30);
  EXPECT_EQ(AdjustColorLuminance(gray30, -50), QColor(0, 0, 0));
  // A positive step adds straight to the luminance: 30 + 30 gives 60.
  EXPECT_EQ(HslFromColor(AdjustColorLuminance(gray30, 30)).l, 60);
}

TEST(LabelSupport, CurvedTextOriginsAndRadii) {
  const int w = 101, h = 61, b = 3;
  struct Case {
    TCenterPoint point;
    CurveGeometry geometry;
  };
  // With w 101, h 61 and border 3, full spans are 101 - 6 = 95 and 61 - 6 = 55. Centred points sit
  // at 101 / 2 = 50 and 61 / 2 = 30, and their radius is that half minus both borders: 44 and 24.
  // Left and top origins sit at the border (3), while right-centre and lower-right x and lower y
  // sit at the size minus the border (98, 58).
  const Case cases[] = {
      {cpUpperLeft, {{3, 3}, 95, 55}},    {cpUpperCenter, {{50, 3}, 44, 55}},
      {cpUpperRight, {{101, 3}, 95, 55}}, {cpLeftCenter, {{3, 30}, 95, 24}},
      {cpCenter, {{50, 30}, 44, 24}},     {cpRightCenter, {{98, 30}, 95, 24}},
      {cpLowerLeft, {{3, 58}, 95, 55}},   {cpLowerCenter, {{50, 58}, 44, 55}},
      {cpLowerRight, {{98, 58}, 95, 55}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CurvedTextGeometry(c.point, w, h, b), c.geometry) << int(c.point);
}

TEST(LabelSupport, NoOldWindowsVersionAndOutlineFontsTurn) {
  // Every code from -1 to 9 is reported as not matching.
  for (int code = -1; code <= 9; ++code) EXPECT_FALSE(WindowsVersionIs(code)) << code;
  QFont bold;
  bold.setBold(true);
  EXPECT_EQ(CreateRotatedFont(bold).weight(), QFont::Bold);
  EXPECT_TRUE(SystemStyleActive());
  EXPECT_FALSE(StyleFontColor().isValid());
}

// Each frame style on a 12 x 12 image filled white: the rectangle left inside, the corner pixel
// and the pixel just inside the corner.
TEST(FramePainter, InsetsAndCornerPixelsPerStyle) {
  // Every parameter colour is distinct, so each sampled pixel shows which colour painted it.
  const QColor white(255, 255, 255), flat(10, 20, 200), parent(1, 2, 3), control(4, 5, 6),
      border(7, 8, 9), hi(250, 240, 230), sh(40, 50, 60);
  // The 3D styles paint from the system palette, not from the colours set in the parameters, so
  // their expected pixels are read from it.
  const QColor btnShadow = SystemColor(SysColor::BtnShadow), btnHigh = SystemColor(SysColor::BtnHighlight),
               dark = SystemColor(SysColor::Dk3DShadow), light = SystemColor(SysColor::Light3D),
               btnText = SystemColor(SysColor::BtnText);
  struct Case {
    TFrameStyleEx style;
    int bevel;
    QRect inside;
    QColor corner;     // (0, 0)
    QColor nextIn;     // (1, 1)
    QColor farCorner;  // (11, 11)
  };
  // Insets read from the cases: none 0, flat 1, and 2 for bold flat, the 3D styles and the rounded
  // ring; status and popup take the bevel width, 3 here. Status puts the shadow colour top-left
  // and the highlight bottom-right; popup reverses them.
  const Case cases[] = {
      {fsNone, 1, QRect(0, 0, 12, 12), white, white, white},
      {fsFlat, 1, QRect(1, 1, 10, 10), flat, white, flat},
      {fsFlatBold, 1, QRect(2, 2, 8, 8), flat, flat, flat},
      {fsGroove, 1, QRect(2, 2, 8, 8), btnShadow, btnHigh, btnHigh},
      {fsBump, 1, QRect(2, 2, 8, 8), btnHigh, btnShadow, btnShadow},
      {fsLowered, 1, QRect(2, 2, 8, 8), btnShadow, dark, btnHigh},
      {fsRaised, 1, QRect(2, 2, 8, 8), light, btnHigh, dark},
      {fsButtonDown, 1, QRect(2, 2, 8, 8), btnText, btnShadow, btnText},
      {fsButtonUp, 1, QRect(2, 2, 8, 8), btnHigh, light, dark},
      {fsStatus, 3, QRect(3, 3, 6, 6), sh, sh, hi},
      {fsPopup, 3, QRect(3, 3, 6, 6), hi, hi, sh},
      // the ring corner keeps the parent's colour; a pixel sits inside each corner
      {fsFlatRounded, 1, QRect(2, 2, 8, 8), parent, flat, parent},
  };
  for (const Case& c : cases) {
    // Each style gets a fresh white image, so no case sees pixels painted by another.
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(white);
    QPainter painter(&image);
    FrameParams p;
    p.outer = c.style;
    p.bevelWidth = c.bevel;
    p.flatColor = flat;
    p.flatColorAdjustment = 0;
    p.parentColor = parent;
    p.controlColor = control;
    p.borderColor = border;
    p.highlightColor = hi;
    p.shadowColor = sh;
    const QRect inside = DrawFrameBorder(painter, image.rect(), p);
    painter.end();
    EXPECT_EQ(inside, c.inside) << int(c.style);
    // FrameInset gives the same inset without painting, for the style and bevel width given.
    EXPECT_EQ(FrameInset(c.style, c.bevel), c.inside.left()) << int(c.style);
    // Compared as 8-bit RGB: palette colours carry 16-bit channels.
    EXPECT_EQ(image.pixel(0, 0), c.corner.rgb()) << int(c.style);
    EXPECT_EQ(image.pixel(1, 1), c.nextIn.rgb()) << int(c.style);
    EXPECT_EQ(image.pixel(11, 11), c.farCorner.rgb()) << int(c.style);
    // Only the border ring is painted; the rectangle returned is left for the content.
    EXPECT_EQ(image.pixel(6, 6), white.rgb()) << int(c.style) << ": the middle stays unpainted";
  }
}

TEST(FramePainter, OnlyTheSelectedSidesAndTheBorderWidth) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  FrameParams p;
  p.outer = fsFlat;
  // Only the left and top sides are drawn. Right and bottom lose nothing, so the inside keeps full
  // extent there.
  p.sides = sdLeft | sdTop;
  p.flatColor = QColor(0, 0, 255);
  p.flatColorAdjustment = 0;
  p.borderWidth = 2;
  p.borderColor = QColor(255, 0, 0);
  const QRect inside = DrawFrameBorder(painter, image.rect(), p);
  painter.end();
  // One flat pixel plus the border width of 2 gives an inset of 3 on the selected sides, so 10 - 3
  // leaves 7 each way.
  EXPECT_EQ(inside, QRect(3, 3, 7, 7));
  EXPECT_EQ(image.pixelColor(0, 5), QColor(0, 0, 255));
  // Columns 1 and 2 hold the 2-pixel red border just inside the flat blue line at column 0.
  EXPECT_EQ(image.pixelColor(2, 5), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(9, 5), QColor(Qt::white)) << "the right side is not selected";
  // A flat colour adjusted by +240 is white.
  EXPECT_EQ(AdjustColorLuminance(QColor(0, 0, 255), 240), QColor(Qt::white));
}

// A control the frame controller knows only by its properties.
class PlainControl : public QObject {
  Q_OBJECT
  Q_PROPERTY(QColor Color MEMBER color)
  Q_PROPERTY(QColor FocusColor MEMBER focusColor)
  Q_PROPERTY(int FrameControllerNotifications MEMBER notifications)
 public:
  QColor color;
  QColor focusColor;
  // A bit mask indexed by the frame-controller property enum; starting with every bit set, the
  // control receives every property it is sent.
  int notifications = kAllFrameNotifications;
  int writes = 0;
};

// The controller writes its look through the properties named Color and FocusColor, and reads
// FrameControllerNotifications to decide which of them this control wants.
TEST(FrameController, PushesItsLookThroughTheControlsOwnProperties) {
  TVlFrameController controller;
  PlainControl control;
  controller.AddControl(&control);
  EXPECT_EQ(control.color, controller.Color()) << "joining applies every property";

  // FocusColor held the same value as Color: both change.
  ASSERT_EQ(controller.FocusColor(), controller.Color());
  // Because the focus colour equalled the old colour, it follows the new one.
  controller.SetColor(QColor(1, 2, 3));
  EXPECT_EQ(controller.FocusColor(), QColor(1, 2, 3));
  EXPECT_EQ(control.color, QColor(1, 2, 3));
  EXPECT_EQ(control.focusColor, QColor(1, 2, 3));
  // Different values: only Color moves.
  controller.SetFocusColor(QColor(9, 9, 9));
  controller.SetColor(QColor(4, 5, 6));
  EXPECT_EQ(controller.FocusColor(), QColor(9, 9, 9));

  // A control that asks only for the focus colour gets only that.
  control.notifications = 1 << fcpFocusColor;
  controller.SetColor(QColor(7, 7, 7));
  EXPECT_EQ(control.color, QColor(4, 5, 6));
  controller.SetFocusColor(QColor(8, 8, 8));
  EXPECT_EQ(control.focusColor, QColor(8, 8, 8));
  control.notifications = kAllFrameNotifications;

  // Inside an update nothing is written; the last EndUpdate writes all, extra ones stay at 0.
  controller.BeginUpdate();
  controller.SetColor(QColor(10, 10, 10));
  EXPECT_EQ(control.color, QColor(4, 5, 6));
  controller.EndUpdate();
  EXPECT_EQ(control.color, QColor(10, 10, 10));
  // The colour is cleared by hand so the next writes can be seen.
  control.color = QColor();
  // Extra EndUpdate calls leave the counter at 0 instead of going negative, and each applies every
  // property again.
  controller.EndUpdate();
  controller.EndUpdate();
  EXPECT_EQ(controller.UpdateCount(), 0);
  EXPECT_EQ(control.color, QColor(10, 10, 10)) << "an extra EndUpdate still applies all";

  // Assign copies the look inside one update.
  TVlFrameController other;
  // Assign wraps its copying in its own update, so the counter is back at 0 afterwards.
  other.Assign(controller);
  EXPECT_EQ(other.Color(), QColor(10, 10, 10));
  EXPECT_EQ(other.UpdateCount(), 0);

  controller.RemoveControl(&control);
  EXPECT_EQ(controller.ControlCount(), 0);
}

TEST(FrameController, ALabelTakesTheFrameOnlyWhileItIsVisible) {
  TVlFrameController controller;
  TVlLabel label(QStringLiteral("标签"));
  // Style and colour are set before the label joins, and the label still shows no frame until
  // FrameVisible is switched on.
  controller.SetFrameStyle(fsFlatBold);
  controller.SetColor(QColor(100, 100, 100));
  label.SetFrameController(&controller);
  EXPECT_EQ(label.BorderOuter(), fsNone) << "FrameVisible is off";
  controller.SetFrameVisible(true);
  EXPECT_EQ(label.BorderOuter(), fsFlatBold);
  EXPECT_EQ(label.Color(), QColor(100, 100, 100));
  // The shadow is derived from the controller's colour, darkened by 50 luminance steps.
  EXPECT_EQ(label.BorderShadow(), DarkerColor(QColor(100, 100, 100), 50));
  EXPECT_EQ(label.FlatColorAdjustment(), 0);
  {
    // A controller that goes away is forgotten by its labels.
    auto shortLived = std::make_unique<TVlFrameController>();
    // Joining another controller takes the label out of the first one's list.
    label.SetFrameController(shortLived.get());
    EXPECT_EQ(controller.ControlCount(), 0);
  }
  // Destroying the short-lived controller at the end of the block cleared the label's pointer to
  // it.
  EXPECT_EQ(label.FrameController(), nullptr);
}

TEST(BlinkingList, LivesFromTheFirstLabelToTheLastAndDrivesTheBlinkingOnes) {
  // The list is shared by all labels and exists only while at least one label exists.
  ASSERT_EQ(BlinkingList(), nullptr);
  auto first = std::make_unique<TVlLabel>(QStringLiteral("一"));
  auto second = std::make_unique<TVlLabel>(QStringLiteral("二"));
  TVlBlinkingControlsList* list = BlinkingList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_TRUE(list->Timer().isActive());
  // A new list starts in the Off phase with its timer already running.
  EXPECT_EQ(list->State(), BlinkState::Off);

  first->SetFontColor(QColor(0, 0, 0));
  first->SetBlinkColor(QColor(255, 0, 0));
  first->SetBlinking(true);
  second->SetFontColor(QColor(0, 0, 0));
  // The interval is set through the second label and read back through the first, because the list
  // holds one set of intervals.
  second->SetBlinkIntervalOn(300);
  EXPECT_EQ(first->BlinkIntervalOn(), 300) << "the intervals are shared";

  // Each timer call flips the phase. In the On phase a blinking label shows its blink colour, and
  // a non-blinking one keeps its font colour.
  list->TimerFired();
  EXPECT_EQ(list->State(), BlinkState::On);
  EXPECT_EQ(first->TextColor(), QColor(255, 0, 0));
  EXPECT_EQ(second->TextColor(), QColor(0, 0, 0)) << "not blinking";
  list->TimerFired();
  EXPECT_EQ(list->State(), BlinkState::Off);
  // After this flip the timer runs at 300 ms, the value given through SetBlinkIntervalOn.
  EXPECT_EQ(list->Timer().interval(), 300);
  EXPECT_EQ(first->TextColor(), QColor(0, 0, 0));
  list->TimerFired();
  // The third call left the first label red; switching blinking off puts the font colour back
  // straight away.
  first->SetBlinking(false);
  EXPECT_EQ(first->TextColor(), QColor(0, 0, 0)) << "switching off restores the font colour";

  first.reset();
  // Destroying one of two labels keeps the same list; only the last one takes it away.
  EXPECT_EQ(BlinkingList(), list);
  second.reset();
  EXPECT_EQ(BlinkingList(), nullptr);
  TVlLabel again;
  EXPECT_NE(BlinkingList(), nullptr) << "the next label makes a new list";
}

TEST(RegIniFile, WritesAtOnceOrWhenItGoesAway) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("look.ini"));
  {
    TVlRegIniFile store;
    store.SetPath(path);
    // By default each write goes to disk at once.
    EXPECT_TRUE(store.WriteString(QStringLiteral("Frame"), QStringLiteral("Style"), QStringLiteral("平")));
    EXPECT_TRUE(QFileInfo::exists(path)) << "written at once";
    store.SetAutoUpdateIniFile(false);
    store.WriteString(QStringLiteral("Frame"), QStringLiteral("Color"), QStringLiteral("red"));
    TVlRegIniFile reader;
    reader.SetPath(path);
    // With automatic writing off, the value is held in memory, so a second store reading the file
    // sees only the default "-".
    EXPECT_EQ(reader.ReadString(QStringLiteral("frame"), QStringLiteral("color"), QStringLiteral("-")),
              QStringLiteral("-"));
  }
  TVlRegIniFile reader;
  reader.SetPath(path);
  // Leaving the block destroyed the first store, which wrote its held value. Section and key names
  // match regardless of case.
  EXPECT_EQ(reader.ReadString(QStringLiteral("Frame"), QStringLiteral("Style"), {}), QStringLiteral("平"));
  EXPECT_EQ(reader.ReadString(QStringLiteral("frame"), QStringLiteral("color"), {}), QStringLiteral("red"))
      << "written when it went away; names without case";
}

// The file's encoding as chosen: code page 936 by default, UTF-8, or UTF-16 with its mark; a
// changed encoding or folder reads the storage again.
TEST(RegIniFile, WritesAndReadsInTheChosenEncoding) {
  QTemporaryDir dir;
  const QString text = QStringLiteral("癨瞺鏱™😀");
  struct Row {
    TVlIniFileEncoding encoding;
    QString text;
    QByteArray bytes;  // how the value is on disk
  };
  // The default encoding writes only the first two characters, whose bytes are listed; UTF-8 and
  // UTF-16 carry the whole text, emoji included. The UTF-16 row expects the raw code units of the
  // string.
  const Row rows[] = {{feDefault, QStringLiteral("癨瞺"), QByteArrayLiteral("\xb0\x5c\xb2\x7e")},  // code page 936
                      {feUTF8, text, text.toUtf8()},
                      {feUnicode, text, QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.encoding));
    const QString path = dir.filePath(QStringLiteral("look%1.ini").arg(int(row.encoding)));
    TVlRegIniFile store;
    store.SetPath(path);
    store.SetFileEncoding(row.encoding);
    EXPECT_EQ(store.FileEncoding(), row.encoding);
    ASSERT_TRUE(store.WriteString(QStringLiteral("Frame"), QStringLiteral("Name"), row.text));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Only containment is checked, because the value shares the file with its section and key
    // lines.
    EXPECT_TRUE(bytes.contains(row.bytes));
    if (row.encoding == feUnicode) {
      EXPECT_TRUE(bytes.startsWith("\xff\xfe"));
    }
    TVlRegIniFile reader;
    reader.SetPath(path);
    // The reader is given the same encoding as the writer, since the file is read in the encoding
    // set on the store.
    reader.SetFileEncoding(row.encoding);
    EXPECT_EQ(reader.ReadString(QStringLiteral("Frame"), QStringLiteral("Name"), {}), row.text);
  }
  TVlRegIniFile store;
  store.ReadString(QStringLiteral("a"), QStringLiteral("b"), {});
  // After a read the store is current. Changing the encoding or the special folder marks it for
  // reading again, and the read in between clears the mark.
  EXPECT_FALSE(store.NeedsRefresh());
  store.SetFileEncoding(feUnicode);
  EXPECT_TRUE(store.NeedsRefresh());
  store.ReadString(QStringLiteral("a"), QStringLiteral("b"), {});
  store.SetSpecialFolder(sfUserDocuments);
  EXPECT_TRUE(store.NeedsRefresh());
  EXPECT_EQ(store.SpecialFolder(), sfUserDocuments);
}

// A relative path lies in the chosen special folder; an absolute one stays as it is.
TEST(RegIniFile, ARelativePathLiesInTheSpecialFolder) {
  TVlRegIniFile store;
  store.SetPath(QStringLiteral("velmora/look.ini"));
  // Without a special folder the relative path is used as given.
  EXPECT_EQ(store.FilePath(), QStringLiteral("velmora/look.ini"));
  store.SetSpecialFolder(sfUserDocuments);
  EXPECT_EQ(store.FilePath(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                  QStringLiteral("/velmora/look.ini"));
  store.SetSpecialFolder(sfUserAppDataLocal);
  EXPECT_EQ(store.FilePath(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                  QStringLiteral("/velmora/look.ini"));
  // An absolute path ignores the special folder still set.
  store.SetPath(QStringLiteral("/etc/look.ini"));
  EXPECT_EQ(store.FilePath(), QStringLiteral("/etc/look.ini"));
}

// The frame controller's settings location is forgotten when it goes away and not copied.
TEST(FrameController, ForgetsItsSettingsLocationAndDoesNotCopyIt) {
  TVlFrameController controller;
  EXPECT_EQ(controller.RegIniFile(), nullptr);
  auto store = std::make_unique<TVlRegIniFile>();
  controller.SetRegIniFile(store.get());
  EXPECT_EQ(controller.RegIniFile(), store.get());
  TVlFrameController copy;
  copy.Assign(controller);
  // Assign copies the look but leaves the copy without a settings store.
  EXPECT_EQ(copy.RegIniFile(), nullptr);
  store.reset();
  // Destroying the store clears the controller's pointer to it.
  EXPECT_EQ(controller.RegIniFile(), nullptr);
}

}  // namespace
}  // namespace velmora::ui

#include "label_support_test.moc"
