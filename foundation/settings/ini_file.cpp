// Profile-file parsing and in-place updating. Lines are split at the byte level (CR and LF never
// occur inside a GBK character) and decoded one by one, so a line the save does not touch is
// written back with its original bytes, undecodable ones included.
#include "foundation/settings/ini_file.h"

#include "foundation/text/codec.h"
#include "foundation/text/search.h"

#include <QFile>
#include <QFileInfo>

namespace velmora {

namespace {
// Only space and tab count as blanks, so other whitespace stays part of names and values.
bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Unlike QString::trimmed, only spaces and tabs are cut from either end. For example, " a\t" gives
// "a", and an all-blank string gives an empty one because b meets e.
QString TrimBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.mid(b, e - b);
}

// Strips one pair of matching quotes and nothing more: "\"x\"" gives x, while "'x\"" and a lone
// quote character stay as they are.
QString Unquote(const QString& v) {
  if (v.size() >= 2) {
    const QChar q = v.front();
    if ((q == u'"' || q == u'\'') && v.back() == q) return v.mid(1, v.size() - 2);
  }
  return v;
}

const QByteArray kCrlf("\r\n");
}  // namespace

QString FoldIniName(const QString& name) { return LowerAscii(TrimBlanks(name)); }

QByteArray IniDocument::Encode(const QString& text) const {
  return IsUtf8() ? text.toUtf8() : TextToGbk(text);
}

// IsUtf8 includes bom_, so a file that starts with the byte-order mark is decoded as UTF-8 even
// when GBK was expected.
QString IniDocument::Decode(const QByteArray& bytes) const {
  return IsUtf8() ? QString::fromUtf8(bytes) : GbkToText(bytes);
}

// Kind and name are reset first so a line is never left with a stale classification. A line
// starting with '[' is never a key: "[a=b" has no ']' and becomes Other, and "[]" becomes a
// section with an empty name. Only ';' marks a comment, so a line like "#a=b" is classified as a
// key.
void IniDocument::Classify(Line& line) {
  line.kind = Kind::Other;
  line.name.clear();
  const QString t = TrimBlanks(line.text);
  if (t.startsWith(u'[')) {
    const qsizetype close = t.indexOf(u']');
    if (close > 0) {
      line.kind = Kind::Section;
      line.name = FoldIniName(t.mid(1, close - 1));
    }
    return;
  }
  if (t.startsWith(u';')) return;
  const qsizetype eq = t.indexOf(u'=');
  // No '=' at all (-1), or '=' as the first character after trimming (0), means the line is not a
  // key; "=x" stays Other.
  if (eq <= 0) return;
  const QString name = FoldIniName(t.left(eq));
  if (name.isEmpty()) return;
  line.kind = Kind::Key;
  line.name = name;
}

// Splits at the byte level: "\r\n" is one line end, and a lone '\r' or '\n' each ends a line, so
// "a\r\rb" gives "a", "" and "b". A final line end adds no empty line: "a\n" is one line with end
// "\n". Empty input gives no lines.
void IniDocument::Parse(const QByteArray& bytes) {
  lines_.clear();
  bom_ = bytes.startsWith(kUtf8Bom);
  const qsizetype n = bytes.size();
  qsizetype start = bom_ ? kUtf8Bom.size() : 0;
  while (start < n) {
    qsizetype i = start;
    while (i < n && bytes[i] != '\r' && bytes[i] != '\n') ++i;
    Line line;
    line.raw = bytes.mid(start, i - start);
    if (i < n) {
      // Takes two bytes only for a CR directly followed by LF; a CR at the very end of the data is
      // a one-byte end.
      const qsizetype endLen = (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
      line.end = bytes.mid(i, endLen);
      i += endLen;
    }
    line.text = Decode(line.raw);
    Classify(line);
    lines_.push_back(std::move(line));
    start = i;
  }
}

// When the switch to UTF-8 happens, every line, untouched ones too, is written from its decoded
// text rather than its raw bytes.
QByteArray IniDocument::Serialize() const {
  // A value code page 936 cannot hold would read back as "?": then the whole file becomes UTF-8
  // behind the byte-order mark. Otherwise every untouched line keeps its bytes.
  bool toUtf8 = false;
  if (!IsUtf8()) {
    for (const Line& line : lines_)
      if (line.changed && !FitsGbk(line.text)) toUtf8 = true;
  }
  // The mark is written back when it was read, or when the document is switched to UTF-8.
  QByteArray out = bom_ || toUtf8 ? kUtf8Bom : QByteArray();
  for (const Line& line : lines_) {
    if (toUtf8) out += line.text.toUtf8();
    else out += line.changed ? Encode(line.text) : line.raw;
    out += line.end;
  }
  return out;
}

// A section runs up to the next section line or the end of the file. Only the first section with
// the name is found, so Value and SetValue ignore later duplicates. Lines before the first header
// belong to no section.
qsizetype IniDocument::FindSection(const QString& folded, qsizetype* end) const {
  const qsizetype n = qsizetype(lines_.size());
  for (qsizetype i = 0; i < n; ++i) {
    if (lines_[size_t(i)].kind != Kind::Section || lines_[size_t(i)].name != folded) continue;
    qsizetype j = i + 1;
    while (j < n && lines_[size_t(j)].kind != Kind::Section) ++j;
    if (end) *end = j;
    return i;
  }
  return -1;
}

// Looks for the key only between the header and the next section. The first '=' splits the line,
// so "a=b=c" yields "b=c". The value is trimmed before unquoting, so ' "x" ' yields x.
std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
  qsizetype end = 0;
  const qsizetype s = FindSection(FoldIniName(section), &end);
  if (s < 0) return std::nullopt;
  const QString k = FoldIniName(key);
  for (qsizetype i = s + 1; i < end; ++i) {
    const Line& line = lines_[size_t(i)];
    if (line.kind != Kind::Key || line.name != k) continue;
    const QString& t = line.text;
    return Unquote(TrimBlanks(t.mid(t.indexOf(u'=') + 1)));
  }
  return std::nullopt;
}

