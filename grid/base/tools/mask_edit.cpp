// The library's edit base: a masked single-line body or a word-wrapped one, and the text rules
// of the mask applied to whichever is shown.
#include "grid/base/tools/mask_edit.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/text_memo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace velmora::grid {

namespace {

// A button whose press took the focus from an edit that refused to be left lets that press go
// without clicking, as a button that loses the focus while held does: the press and its release
// never reach it.
class HeldPressCancel final : public QObject {
 public:
  explicit HeldPressCancel(QAbstractButton* button) : QObject(button) { button->installEventFilter(this); }

  // Installed, its press still to come.
  bool Waiting() const { return !gone_ && !pressSeen_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
      return false;
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    // A second left press: the release of the first went elsewhere (the box telling the refusal
    // was up when the user let go), so this press is the user's next click. A double click comes
    // after its own press.
    const bool nextPress =
        type == QEvent::MouseButtonPress && button == Qt::LeftButton && std::exchange(pressSeen_, true);
    const bool letGo = type == QEvent::MouseButtonRelease && button == Qt::LeftButton;
    const bool held = !nextPress && !letGo && (QGuiApplication::mouseButtons() & Qt::LeftButton);
    // Gone with the press: the next click is the button's again.
    if (!held) {
      gone_ = true;
      watched->removeEventFilter(this);
      deleteLater();
    }
    return letGo || held;
  }

 private:
  bool pressSeen_ = false;
  bool gone_ = false;
};

}  // namespace

void LetHeldPressGoX(QWidget* goingTo) {
  auto* button = qobject_cast<QAbstractButton*>(goingTo);
  if (!button || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
  // One press to let go: a refusal told twice for it (the mask's check, then its edit's) does not
  // leave a second filter waiting for a press that the first one takes.
  for (QObject* child : button->children())
    if (auto* cancel = dynamic_cast<HeldPressCancel*>(child); cancel && cancel->Waiting()) return;
  new HeldPressCancel(button);
}

QString WholeCharactersLeft(const QString& text, int limit) {
  if (limit >= text.size()) return text;
  if (limit <= 0) return QString();
  return text.left(text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit);
}

EMaskEditErrorX::EMaskEditErrorX()
    : GridLibraryError(QStringLiteral("Invalid input value.  Use escape key to abandon changes")) {}

// QPlainTextEdit keeps its viewport margins to descendants.
class TCustomMaskEditX::WrapEdit : public TextMemo {
 public:
  using TextMemo::TextMemo;
  void SetMargins(int left, int right) { setViewportMargins(left, 0, right, 0); }
};

// Qt's masked line holds a ";" literal as its stand-in: a ";" typed there steps over it as any
// other literal typed does.
class TCustomMaskEditX::MaskLine : public QLineEdit {
 public:
  explicit MaskLine(TCustomMaskEditX* edit) : QLineEdit(edit), edit_(edit) {
    // Any other change of the text ends the history the held step stood at the end of.
    connect(this, &QLineEdit::textChanged, this, [this] {
      if (!inHistoryKey_) heldRedo_.reset();
    });
  }
  // The line's history keeps a step at its end that is no longer the user's (a composition's
  // removal taken back): a redo that reaches it, leaving `text`, is taken back at once.
  void HoldLastRedo(const QString& text) { heldRedo_ = text; }
  // A redo by the menu: the held step is taken back as by the keys.
  void RedoHolding() {
    const QScopedValueRollback<bool> inKey(inHistoryKey_, true);
    redo();
    if (heldRedo_ && !isRedoAvailable() && text() == *heldRedo_) undo();
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (heldRedo_ && (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))) {
      const QScopedValueRollback<bool> inKey(inHistoryKey_, true);
      QLineEdit::keyPressEvent(event);
      if (heldRedo_ && event->matches(QKeySequence::Redo) && !isRedoAvailable() && text() == *heldRedo_) undo();
      return;
    }
    if (event->text() != QStringLiteral(";") || !edit_->IsMasked() || !edit_->mask_.HasSemicolon()) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    QKeyEvent swapped(event->type(), event->key(), event->modifiers(), QString(TEditMaskX::kQtSemicolon),
                      event->isAutoRepeat(), event->count());
    QLineEdit::keyPressEvent(&swapped);
    event->setAccepted(swapped.isAccepted());
  }

 private:
  TCustomMaskEditX* edit_;
  std::optional<QString> heldRedo_;
  bool inHistoryKey_ = false;
};

TCustomMaskEditX::TCustomMaskEditX(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  CreateBody();
}

