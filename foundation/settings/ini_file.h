// The profile-file engine of the settings store: sections in square brackets and key=value
// lines, names matched without letter case after trimming, the first occurrence wins, one pair
// of surrounding quotes stripped on read. A save touches only the lines of the keys it writes:
// every other byte of the file stays as it was.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace velmora {

class IniDocument {
 public:
  enum class Encoding { Gbk, Utf8 };
  explicit IniDocument(Encoding encoding = Encoding::Gbk) : encoding_(encoding) {}

  // A leading UTF-8 byte-order mark makes the document UTF-8 (see bom_).
  void Parse(const QByteArray& bytes);
  // Untouched lines keep their bytes; a GBK document with a written value that GBK cannot hold
  // is written whole as UTF-8 behind the byte-order mark instead.
  QByteArray Serialize() const;

  // The value of the first matching key in the first matching section; nullopt when missing.
  std::optional<QString> Value(const QString& section, const QString& key) const;
  // Updates the first matching key in place (the line takes the given spelling), or appends
  // the key to its section, or appends the section at the end of the file. Line breaks inside
  // the value become blanks, so a value can never split a line; a value that starts or ends
  // with a blank or a quote is written quoted so it reads back the same.
  void SetValue(const QString& section, const QString& key, const QString& value);

  // The text a value is written as (quoting and line-break rule above).
  static QString EncodeValue(const QString& value);

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    QByteArray raw;   // the bytes as read, without the line end; empty when `text` is new
    QByteArray end;   // "\r\n", "\n", "\r" or empty for a last line without one
    bool changed = false;
    QString text;     // decoded line
    Kind kind = Kind::Other;
    QString name;     // folded section or key name
  };

  bool IsUtf8() const { return encoding_ == Encoding::Utf8 || bom_; }
  QByteArray Encode(const QString& text) const;
  QString Decode(const QByteArray& bytes) const;
  static void Classify(Line& line);
  // Index of the first section line named `folded`, or -1; `end` gets the line after it.
  qsizetype FindSection(const QString& folded, qsizetype* end) const;

  Encoding encoding_;
  // A file that opens with the UTF-8 byte-order mark is UTF-8 whatever the expected encoding;
  // the mark is kept apart from the first line and written back in front of the file.
  bool bom_ = false;
  std::vector<Line> lines_;
};

// Folds A-Z only and trims blanks and tabs: the key every name is matched by.
QString FoldIniName(const QString& name);

// One INI file on disk. Reading a missing file gives an empty document and never creates it;
// a file that exists but cannot be read is a failure. Saves go through a temporary file and a
// rename, with mode 0600 (the settings file holds secrets).
class IniFile {
 public:
  explicit IniFile(IniDocument::Encoding encoding = IniDocument::Encoding::Gbk)
      : doc_(encoding) {}
  bool Load(const QString& path, QString* error);
  IniDocument& Doc() { return doc_; }
  const IniDocument& Doc() const { return doc_; }
  const QString& Path() const { return path_; }

 private:
  IniDocument doc_;
  QString path_;
};

}  // namespace velmora
