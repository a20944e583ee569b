// Files for tests: the fixture folder the build names, and whole-file writes and reads. A write
// that fails is a fatal failure; call it inside ASSERT_NO_FATAL_FAILURE where the test must stop.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace velmora {

// A file under tests/fixtures ("amazon/item_full.html"). Defined in one unit, so that the source
// folder's path is compiled once and every test object stays the same in any clone.
QString TestFixturePath(const QString& relative);

// The whole file; empty when it cannot be read.
inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Replaces the file with bytes, making its folder first.
inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

}  // namespace velmora
