// The program's multi-line plain text box: Qt's own, safe against an empty paste.
#pragma once

#include <QMimeData>
#include <QPlainTextEdit>

namespace velmora::grid {

class TextMemo : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  // A desktop clipboard nobody holds, or a copy of nothing, offers no format at all; Qt's text
  // control reads the first format without looking (a crash), and there is nothing to insert.
  void insertFromMimeData(const QMimeData* source) override {
    if (source && !source->formats().isEmpty()) QPlainTextEdit::insertFromMimeData(source);
  }
};

}  // namespace velmora::grid
