// Reading edit masks into positions, their Qt form and the text rules on top of them.
#include "grid/base/tools/mask_syntax.h"

#include "foundation/text/format.h"

#include <algorithm>

namespace velmora::grid {

namespace {

// One row per position kind: FindCode looks a row up by our character while a mask is read, and
// FindCodeByClass by the required flag and class while Qt's mask is written, so the two characters
// of a row always stand for the same kind.
struct MaskCode {
  char16_t ours;
  char16_t qt;
  bool required;
  TEditMaskX::CharClass charClass;
};

// Our mask characters and the Qt characters for the same position kinds.
constexpr MaskCode kMaskCodes[] = {
    {u'L', u'A', true, TEditMaskX::CharClass::Letter},
    {u'l', u'a', false, TEditMaskX::CharClass::Letter},
    {u'A', u'N', true, TEditMaskX::CharClass::LetterOrDigit},
    {u'a', u'n', false, TEditMaskX::CharClass::LetterOrDigit},
    {u'C', u'X', true, TEditMaskX::CharClass::Any},
    {u'c', u'x', false, TEditMaskX::CharClass::Any},
    {u'0', u'9', true, TEditMaskX::CharClass::Digit},
    {u'9', u'0', false, TEditMaskX::CharClass::Digit},
    {u'#', u'#', false, TEditMaskX::CharClass::DigitOrSign},
};

const MaskCode* FindCode(QChar ch) {
  for (const MaskCode& code : kMaskCodes) {
    if (ch == QChar(code.ours)) return &code;
  }
  return nullptr;
}

// Each required/class pair occurs in one row only, and every open position the constructor builds
// copies its pair from a row, so for those positions this never answers null.
const MaskCode* FindCodeByClass(const TEditMaskX::Position& p) {
  for (const MaskCode& code : kMaskCodes) {
    if (code.required == p.required && code.charClass == p.charClass) return &code;
  }
  return nullptr;
}

// Characters Qt reads as mask or meta characters; as literals they need a "\".
bool QtNeedsEscape(QChar ch) {
  static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\");
  return special.contains(ch);
}

bool IsAsciiLetter(QChar ch) {
  return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}
bool IsAsciiDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }

QChar Cased(QChar ch, TEditMaskX::CaseMode mode) {
  switch (mode) {
    case TEditMaskX::CaseMode::Upper: return ch.toUpper();
    case TEditMaskX::CaseMode::Lower: return ch.toLower();
    case TEditMaskX::CaseMode::Keep: break;
  }
  return ch;
}

// The first ";" that is not escaped, -1 without one.
int FieldSeparatorIndex(const QString& mask) {
  for (int i = 0; i < mask.size(); ++i) {
    if (mask[i] == u'\\') ++i;
    else if (mask[i] == u';') return i;
  }
  return -1;
}

}  // namespace

TEditMaskX::TEditMaskX(const QString& editMask) : source_(editMask) {
  const int sep = FieldSeparatorIndex(editMask);
  const QString body = sep < 0 ? editMask : editMask.left(sep);
  // The fields after the body: "!99/99/0000;1;_" gives "1" (literals kept) and "_" as the blank,
  // and "…;0" keeps them out; an empty or missing field leaves the default.
  if (sep >= 0) {
    const QStringList fields = editMask.mid(sep + 1).split(u';');
    if (!fields.value(0).isEmpty()) saveLiterals_ = fields[0][0] != u'0';
    if (fields.size() > 1 && !fields[1].isEmpty()) blank_ = fields[1][0];
  }
  CaseMode caseMode = CaseMode::Keep;
  for (int i = 0; i < body.size(); ++i) {
    const QChar ch = body[i];
    Position p;
    // "!" makes no position, so the positions count only characters that take up a place in the
    // text.
    if (ch == u'!') continue;
    // Tested before the lone "<", which would otherwise switch to lower case and leave the ">" to
    // switch to upper.
    if (ch == u'<' && i + 1 < body.size() && body[i + 1] == u'>') {
      caseMode = CaseMode::Keep;
      ++i;
      continue;
    }
    if (ch == u'>') {
      caseMode = CaseMode::Upper;
      continue;
    }
    if (ch == u'<') {
      caseMode = CaseMode::Lower;
      continue;
    }
    if (ch == u'\\') {
      // A trailing "\" ends the reading without a position; otherwise the next character is a
      // literal even when it is a mask character.
      if (++i >= body.size()) break;
      p.literal = true;
      p.ch = body[i];
    } else if (const MaskCode* code = FindCode(ch)) {
      p.required = code->required;
      p.charClass = code->charClass;
      p.caseMode = caseMode;
    } else {
      p.literal = true;
      // "/" and ":" become the format profile's separators, so the literal shown may differ from
      // the mask's own character.
      if (ch == u'/') p.ch = QChar(format_profile::kDateSeparator);
      else if (ch == u':') p.ch = QChar(format_profile::kTimeSeparator);
      else if (ch == u'_') p.ch = u' ';
      else p.ch = ch;
    }
    positions_.push_back(p);
  }
}