void TCustomMaskEditX::RedoBody() {
  if (line_) static_cast<MaskLine*>(line_)->RedoHolding();
  else if (wrap_) wrap_->redo();
}

bool TCustomMaskEditX::UndoComposedRemoval(const QString& text) {
  if (line_) {
    if (!line_->isUndoAvailable()) return false;
    const QString left = line_->text();
    line_->undo();
    if (line_->text() != text) return false;
    // The line keeps no redo to drop: the step is held back when a redo reaches it.
    if (line_->isRedoAvailable()) static_cast<MaskLine*>(line_)->HoldLastRedo(left);
    return true;
  }
  if (wrap_) {
    if (!wrap_->document()->isUndoAvailable()) return false;
    wrap_->undo();
    if (wrap_->toPlainText() != text) return false;
    wrap_->document()->clearUndoRedoStacks(QTextDocument::RedoStack);
    return true;
  }
  return false;
}

TCustomMaskEditX::~TCustomMaskEditX() {
  // The body is deleted with its parent; its filter must not run into this half-destroyed edit.
  if (body_) body_->removeEventFilter(this);
}

void TCustomMaskEditX::CreateBody() {
  QWidget* old = body_;
  const bool hadFocus = old && old->hasFocus();
  if (old) old->removeEventFilter(this);
  line_ = nullptr;
  wrap_ = nullptr;
  if (wordWrap_) {
    wrap_ = new WrapEdit(this);
    wrap_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    wrap_->setTabChangesFocus(true);
    connect(wrap_, &QPlainTextEdit::textChanged, this, [this] { BodyChanged(); });
    body_ = wrap_;
  } else {
    line_ = new MaskLine(this);
    connect(line_, &QLineEdit::textChanged, this, [this] { BodyChanged(); });
    body_ = line_;
  }
  body_->installEventFilter(this);
  setFocusProxy(body_);
  body_->setGeometry(rect());
  ApplySettings();
  body_->show();
  // The new body takes the focus before the old one goes: hidden with the focus, the old one
  // would hand it to the next control of the window, which would enter and leave for nothing.
  if (hadFocus) body_->setFocus();
  if (old) {
    old->hide();
    // The switch may come from one of the body's own handlers.
    old->deleteLater();
  }
}

void TCustomMaskEditX::ApplySettings() {
  const QSignalBlocker block(body_);
  if (line_) {
    // Setting a mask or a length puts the text in anew, which would lose the selection: only
    // what changed is set.
    const QString qtMask = IsMasked() ? mask_.ToQtInputMask() : QString();
    // QLineEdit leaves the default blank (a space) out of the mask it reports.
    const QString current = line_->inputMask();
    if (current != qtMask && current + QStringLiteral("; ") != qtMask) line_->setInputMask(qtMask);
    const int maxLength = maxLength_ > 0 ? maxLength_ : std::numeric_limits<int>::max();
    if (!IsMasked() && line_->maxLength() != maxLength) {
      // Qt cuts the text to the limit by units: a character of two units is not left in half.
      const QString text = line_->text();
      if (text.size() > maxLength) line_->setText(WholeCharactersLeft(text, maxLength));
      line_->setMaxLength(maxLength);
    }
    line_->setReadOnly(readOnly_);
    line_->setAlignment(alignment_);
    line_->setFrame(hasFrame_);
    // The line is centred in what the margins leave: the bottom gives back what the top takes, so
    // the text moves down by the whole top margin whatever height the body has.
    line_->setTextMargins(margins_.left(), margins_.top(), margins_.right(), -margins_.top());
  } else {
    // The multi-line body resets its input method on every call: only a change goes in, so an
    // owner's input-method setting outlives the other settings.
    if (wrap_->isReadOnly() != readOnly_) wrap_->setReadOnly(readOnly_);
    // A read-only edit still moves its caret and selects with the keys, as the single-line
    // body does.
    if (readOnly_) wrap_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QTextOption option = wrap_->document()->defaultTextOption();
    option.setAlignment(alignment_ & Qt::AlignHorizontal_Mask);
    wrap_->document()->setDefaultTextOption(option);
    wrap_->setFrameStyle(hasFrame_ ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    static_cast<WrapEdit*>(wrap_)->SetMargins(margins_.left(), margins_.right());
  }
}

void TCustomMaskEditX::RecreateWnd() {
  const bool wasMasked = IsMasked();
  const QString editText = EditText();
  const QString text = Text();
  const int start = SelStart();
  const int length = SelLength();
  // A selection made leftward keeps its caret at its front: a Shift+arrow after the rebuild grows
  // the same selection.
  const bool caretAtFront =
      length > 0 && (line_ ? line_->cursorPosition() == start : wrap_->textCursor().position() == start);
  const bool modified = modified_;
  CreateBody();
  {
    // The same text in a new window is no change: an owner's setter or change handling would
    // run its data protocol (edit state, a write, a rounded number) for it.
    const QSignalBlocker quiet(body_);
    if (wasMasked && IsMasked()) SetBodyText(editText);
    else TCustomMaskEditX::SetText(text);
  }
  modified_ = modified;
  SetSelection(start, length);
  if (caretAtFront && SelLength() == length) {
    if (line_) {
      line_->setSelection(start + length, -length);
    } else {
      QTextCursor cursor = wrap_->textCursor();
      cursor.setPosition(start + length);
      cursor.setPosition(start, QTextCursor::KeepAnchor);
      wrap_->setTextCursor(cursor);
    }
  }
}

void TCustomMaskEditX::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  RecreateWnd();
}

