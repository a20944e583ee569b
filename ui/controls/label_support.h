// What the link labels stand on: one timer that blinks every blinking label, HSL colour
// arithmetic on the 0..240 scale, the system colours through the palette, the frame painter of
// the twelve frame styles, the geometry of curved text, font tests, and the frame controller that
// pushes one look to the controls registered with it.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <memory>

class QPainter;
class QTimer;

namespace velmora {
class IniDocument;
}

namespace velmora::ui {

// ---- blinking

enum class BlinkState { On = 0, Off = 1 };

// A control driven by the blinking list: asked whether it blinks, then told the new phase.
class BlinkTarget {
 public:
  virtual ~BlinkTarget() = default;
  virtual bool BlinkQuery() const = 0;
  virtual void BlinkChange(BlinkState state) = 0;
};

// One per process while any label exists: the first label makes it, the last one frees it.
class TVlBlinkingControlsList final : public QObject {
 public:
  TVlBlinkingControlsList();
  ~TVlBlinkingControlsList() override;

  void Add(BlinkTarget* control);
  void Remove(BlinkTarget* control);
  int Count() const { return int(controls_.size()); }
  BlinkState State() const { return state_; }
  int IntervalOn() const { return intervalOn_; }
  int IntervalOff() const { return intervalOff_; }
  void SetIntervalOn(quint16 ms) { intervalOn_ = ms; }
  void SetIntervalOff(quint16 ms) { intervalOff_ = ms; }
  QTimer& Timer() { return *timer_; }
  // One phase change: the timer's next interval is the length of the new phase's successor.
  void TimerFired();

 private:
  BlinkState state_ = BlinkState::Off;
  quint16 intervalOn_ = 500;
  quint16 intervalOff_ = 500;
  QTimer* timer_;
  QList<BlinkTarget*> controls_;
};

// The list of the process, or null while no label exists.
TVlBlinkingControlsList* BlinkingList();
// Registers a label, making the list on first use.
TVlBlinkingControlsList& JoinBlinkingList(BlinkTarget* control);
// Unregisters a label; the list is freed when it holds no control.
void LeaveBlinkingList(BlinkTarget* control);

// ---- colours

struct Hsl {
  int h = 0;
  int s = 0;
  int l = 0;
  bool operator==(const Hsl&) const = default;
};
Hsl HslFromColor(const QColor& color);
QColor ColorFromHsl(int h, int s, int l);
QColor DarkerColor(const QColor& color, int n);
QColor LighterColor(const QColor& color, int n);
QColor AdjustColorLuminance(const QColor& color, int n);

// The system colours the labels and frames use, resolved through the application palette.
enum class SysColor {
  BtnFace, BtnHighlight, BtnShadow, Dk3DShadow, Light3D, BtnText, Highlight, GrayText, Window,
  InfoBk, WindowText
};
QColor SystemColor(SysColor color);
// The program runs the platform style, which is the system style here.
bool SystemStyleActive();
QColor ActiveStyleColor(const QColor& color);
// Invalid (no colour) under the system style.
QColor StyleFontColor();

// ---- fonts and system tests

// The font for text drawn at an angle: the painter turns it, so only the weight is settled here.
QFont CreateRotatedFont(const QFont& font);
// A font the painter can turn smoothly: a scalable outline font.
bool IsTrueTypeFont(const QFont& font);
// The old Windows-version codes: none of them is the running system.
bool WindowsVersionIs(int code);

// ---- frames

enum TFrameStyleEx {
  fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp, fsStatus,
  fsPopup, fsFlatBold, fsFlatRounded
};
enum TSide { sdLeft = 1, sdTop = 2, sdRight = 4, sdBottom = 8 };
inline constexpr int kAllSides = sdLeft | sdTop | sdRight | sdBottom;

struct FrameParams {
  TFrameStyleEx outer = fsNone;
  int sides = kAllSides;
  int borderWidth = 0;
  int bevelWidth = 1;
  TFrameStyleEx inner = fsNone;
  bool transparent = false;
  QColor parentColor;
  QColor controlColor;
  QColor flatColor;
  int flatColorAdjustment = 30;
  QColor borderColor;
  QColor highlightColor;
  QColor shadowColor;
};
// The pixels one frame style takes from each selected side.
int FrameInset(TFrameStyleEx style, int bevelWidth);
// Draws the outer frame, the border lines and the inner frame; returns the rectangle left inside.
QRect DrawFrameBorder(QPainter& painter, const QRect& rect, const FrameParams& p);

// ---- curved text

enum TCenterPoint {
  cpUpperLeft, cpUpperCenter, cpUpperRight, cpLeftCenter, cpCenter, cpRightCenter, cpLowerLeft,
  cpLowerCenter, cpLowerRight
};
struct CurveGeometry {
  QPoint origin;
  int rx = 0;
  int ry = 0;
  bool operator==(const CurveGeometry&) const = default;
};
CurveGeometry CurvedTextGeometry(TCenterPoint point, int width, int height, int borderWidth);

// ---- frame controller

enum TVlFrameControllerProperty {
  fcpColor, fcpFocusColor, fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus,
  fcpParentColor, fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor,
  fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle, fcpFrameVisible,
  fcpFramingPreference, fcpAll
};
inline constexpr int kAllFrameNotifications = 0xFFFF;
enum TFramingPreference { fpCustomFraming, fpXPThemes };

class TVlFrameController;
class TVlRegIniFile;

// A control that updates itself from its frame controller.
class IVlCustomFramingNotification {
 public:
  virtual ~IVlCustomFramingNotification() = default;
  virtual void FramingChanged(TVlFrameController& controller) = 0;
};

// Holds a common look and writes each part of it into every registered control's property of
// the same name, when the control has one and wants that part (its FrameControllerNotifications
// property, every part when it has none).
class TVlFrameController final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QColor Color READ Color WRITE SetColor)
  Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
  Q_PROPERTY(QColor FocusColor READ FocusColor WRITE SetFocusColor)
  Q_PROPERTY(QColor FrameColor READ FrameColor WRITE SetFrameColor)
  Q_PROPERTY(bool FrameVisible READ FrameVisible WRITE SetFrameVisible)

 public:
  explicit TVlFrameController(QObject* parent = nullptr);
  ~TVlFrameController() override;

  void AddControl(QObject* control);
  void RemoveControl(QObject* control);
  int ControlCount() const { return int(controls_.size()); }
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  void UpdateControls() { ApplyAll(fcpAll); }
  void Assign(const TVlFrameController& other);

  QColor Color() const { return color_; }
  bool ParentColor() const { return parentColor_; }
  QColor FlatButtonColor() const { return flatButtonColor_; }
  bool FlatButtons() const { return flatButtons_; }
  QColor DisabledColor() const { return disabledColor_; }
  QColor ReadOnlyColor() const { return readOnlyColor_; }
  bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
  QColor FocusColor() const { return focusColor_; }
  QColor FrameColor() const { return frameColor_; }
  QColor FrameHotColor() const { return frameHotColor_; }
  bool FrameHotTrack() const { return frameHotTrack_; }
  TFrameStyleEx FrameHotStyle() const { return frameHotStyle_; }
  int FrameSides() const { return frameSides_; }
  TFrameStyleEx FrameStyle() const { return frameStyle_; }
  bool FrameVisible() const { return frameVisible_; }
  TFramingPreference FramingPreference() const { return framingPreference_; }

  void SetColor(const QColor& c);
  void SetParentColor(bool v);
  void SetFlatButtonColor(const QColor& c);
  void SetFlatButtons(bool v);
  void SetDisabledColor(const QColor& c);
  void SetReadOnlyColor(const QColor& c);
  void SetReadOnlyColorOnFocus(bool v);
  void SetFocusColor(const QColor& c);
  void SetFrameColor(const QColor& c);
  void SetFrameHotColor(const QColor& c);
  void SetFrameHotTrack(bool v);
  void SetFrameHotStyle(TFrameStyleEx s);
  void SetFrameSides(int sides);
  void SetFrameStyle(TFrameStyleEx s);
  void SetFrameVisible(bool v);
  void SetFramingPreference(TFramingPreference p);
  // The settings location the controller may use; forgotten when that object goes away, and
  // never copied by Assign.
  TVlRegIniFile* RegIniFile() const { return regIniFile_; }
  void SetRegIniFile(TVlRegIniFile* file) { regIniFile_ = file; }

  void ApplyOne(TVlFrameControllerProperty kind, QObject* control);
  void ApplyAll(TVlFrameControllerProperty kind);

 private:
  QVariant ValueOf(TVlFrameControllerProperty kind) const;

  QColor color_;
  bool parentColor_ = false;
  QColor flatButtonColor_;
  bool flatButtons_ = true;
  QColor disabledColor_;
  QColor readOnlyColor_;
  bool readOnlyColorOnFocus_ = false;
  QColor focusColor_;
  QColor frameColor_;
  QColor frameHotColor_;
  bool frameHotTrack_ = false;
  TFrameStyleEx frameHotStyle_ = fsFlatBold;
  int frameSides_ = kAllSides;
  TFrameStyleEx frameStyle_ = fsFlat;
  bool frameVisible_ = false;
  TFramingPreference framingPreference_ = fpXPThemes;
  int updateCount_ = 0;
  QList<QObject*> controls_;
  QPointer<TVlRegIniFile> regIniFile_;
};