QString TEditMaskX::ToQtInputMask() const {
  if (IsEmpty()) return QString();
  QString out;
  CaseMode caseMode = CaseMode::Keep;
  for (const Position& p : positions_) {
    if (p.literal) {
      if (p.ch == u';') {
        // Qt ends its mask at the first ";", escaped or not.
        out += kQtSemicolon;
        continue;
      }
      if (QtNeedsEscape(p.ch)) out += u'\\';
      out += p.ch;
      continue;
    }
    // A case sign is written only where the case changes between open positions, with Keep as "!":
    // ">LL<ll" gives ">AA<aa;_".
    if (p.caseMode != caseMode) {
      out += p.caseMode == CaseMode::Upper ? u'>' : p.caseMode == CaseMode::Lower ? u'<' : u'!';
      caseMode = p.caseMode;
    }
    out += QChar(FindCodeByClass(p)->qt);
  }
  // The blank goes into Qt's ";c" field, so Qt shows open positions with the same character.
  return out + u';' + blank_;
}

bool TEditMaskX::Accepts(const Position& position, QChar ch) {
  switch (position.charClass) {
    case CharClass::Letter: return IsAsciiLetter(ch);
    case CharClass::LetterOrDigit: return IsAsciiLetter(ch) || IsAsciiDigit(ch);
    // A space is never taken, so a " " in a value always leaves its position open.
    case CharClass::Any: return ch.isPrint() && ch != u' ';
    case CharClass::Digit: return IsAsciiDigit(ch);
    case CharClass::DigitOrSign: return IsAsciiDigit(ch) || ch == u'+' || ch == u'-';
  }
  return false;
}

QString TEditMaskX::Format(const QString& value, QChar blank, bool valueHasLiterals) const {
  QString out;
  out.reserve(qsizetype(positions_.size()));
  int next = 0;  // the value's next character
  for (const Position& p : positions_) {
    if (p.literal) {
      out += p.ch;
      // With "99/99" and saved literals, "12/34" skips its "/" and gives "12/34"; without them
      // "1234" fills the four digits to the same text.
      if (valueHasLiterals) ++next;
      continue;
    }
    const QChar ch = next < value.size() ? value[next] : QChar(u' ');
    // A character that is not taken still uses up its place, so the characters after it keep their
    // positions.
    ++next;
    out += Accepts(p, ch) ? Cased(ch, p.caseMode) : blank;
  }
  return out;
}

QString TEditMaskX::ToQtText(const QString& editText) const {
  return SwapSemicolons(editText, u';', kQtSemicolon);
}

QString TEditMaskX::FromQtText(const QString& qtText) const {
  return SwapSemicolons(qtText, kQtSemicolon, u';');
}

bool TEditMaskX::HasSemicolon() const {
  return std::any_of(positions_.begin(), positions_.end(), [](const Position& p) { return p.literal && p.ch == u';'; });
}

QString TEditMaskX::SwapSemicolons(const QString& text, QChar from, QChar to) const {
  QString out = text;
  // The edit text has one character per position, so index i of the text is position i; only
  // literal ";" positions are swapped, and a ";" typed at an open position stays.
  for (size_t i = 0; i < positions_.size() && qsizetype(i) < out.size(); ++i) {
    const Position& p = positions_[i];
    if (p.literal && p.ch == u';' && out[qsizetype(i)] == from) out[qsizetype(i)] = to;
  }
  return out;
}

QString TEditMaskX::TextFromEditText(const QString& editText) const {
  return saveLiterals_ ? Strip(editText, true) : InputText(editText);
}

QString TEditMaskX::InputText(const QString& editText) const { return Strip(editText, false); }

QString TEditMaskX::Strip(const QString& editText, bool keepLiterals) const {
  QString out;
  for (size_t i = 0; i < positions_.size(); ++i) {
    const Position& p = positions_[i];
    // A text shorter than the mask counts as spaces at its missing open positions.
    const QChar ch = qsizetype(i) < editText.size() ? editText[qsizetype(i)] : QChar(u' ');
    if (p.literal) {
      if (keepLiterals) out += p.ch;
    } else {
      out += ch == blank_ ? QChar(u' ') : ch;
    }
  }
  return out;
}

int TEditMaskX::FirstMissingPosition(const QString& editText) const {
  for (size_t i = 0; i < positions_.size(); ++i) {
    const Position& p = positions_[i];
    if (p.literal || !p.required) continue;
    // Past the text's end a required position counts as open; both the mask's blank and a space
    // mean open.
    const QChar ch = qsizetype(i) < editText.size() ? editText[qsizetype(i)] : blank_;
    if (ch == blank_ || ch == u' ') return int(i);
  }
  return -1;
}

QString FormatMaskText(const QString& editMask, const QString& value) {
  const TEditMaskX mask(editMask);
  // An empty mask leaves the value as it is.
  if (mask.IsEmpty()) return value;
  return mask.FormatText(value, u' ');
}

}  // namespace velmora::grid