void TCustomMaskEditX::SetEditMask(const QString& mask) {
  if (mask == mask_.Source()) return;
  // The typed characters carry over into the new mask's open positions, literals left behind.
  const QString characters = IsMasked() ? mask_.InputText(EditText()) : BodyText();
  const bool modified = modified_;
  mask_ = TEditMaskX(mask);
  ApplySettings();
  if (!SetBodyText(IsMasked() ? mask_.FillText(characters, mask_.Blank()) : characters)) return;
  modified_ = modified;
}

QString TCustomMaskEditX::BodyText() const {
  return line_ ? line_->text() : wrap_->toPlainText();
}

bool TCustomMaskEditX::SetBodyText(const QString& text) {
  settingText_ = true;
  {
    // The body goes on with its own state after it told of the change: a handler that frees this
    // edit, and the body with it, must come after that.
    const QScopedValueRollback<bool> hold(holdBodyChange_, true);
    bodyChangeHeld_ = false;
    if (line_) {
      // A text longer than the limit is cut to whole characters, not by Qt's units.
      line_->setText(IsMasked() ? mask_.ToQtText(text) : maxLength_ > 0 ? WholeCharactersLeft(text, maxLength_) : text);
      // As on the platform's edits, a text put in starts with the caret at its front.
      line_->setCursorPosition(0);
    } else {
      wrap_->setPlainText(text);
    }
  }
  if (std::exchange(bodyChangeHeld_, false)) {
    const QPointer<TCustomMaskEditX> alive(this);
    BodyChanged();
    if (!alive) return false;
  }
  settingText_ = false;
  // A text put in by the program is no user change.
  modified_ = false;
  return true;
}

QString TCustomMaskEditX::Text() const {
  return IsMasked() ? mask_.TextFromEditText(EditText()) : BodyText();
}

void TCustomMaskEditX::SetText(const QString& value) {
  SetBodyText(IsMasked() ? mask_.FormatText(value, mask_.Blank()) : value);
}

QString TCustomMaskEditX::EditText() const {
  return IsMasked() ? mask_.FromQtText(line_->displayText()) : BodyText();
}

void TCustomMaskEditX::SetEditText(const QString& value) { SetBodyText(value); }

bool TCustomMaskEditX::Validate(const QString& editText, int& position) const {
  position = mask_.FirstMissingPosition(editText);
  return position < 0;
}

void TCustomMaskEditX::ValidateEdit() {
  int position = -1;
  if (!IsMasked() || !modified_ || Validate(EditText(), position)) return;
  // The text to correct keeps the focus while it is shown; a hidden one hands it on, or keys
  // typed then would still write.
  if (body_->isVisible()) body_->setFocus();
  SetCursorPosition(position);
  QApplication::beep();
  throw EMaskEditErrorX();
}

void TCustomMaskEditX::DoExit() {
  if (!IsMasked()) return;
  // The control the focus is going to, before the check takes the focus back.
  const QPointer<QWidget> goingTo = QApplication::focusWidget();
  try {
    ValidateEdit();
  } catch (...) {
    if (body_->hasFocus()) LetHeldPressGoX(goingTo);
    throw;
  }
}

void TCustomMaskEditX::SetMaxLength(int value) {
  maxLength_ = std::max(value, 0);
  ApplySettings();
  if (wrap_) ApplyMaxLengthToWrap();
}

void TCustomMaskEditX::SetReadOnly(bool value) {
  readOnly_ = value;
  ApplySettings();
}

