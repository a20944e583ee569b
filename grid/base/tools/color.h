// Colour values as the grid library computes on them: a 32-bit RGB value (red in the low byte),
// the two markers clNone and clDefault, and system colours that resolve through a palette at
// use. The colour arithmetic here needs no window.
#pragma once

#include <QColor>
#include <QPalette>

namespace velmora::grid {

class TColor {
 public:
  constexpr TColor() = default;
  constexpr explicit TColor(quint32 value) : value_(value) {}
  static constexpr TColor Rgb(int r, int g, int b) {
    return TColor(quint32(r & 0xFF) | quint32(g & 0xFF) << 8 | quint32(b & 0xFF) << 16);
  }
  constexpr quint32 Value() const { return value_; }
  // System colours carry 0xFF in the high byte and the system colour index below it.
  constexpr bool IsSystem() const { return (value_ & 0xFF000000u) == 0xFF000000u; }
  constexpr int Red() const { return int(value_ & 0xFF); }
  constexpr int Green() const { return int(value_ >> 8 & 0xFF); }
  constexpr int Blue() const { return int(value_ >> 16 & 0xFF); }
  friend constexpr bool operator==(TColor a, TColor b) = default;

 private:
  quint32 value_ = 0;
};

inline constexpr TColor clNone{0x1FFFFFFFu};
inline constexpr TColor clDefault{0x20000000u};
inline constexpr TColor clBlack = TColor::Rgb(0, 0, 0);
inline constexpr TColor clWhite = TColor::Rgb(255, 255, 255);
inline constexpr TColor clRed = TColor::Rgb(255, 0, 0);
inline constexpr TColor clYellow = TColor::Rgb(255, 255, 0);
inline constexpr TColor clGray = TColor::Rgb(128, 128, 128);

// System colours: 0xFF000000 + the platform's colour index.
inline constexpr TColor clScrollBar{0xFF000000u};
inline constexpr TColor clWindow{0xFF000005u};
inline constexpr TColor clWindowText{0xFF000008u};
inline constexpr TColor clHighlight{0xFF00000Du};
inline constexpr TColor clHighlightText{0xFF00000Eu};
inline constexpr TColor clBtnFace{0xFF00000Fu};
inline constexpr TColor clBtnShadow{0xFF000010u};
inline constexpr TColor clGrayText{0xFF000011u};
inline constexpr TColor clBtnText{0xFF000012u};
inline constexpr TColor clBtnHighlight{0xFF000014u};
inline constexpr TColor cl3DDkShadow{0xFF000015u};
inline constexpr TColor cl3DLight{0xFF000016u};
inline constexpr TColor clInfoText{0xFF000017u};
inline constexpr TColor clInfoBk{0xFF000018u};

// The image-list markers the image drawing takes.
inline constexpr quint32 CLR_NONE = 0xFFFFFFFFu;
inline constexpr quint32 CLR_DEFAULT = 0xFF000000u;

// RGB of a colour: system colours through the palette's roles (the application palette when
// none is given); clNone and clDefault read as the window colour, an unknown index as black.
TColor ColorToRGB(TColor color, const QPalette* palette = nullptr);
QColor ToQColor(TColor color, const QPalette* palette = nullptr);
TColor FromQColor(const QColor& color);
// A colour written as its identifier ("clRed", "clBtnFace"; any letter case) or as the text of
// its number ("$0000FF", "255"); false for anything else.
bool ColorFromTextX(const QString& text, TColor& color);

TColor MixColorsX(TColor a, TColor b, double amount);
TColor MixColorsPercentX(TColor a, TColor b, int percent);
int ColorLuminanceX(TColor color);
TColor GrayColorX(TColor color);
// The darker of the two by luminance, the first on a tie.
TColor DarkerColorX(TColor a, TColor b);
quint32 ColorToImageListColorX(TColor color);

}  // namespace velmora::grid
