// Edit masks as the library writes them ("!99/99/0000;1;_": body, save-literals field, blank
// character), read into one entry per text position, translated into Qt's input-mask syntax,
// and the text rules built on them: the edit text for a value, Text by the save-literals field,
// FormatMaskText and the check for required positions left blank. Needs no window.
#pragma once

#include <QChar>
#include <QString>

#include <vector>

namespace velmora::grid {

class TEditMaskX {
 public:
  enum class CharClass : quint8 { Letter, LetterOrDigit, Any, Digit, DigitOrSign };
  enum class CaseMode : quint8 { Keep, Upper, Lower };
  struct Position {
    bool literal = false;
    QChar ch;  // the literal character
    bool required = false;
    CharClass charClass = CharClass::Any;
    CaseMode caseMode = CaseMode::Keep;
  };

  static constexpr QChar kDefaultBlank = u'_';
  // Qt's mask cannot hold a literal ";": it stands there as its look-alike, the Greek question
  // mark, which the edit's own texts never show.
  static constexpr QChar kQtSemicolon = u'\u037E';

  TEditMaskX() = default;
  explicit TEditMaskX(const QString& editMask);

  bool IsEmpty() const { return source_.isEmpty(); }
  const QString& Source() const { return source_; }
  const std::vector<Position>& Positions() const { return positions_; }
  // The second field: "0" keeps the literals out of Text; anything else (or none) keeps them in.
  bool SaveLiterals() const { return saveLiterals_; }
  // The first character of the third field, "_" without one.
  QChar Blank() const { return blank_; }

  // Qt's mask for the same positions with the blank as its ";c" field; empty for no mask.
  // Qt's "9"/"0" are the other way round, L/l A/a C/c become A/a N/n X/x, "<>" becomes "!",
  // "/" and ":" the format profile's separators, "_" a literal blank, a literal ";" the stand-in
  // kQtSemicolon, and every other literal that Qt would read as a mask character is escaped. A
  // "!" (optional characters shown as leading blanks) has no Qt counterpart: Qt fills positions
  // from the left, so it is dropped.
  QString ToQtInputMask() const;
  // An edit text as Qt's masked line holds it (the ";" literals as the stand-in) and back.
  QString ToQtText(const QString& editText) const;
  QString FromQtText(const QString& qtText) const;
  bool HasSemicolon() const;

  // The text with the literals in place and every open position as the blank. With the
  // save-literals field the value is read position by position (its characters at literal
  // positions are passed over); without it the value's characters fill the open positions in
  // order. A character a position does not take, or a blank " ", leaves the position open.
  QString FormatText(const QString& value, QChar blank) const { return Format(value, blank, saveLiterals_); }
  // The characters fill the open positions in order (as a text without literals is read).
  QString FillText(const QString& characters, QChar blank) const { return Format(characters, blank, false); }
  // The open positions of an edit text alone, blanks as " ": what carries over to another mask.
  QString InputText(const QString& editText) const;
  // Text from an edit text: literals kept only with the save-literals field, open positions as
  // " ".
  QString TextFromEditText(const QString& editText) const;
  // The first required position that is open, -1 when every one is filled.
  int FirstMissingPosition(const QString& editText) const;

  static bool Accepts(const Position& position, QChar ch);

 private:
  QString Format(const QString& value, QChar blank, bool valueHasLiterals) const;
  QString Strip(const QString& editText, bool keepLiterals) const;
  QString SwapSemicolons(const QString& text, QChar from, QChar to) const;

  QString source_;
  std::vector<Position> positions_;
  bool saveLiterals_ = true;
  QChar blank_ = kDefaultBlank;
};

// The value formatted with the mask, open positions as blanks " ".
QString FormatMaskText(const QString& editMask, const QString& value);

}  // namespace velmora::grid
