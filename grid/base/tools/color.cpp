// Colour arithmetic of the grid library and the resolution of system colours through a
// palette, so that every painter reads the current style's colours at use.
#include "grid/base/tools/color.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace velmora::grid {
namespace {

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

int Clamp255(double v) { return int(std::clamp(v, 0.0, 255.0)); }

}  // namespace

TColor ColorToRGB(TColor color, const QPalette* palette) {
  if (color == clNone || color == clDefault) color = clWindow;
  if (!color.IsSystem()) return TColor(color.Value() & 0xFFFFFFu);
  const QPalette pal = palette ? *palette : QApplication::palette();
  const quint32 index = color.Value() & 0xFFu;
  for (const SystemColorRole& entry : kSystemColors) {
    if (entry.index == index) return FromQColor(pal.color(entry.group, entry.role));
  }
  return clBlack;
}

QColor ToQColor(TColor color, const QPalette* palette) {
  const TColor rgb = ColorToRGB(color, palette);
  return QColor(rgb.Red(), rgb.Green(), rgb.Blue());
}

TColor FromQColor(const QColor& color) {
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
  auto mix = [percent](int p, int q) { return Clamp255(std::nearbyint(p + percent * (q - p) / 100.0)); };
  return TColor::Rgb(mix(x.Red(), y.Red()), mix(x.Green(), y.Green()), mix(x.Blue(), y.Blue()));
}

int ColorLuminanceX(TColor color) {
  const TColor c = ColorToRGB(color);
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
  if (color == clNone) return CLR_NONE;
  if (color == clDefault) return CLR_DEFAULT;
  return ColorToRGB(color).Value();
}

}  // namespace velmora::grid