// Where a settings location's relative path lies: beside the program (none) or in one of the
// user's or the machine's data folders.
enum TVlSpecialFolder { sfNone, sfUserAppDataRoaming, sfUserAppDataLocal, sfUserDocuments, sfProgramData };
// The INI file's text encoding: the settings files' code page 936, UTF-8, or UTF-16 (little
// endian, with its byte-order mark).
enum TVlIniFileEncoding { feDefault, feUTF8, feUnicode };

// A settings location for the frame controller: an INI file through the settings store's reader
// and writer. The registry has no counterpart here, nor have the properties that only choose and
// open a registry key (path type, root key, access rights).
class TVlRegIniFile final : public QObject {
 public:
  explicit TVlRegIniFile(QObject* parent = nullptr);
  ~TVlRegIniFile() override;

  QString Path() const { return path_; }
  void SetPath(const QString& path);
  TVlSpecialFolder SpecialFolder() const { return specialFolder_; }
  void SetSpecialFolder(TVlSpecialFolder folder);
  TVlIniFileEncoding FileEncoding() const { return encoding_; }
  void SetFileEncoding(TVlIniFileEncoding encoding);
  bool AutoUpdateIniFile() const { return autoUpdate_; }
  void SetAutoUpdateIniFile(bool v) { autoUpdate_ = v; }
  bool NeedsRefresh() const { return refresh_; }
  // The file the path names: a relative path under the special folder, when one is chosen.
  QString FilePath() const;

  QString ReadString(const QString& section, const QString& key, const QString& fallback);
  // Written at once with AutoUpdateIniFile, else when the component goes away.
  bool WriteString(const QString& section, const QString& key, const QString& value);

 private:
  IniDocument& Ini();
  bool Flush();

  QString path_;
  TVlSpecialFolder specialFolder_ = sfNone;
  TVlIniFileEncoding encoding_ = feDefault;
  bool autoUpdate_ = true;
  bool refresh_ = true;
  std::unique_ptr<IniDocument> ini_;
};

}  // namespace velmora::ui