// "\r\n" is replaced before the single characters so that it becomes one blank, not two: "a\r\nb"
// gives "a b". Inner quotes are left alone, so "a\"b" is written bare. A lone '"' is written as
// three quotes, and Unquote reads those back as one.
QString IniDocument::EncodeValue(const QString& value) {
  QString v = value;
  v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  v.replace(u'\r', u' ');
  v.replace(u'\n', u' ');
  if (v.isEmpty()) return v;
  auto needsQuote = [](QChar c) { return IsBlank(c) || c == u'"' || c == u'\''; };
  if (needsQuote(v.front()) || needsQuote(v.back())) return u'"' + v + u'"';
  return v;
}

// The new line is classified before the lookup so that its folded name can be compared with
// existing key lines. New lines always end in CRLF.
void IniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
  Line line;
  line.text = TrimBlanks(key) + u'=' + EncodeValue(value);
  line.end = kCrlf;
  line.changed = true;
  Classify(line);

  // Gives the file's last line a line end when it has none, so that a line appended after it does
  // not join onto it.
  auto terminateLast = [this](qsizetype index) {
    if (index >= 0 && index == qsizetype(lines_.size()) - 1 && lines_[size_t(index)].end.isEmpty())
      lines_[size_t(index)].end = kCrlf;
  };

  qsizetype end = 0;
  const qsizetype s = FindSection(FoldIniName(section), &end);
  // A missing section is appended at the end of the file, with its header and the key.
  if (s < 0) {
    terminateLast(qsizetype(lines_.size()) - 1);
    Line head;
    head.text = u'[' + TrimBlanks(section) + u']';
    head.end = kCrlf;
    head.changed = true;
    Classify(head);
    lines_.push_back(std::move(head));
    lines_.push_back(std::move(line));
    return;
  }
  // An existing key keeps its line end; only its text is replaced, and changed makes Serialize
  // encode that text instead of raw.
  for (qsizetype i = s + 1; i < end; ++i) {
    Line& old = lines_[size_t(i)];
    if (old.kind == Kind::Key && old.name == line.name) {
      old.text = line.text;
      old.changed = true;
      return;
    }
  }
  // Append after the section's last non-blank line, so blank separators stay in front of the
  // next section.
  qsizetype at = s;
  // at starts at the header. For "[S]", "a=1", "", "" it ends on "a=1", so the new key goes right
  // after it and both blanks stay in front of the next section.
  for (qsizetype i = s + 1; i < end; ++i)
    if (!TrimBlanks(lines_[size_t(i)].text).isEmpty()) at = i;
  // Matters only when at is the file's last line and that line has no line end.
  terminateLast(at);
  lines_.insert(lines_.begin() + at + 1, std::move(line));
}

// Stores the path and empties the document first, so a missing or failed load leaves an empty
// document rather than the previous contents.
bool IniFile::Load(const QString& path, QString* error) {
  path_ = path;
  doc_.Parse({});
  const QFileInfo info(path);
  // A missing file is not an error: the result is an empty document and nothing is created.
  if (!info.exists()) return true;
  QFile file(path);
  // A path that exists but is not a regular file, such as a directory, fails with a message naming
  // the path.
  if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("无法读取文件：") + path;
    return false;
  }
  const QByteArray bytes = file.readAll();
  // readAll alone does not report failure, so the device error is checked before parsing.
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("无法读取文件：") + path;
    return false;
  }
  doc_.Parse(bytes);
  return true;
}

}  // namespace velmora
