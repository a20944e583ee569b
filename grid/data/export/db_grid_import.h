// Grid contents come back: tab-separated text (code page 936 or UTF-16LE) and the typed
// interchange stream are read into the grid's dataset cell by cell through its columns, so the
// same conversions and pick lists apply as when the user types. Which records receive the rows
// follows the grid's selection; rows beyond them can become new records.
#pragma once

#include "grid/data/export/grid_selection_range.h"

#include "grid/data/grid/columns_list.h"

#include "data/variant.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace velmora::grid {

class TColumnX;
class TCustomDBGridX;

class TDBGridXImport;
using TDBGridXImportClass = std::unique_ptr<TDBGridXImport> (*)();

class TDBGridXImport {
 public:
  TDBGridXImport() = default;
  virtual ~TDBGridXImport() = default;
  TDBGridXImport(const TDBGridXImport&) = delete;
  TDBGridXImport& operator=(const TDBGridXImport&) = delete;

  TCustomDBGridX* Grid = nullptr;
  bool Eos = false;

  // Reads the whole stream, then walks the records. A "No" in the error box ends the import
  // silently; other failures reach the caller.
  virtual void ImportStream(QIODevice& stream, bool importAll);
  void ImportFile(const QString& fileName, bool importAll);

 protected:
  virtual void ReadPrefix() {}
  virtual void ReadSuffix() {}
  virtual void ReadRecord(const TColumnsXList& columns);
  virtual void ReadField(TColumnX* column) { (void)column; }

  // Writes through the column (text or value); a failure asks whether to go on.
  void PutText(TColumnX* column, const QString& text);
  void PutValue(TColumnX* column, const Variant& value);

  const QByteArray& Data() const { return data_; }
  const TColumnsXList& ImportColumns() const { return importColumns_; }
  bool IgnoreAll = false;

 private:
  void Walk(bool importAll);
  void InsertLoop(bool append);
  // Ends the import once a dataset handler freed the grid (its window closed), and the columns
  // with it.
  void StopIfGridFreed() const;
  bool CanWrite(TColumnX* column);
  void Guarded(const std::function<void()>& write);

  QByteArray data_;
  TColumnsXList importColumns_;
  QPointer<TCustomDBGridX> gridAlive_;
};

template <class T>
std::unique_ptr<TDBGridXImport> CreateGridImport() {
  return std::make_unique<T>();
}

// The text reader shared by both encodings; a descendant only decodes the bytes.
class TDBGridXImportAsText : public TDBGridXImport {
 protected:
  void ReadPrefix() override;
  void ReadRecord(const TColumnsXList& columns) override;
  void ReadField(TColumnX* column) override { PutText(column, lastString_); }
  virtual QString Decode(const QByteArray& bytes) const;
  virtual QString ClassName() const { return QStringLiteral("TDBGridXImportAsText"); }

 private:
  enum State { InValue = 0, AfterTab = 1, AfterLine = 2, AtEnd = 3 };
  bool ReadChar(QChar& ch);
  State CheckState();
  void ReadValue();

  QString text_;
  qsizetype pos_ = 0;
  QChar lastChar_;
  bool putBack_ = false;  // the last separator was put back: the value is empty
  State lastState_ = AfterLine;
  // Text without a single CR LF (as this platform's programs write it) ends its lines in LF;
  // otherwise an LF alone is part of a value, as the grid's own text export writes it.
  bool lineFeedEndsLines_ = false;
  QString lastString_;
};

class TDBGridXImportAsUnicodeText : public TDBGridXImportAsText {
 protected:
  QString Decode(const QByteArray& bytes) const override;
  QString ClassName() const override { return QStringLiteral("TDBGridXImportAsUnicodeText"); }
};

class TDBGridXImportAsVCLDBIF : public TDBGridXImport {
 protected:
  // Reads the prefix and the first value; the others are read one ahead of their field, so
  // a value damaged further on stops the import there, after the records before it.
  void ReadPrefix() override;
  void ReadRecord(const TColumnsXList& columns) override;
  void ReadField(TColumnX* column) override;

 private:
  void ReadNextValue();

  int columnCount_ = 0;
  std::vector<QString> fieldNames_;
  std::vector<bool> fieldFlags_;
  qsizetype pos_ = 0;  // the next unread byte
  Variant lastValue_;
};

// UTF-16 little-endian bytes as text; an odd last byte is dropped.
QString Utf16LeToText(const char* bytes, qsizetype size);
inline QString Utf16LeToText(const QByteArray& bytes) { return Utf16LeToText(bytes.constData(), bytes.size()); }

void ReadGridImportStream(TDBGridXImportClass importClass, TCustomDBGridX& grid, QIODevice& stream, bool importAll);
void ReadGridImportBytes(TDBGridXImportClass importClass, TCustomDBGridX& grid, const QByteArray& bytes,
                         bool importAll);

}  // namespace velmora::grid
