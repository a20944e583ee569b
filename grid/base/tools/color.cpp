// Colour arithmetic of the grid library and the resolution of system colours through a
// palette, so that every painter reads the current style's colours at use.
#include "grid/base/tools/color.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::grid {
namespace {

// Each entry ties a platform colour index to the palette group and role read for it.
struct SystemColorRole {
  quint32 index;
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// The platform's colour indices and the palette roles that stand for them.
constexpr SystemColorRole kSystemColors[] = {
    {0, QPalette::Active, QPalette::Mid},                // scroll bar
    {5, QPalette::Active, QPalette::Base},               // window
    {6, QPalette::Active, QPalette::Shadow},             // window frame
    {7, QPalette::Active, QPalette::Text},               // menu text
    {8, QPalette::Active, QPalette::Text},               // window text
    {13, QPalette::Active, QPalette::Highlight},         // highlight
    {14, QPalette::Active, QPalette::HighlightedText},   // highlight text
    {15, QPalette::Active, QPalette::Button},            // button face
    {16, QPalette::Active, QPalette::Dark},              // button shadow
    {17, QPalette::Disabled, QPalette::Text},            // grey text
    {18, QPalette::Active, QPalette::ButtonText},        // button text
    {20, QPalette::Active, QPalette::Light},             // button highlight
    {21, QPalette::Active, QPalette::Shadow},            // 3-D dark shadow
    {22, QPalette::Active, QPalette::Midlight},          // 3-D light
    {23, QPalette::Active, QPalette::ToolTipText},       // info text
    {24, QPalette::Active, QPalette::ToolTipBase},       // info background
};

// The value is clamped to 0..255 and then truncated; the callers round before calling.
int Clamp255(double v) { return int(std::clamp(v, 0.0, 255.0)); }

}  // namespace

TColor ColorToRGB(TColor color, const QPalette* palette) {
  // The markers are replaced before the system test. clNone lacks the 0xFF high byte, so otherwise
  // it would come back as a masked RGB value.
  if (color == clNone || color == clDefault) color = clWindow;
  // Plain colours lose their high byte, so 0x120000FF reads as 0x0000FF.
  if (!color.IsSystem()) return TColor(color.Value() & 0xFFFFFFu);
  const QPalette pal = palette ? *palette : QApplication::palette();
  // Only the low byte selects the entry, and the first matching index wins. The grey-text entry is
  // the one read from the disabled group.
  const quint32 index = color.Value() & 0xFFu;
  for (const SystemColorRole& entry : kSystemColors) {
    if (entry.index == index) return FromQColor(pal.color(entry.group, entry.role));
  }
  // An index with no entry, such as that of clBackground, resolves to black.
  return clBlack;
}

QColor ToQColor(TColor color, const QPalette* palette) {
  const TColor rgb = ColorToRGB(color, palette);
  return QColor(rgb.Red(), rgb.Green(), rgb.Blue());
}

TColor FromQColor(const QColor& color) {
  // Alpha is dropped; a TColor has no alpha channel.
  return TColor::Rgb(color.red(), color.green(), color.blue());
}

TColor MixColorsX(TColor a, TColor b, double amount) {
  const TColor x = ColorToRGB(a), y = ColorToRGB(b);
  // std::nearbyint rounds ties to even under the default rounding mode, as the platform's Round.
  auto mix = [amount](int p, int q) { return Clamp255(p + std::nearbyint((q - p) / 255.0 * amount)); };
  return TColor::Rgb(mix(x.Red(), y.Red()), mix(x.Green(), y.Green()), mix(x.Blue(), y.Blue()));
}

TColor MixColorsPercentX(TColor a, TColor b, int percent) {
  const TColor x = ColorToRGB(a), y = ColorToRGB(b);
  // percent 0 keeps a and 100 gives b; anything beyond is clamped per channel. With channels 0 and
  // 255 at 30, the value is 76.5, which rounds to 76.
  auto mix = [percent](int p, int q) { return Clamp255(std::nearbyint(p + percent * (q - p) / 100.0)); };
  return TColor::Rgb(mix(x.Red(), y.Red()), mix(x.Green(), y.Green()), mix(x.Blue(), y.Blue()));
}

int ColorLuminanceX(TColor color) {
  const TColor c = ColorToRGB(color);
  // The weights sum to 256, so white gives 255 and black 0. Pure red gives 77*255/256, truncated
  // to 76.
  return (c.Red() * 77 + c.Green() * 150 + c.Blue() * 29) / 256;
}

TColor GrayColorX(TColor color) {
  const int l = ColorLuminanceX(color);
  return TColor::Rgb(l, l, l);
}

TColor DarkerColorX(TColor a, TColor b) {
  return ColorLuminanceX(b) < ColorLuminanceX(a) ? b : a;
}

quint32 ColorToImageListColorX(TColor color) {
  // All other colours resolve to 24-bit RGB, whose zero high byte keeps them apart from both
  // image-list markers.
  if (color == clNone) return CLR_NONE;
  if (color == clDefault) return CLR_DEFAULT;
  return ColorToRGB(color).Value();
}

bool ColorFromTextX(const QString& text, TColor& color) {
  static const struct {
    const char* name;
    quint32 value;
  } kNames[] = {
      {"clBlack", 0x000000},   {"clMaroon", 0x000080},     {"clGreen", 0x008000},
      {"clOlive", 0x008080},   {"clNavy", 0x800000},       {"clPurple", 0x800080},
      {"clTeal", 0x808000},    {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
      {"clRed", 0x0000FF},     {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},    {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
      {"clLtGray", 0xC0C0C0},  {"clDkGray", 0x808080},     {"clWhite", 0xFFFFFF},
      {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF},
      {"clMedGray", 0xA4A0A0}, {"clNone", 0x1FFFFFFF},     {"clDefault", 0x20000000},
      {"clScrollBar", 0xFF000000}, {"clBackground", 0xFF000001}, {"clActiveCaption", 0xFF000002},
      {"clInactiveCaption", 0xFF000003}, {"clMenu", 0xFF000004}, {"clWindow", 0xFF000005},
      {"clWindowFrame", 0xFF000006}, {"clMenuText", 0xFF000007}, {"clWindowText", 0xFF000008},
      {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A}, {"clInactiveBorder", 0xFF00000B},
      {"clAppWorkSpace", 0xFF00000C}, {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
      {"clBtnFace", 0xFF00000F}, {"clBtnShadow", 0xFF000010}, {"clGrayText", 0xFF000011},
      {"clBtnText", 0xFF000012}, {"clInactiveCaptionText", 0xFF000013}, {"clBtnHighlight", 0xFF000014},
      {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016}, {"clInfoText", 0xFF000017},
      {"clInfoBk", 0xFF000018}, {"clHotLight", 0xFF00001A}, {"clGradientActiveCaption", 0xFF00001B},
      {"clGradientInactiveCaption", 0xFF00001C}, {"clMenuHighlight", 0xFF00001D}, {"clMenuBar", 0xFF00001E},
  };
  // Names are matched case-insensitively after trimming, and the first match wins before any
  // number is parsed.
  const QString trimmed = text.trimmed();
  for (const auto& n : kNames) {
    if (trimmed.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
      color = TColor(n.value);
      return true;
    }
  }
  bool ok = false;
  // A leading "$" means hexadecimal; anything else is parsed as decimal.
  const qint64 number = trimmed.startsWith(u'$') ? trimmed.mid(1).toLongLong(&ok, 16) : trimmed.toLongLong(&ok, 10);
  // Both signed and unsigned 32-bit ranges are accepted, and negatives wrap to the same bit
  // pattern. For example, "-16777201" becomes 0xFF00000F, the button-face system colour.
  if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<quint32>::max()) return false;
  color = TColor(quint32(number));
  return true;
}

}  // namespace velmora::grid
