// A reader of the data package's TAB-separated lines that honours double quotes as an importing
// program does: a field opened by a quote runs to its closing quote, a doubled quote inside
// stands for one, and TABs and line breaks inside belong to the field. A value that breaks its
// quoting therefore shows as a wrong field count.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

inline QList<QStringList> ReadQuotedRows(const QString& text) {
  QList<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false;     // inside a field's quotes
  bool fieldStart = true;  // nothing of the field read yet
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (quoted) {
      if (c != u'"') {
        field += c;
      } else if (i + 1 < text.size() && text.at(i + 1) == u'"') {
        field += c;
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    if (c == u'"' && fieldStart) {
      quoted = true;
      fieldStart = false;
    } else if (c == u'\t') {
      row << field;
      field.clear();
      fieldStart = true;
    } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
      row << field;
      rows << row;
      row.clear();
      field.clear();
      fieldStart = true;
      ++i;
    } else {
      field += c;
      fieldStart = false;
    }
  }
  if (!field.isEmpty() || !row.isEmpty()) rows << (row << field);
  return rows;
}

}  // namespace velmora
