// The edit every edit control of the library builds on: one body that holds the text, a masked
// QLineEdit or, with WordWrap, a word-wrapped QPlainTextEdit without a mask, behind one set of
// operations (Text and the edit text, the mask and its check, selection, length limit,
// read-only, alignment, margins that leave room for buttons and images). Switching WordWrap
// re-creates the body with the text, selection and modified state kept.
#pragma once

#include "grid/base/tools/mask_syntax.h"
#include "grid/base/tools/value_helpers.h"

#include <QFrame>

class QLineEdit;
class QPlainTextEdit;

namespace velmora::grid {

// An edit left with a required position open: "Invalid input value.  Use escape key to abandon
// changes".
class EMaskEditErrorX : public GridLibraryError {
 public:
  EMaskEditErrorX();
};

// The first `limit` units of the text, less the first half of a two-unit character cut there.
QString WholeCharactersLeft(const QString& text, int limit);

// A control whose leaving step refused takes the focus back: a button that the left press which
// began the focus change was for (`goingTo`) lets that press go without clicking.
void LetHeldPressGoX(QWidget* goingTo);

class TCustomMaskEditX : public QFrame {
  Q_OBJECT

 public:
  explicit TCustomMaskEditX(QWidget* parent = nullptr);
  ~TCustomMaskEditX() override;
  TCustomMaskEditX(const TCustomMaskEditX&) = delete;
  TCustomMaskEditX& operator=(const TCustomMaskEditX&) = delete;

  const QString& EditMask() const { return mask_.Source(); }
  // The typed characters carry over into the new mask; the modified state stays.
  void SetEditMask(const QString& mask);
  const TEditMaskX& Mask() const { return mask_; }
  // A mask is in force: set, and the body is the single-line one.
  bool IsMasked() const { return !mask_.IsEmpty() && line_; }

  // Masked: the edit text with literals only by the save-literals field, open positions as " ".
  virtual QString Text() const;
  // Masked: the value goes through the mask as FormatMaskText does, open positions blank.
  virtual void SetText(const QString& value);
  // What the body shows: literals in place and open positions as the mask's blank.
  QString EditText() const;
  void SetEditText(const QString& value);
  virtual void Clear() { SetText(QString()); }

  // Throws EMaskEditErrorX, with the caret on the first open required position, when the user
  // changed a masked text and left a required position open.
  virtual void ValidateEdit();
  // The first required position left open, -1 when there is none.
  bool Validate(const QString& editText, int& position) const;

  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  int MaxLength() const { return maxLength_; }
  // 0 for no limit; a mask sets its own length.
  void SetMaxLength(int value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  Qt::Alignment Alignment() const { return alignment_; }
  void SetAlignment(Qt::Alignment value);
  bool HasFrame() const { return hasFrame_; }
  void SetHasFrame(bool value);
  // Room kept free at either side of the text (an image at the left, buttons at the right).
  // Physical sides; the top one lowers the text of a single-line body by as many pixels.
  void SetTextMargins(int left, int right, int top = 0);
  QMargins TextMargins() const { return margins_; }

  int SelStart() const;
  int SelLength() const;
  QString SelText() const;
  void SetSelection(int start, int length);
  void SetCursorPosition(int position) { SetSelection(position, 0); }
  void SelectAll();

  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);

  // The body, for tests and for descendants that lay controls over it.
  QWidget* Body() const { return body_; }
  QLineEdit* LineBody() const { return line_; }
  QPlainTextEdit* WrapBody() const { return wrap_; }

 signals:
  void changed();

 protected:
  // Builds the body anew for WordWrap, with text, selection, modified state and settings
  // kept. Descendants re-apply their own window settings after calling it.
  virtual void RecreateWnd();
  // Every change of the text, by the user or the program.
  virtual void Change();
  // Sees every event of the body first; true consumes it.
  virtual bool BodyEvent(QEvent* event);
  // The focus left the body: a masked edit checks its text.
  virtual void DoExit();

  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The text is being put in by the program, not typed.
  bool SettingText() const { return settingText_; }
  // A composition begun over a selection and ended with nothing committed: its removal of the
  // selection is taken back in the body's history, so that Ctrl+Z still reaches the typing before,
  // and is not the body's next redo either. True when the body then shows `text`.
  bool UndoComposedRemoval(const QString& text);
  // The body's redo as its menu gives it: a step held back by the above stays taken back.
  void RedoBody();

 private:
  class WrapEdit;
  class MaskLine;
  void CreateBody();
  void ApplySettings();
  void ApplyMaxLengthToWrap();
  // Takes back the first half of a two-unit character the length limit cut; answers whether it did.
  bool DropHalfCharacterAtLimit();
  QString BodyText() const;
  // False when a handler of the change freed this edit.
  bool SetBodyText(const QString& text);
  void BodyChanged();

  TEditMaskX mask_;
  QWidget* body_ = nullptr;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* wrap_ = nullptr;
  bool wordWrap_ = false;
  bool modified_ = false;
  bool settingText_ = false;
  // The body's change seen while the program's text goes in, handled once the body is through.
  bool holdBodyChange_ = false;
  bool bodyChangeHeld_ = false;
  bool readOnly_ = false;
  bool hasFrame_ = true;
  int maxLength_ = 0;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
  QMargins margins_;
};

}  // namespace velmora::grid