void TCustomMaskEditX::SetAlignment(Qt::Alignment value) {
  alignment_ = value;
  ApplySettings();
}

void TCustomMaskEditX::SetHasFrame(bool value) {
  hasFrame_ = value;
  ApplySettings();
}

void TCustomMaskEditX::SetTextMargins(int left, int right, int top) {
  margins_ = QMargins(left, top, right, 0);
  ApplySettings();
}

int TCustomMaskEditX::SelStart() const {
  if (line_) return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
  return wrap_->textCursor().selectionStart();
}

int TCustomMaskEditX::SelLength() const {
  if (line_) return line_->hasSelectedText() ? int(line_->selectedText().size()) : 0;
  const QTextCursor c = wrap_->textCursor();
  return c.selectionEnd() - c.selectionStart();
}

QString TCustomMaskEditX::SelText() const {
  if (line_) return line_->selectedText();
  // The document writes paragraph ends as U+2029.
  return wrap_->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void TCustomMaskEditX::SetSelection(int start, int length) {
  const int size = int(EditText().size());
  start = std::clamp(start, 0, size);
  length = std::clamp(length, 0, size - start);
  if (line_) {
    if (length > 0) line_->setSelection(start, length);
    else line_->setCursorPosition(start);
    return;
  }
  QTextCursor c = wrap_->textCursor();
  c.setPosition(start);
  c.setPosition(start + length, QTextCursor::KeepAnchor);
  wrap_->setTextCursor(c);
}

void TCustomMaskEditX::SelectAll() {
  if (line_) line_->selectAll();
  else wrap_->selectAll();
}

void TCustomMaskEditX::ApplyMaxLengthToWrap() {
  const int size = int(wrap_->toPlainText().size());
  if (maxLength_ <= 0 || size <= maxLength_) return;
  // What went over the limit was typed or pasted just before the caret.
  QTextCursor c = wrap_->textCursor();
  const int end = c.position();
  int begin = std::max(0, end - (size - maxLength_));
  // A character of two units is taken out whole, never cut in half.
  const QString text = wrap_->toPlainText();
  if (begin > 0 && begin < text.size() && text.at(begin).isLowSurrogate() && text.at(begin - 1).isHighSurrogate())
    --begin;
  c.setPosition(begin);
  c.setPosition(end, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  if (wrap_->toPlainText().size() > maxLength_) {
    c.movePosition(QTextCursor::Start);
    c.setPosition(int(WholeCharactersLeft(wrap_->toPlainText(), maxLength_).size()));
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
  }
}

bool TCustomMaskEditX::DropHalfCharacterAtLimit() {
  // Qt's length limit cuts what goes in by units: a character of two units that only half fits
  // would leave its first half, which no field can store.
  if (!line_ || maxLength_ <= 0 || IsMasked()) return false;
  const QString text = line_->text();
  const int caret = line_->cursorPosition();
  if (caret <= 0 || caret > text.size() || !text.at(caret - 1).isHighSurrogate()) return false;
  if (caret < text.size() && text.at(caret).isLowSurrogate()) return false;
  line_->backspace();
  return true;
}

void TCustomMaskEditX::BodyChanged() {
  if (holdBodyChange_) {
    bodyChangeHeld_ = true;
    return;
  }
  GuardedCall([&] {
    // The change's own handling runs once more, for the mended text.
    if (!settingText_ && DropHalfCharacterAtLimit()) return;
    if (wrap_ && !settingText_) {
      const QSignalBlocker block(wrap_);
      ApplyMaxLengthToWrap();
    }
    if (!settingText_) modified_ = true;
    Change();
  });
}

void TCustomMaskEditX::Change() { emit changed(); }

bool TCustomMaskEditX::BodyEvent(QEvent*) { return false; }

namespace {

bool IsInputToTheText(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TCustomMaskEditX::eventFilter(QObject* watched, QEvent* event) {
  if (watched != body_) return QFrame::eventFilter(watched, event);
  bool consumed = false;
  bool raised = true;
  GuardedCall([&] {
    consumed = BodyEvent(event);
    if (!consumed && event->type() == QEvent::FocusOut) DoExit();
    raised = false;
  });
  // Input whose handling raised (a record that refuses its edit) never reaches the text; the
  // body's other events (focus, size, painting) still reach it.
  if (raised && IsInputToTheText(event->type())) return true;
  return consumed;
}

void TCustomMaskEditX::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  body_->setGeometry(contentsRect());
}

}  // namespace velmora::grid
