// Every writer that replaces a whole file, on a disk that refuses more bytes: each reports the
// failure and the file it was to replace keeps its old bytes.
#include <gtest/gtest.h>

#include "runtime/http/http_request.h"
#include "engine/package/package_writer.h"
#include "foundation/core/app_home.h"
#include "foundation/core/files.h"
#include "foundation/image_process.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "tests/engine/package/package_fixture.h"
#include "tests/support/file_size_limit.h"

#include <Magick++.h>

#include <QDir>

#include <functional>

namespace velmora {

namespace {

// Builds a real 64x48 JPEG in memory, so the processed-picture row has an image to decode and
// re-encode.
QByteArray SmallJpeg() {
  // Magick++ must be initialised before any image object is made.
  Magick::InitializeMagick(nullptr);
  Magick::Image image(Magick::Geometry(64, 48), Magick::Color("white"));
  image.magick("JPEG");
  image.draw(Magick::DrawableFillColor(Magick::Color("red")));
  image.draw(Magick::DrawableCircle(32, 24, 40, 30));
  image.quality(95);
  Magick::Blob blob;
  image.write(&blob);
  return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

TEST(FullDisk, EveryWholeFileWriterFailsAndKeepsTheOldFile) {
  OverrideSiteCodeForTests(SiteAmazon);
  const QString folder = AppHomeDir() + QStringLiteral("/full_disk");
  // Leftovers from an earlier run are removed, so the before-and-after listing sees only this
  // run's files.
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(folder));
  QString error;
  // The item database backs the spreadsheet export row.
  auto db = StartItemDatabase(folder + QStringLiteral("/DB9.db"), error);
  ASSERT_TRUE(db) << error.toStdString();
  const QByteArray jpeg = SmallJpeg();

  // hasMessage is false only for the list file, because SaveLinesToFile gives no message and
  // reports just its bool.
  struct Row {
    const char* name;
    QString target;
    QByteArray old;
    bool hasMessage;
    std::function<bool(const QString& path, QString& message)> write;
  };
  const SettingsState state;
  const Row rows[] = {
      {"package header", folder + QStringLiteral("/save.csv"), "old package", true,
       [&](const QString& path, QString& message) {
         return WritePackageHeader(state, 0, path, message);
       }},
      {"fetched picture", folder + QStringLiteral("/p.jpg"), "old picture", true,
       [&](const QString& path, QString& message) {
         QByteArray stream("new picture bytes");
         return SaveFetchedStream(stream, path, -1, message);
       }},
      {"processed picture", folder + QStringLiteral("/q.jpg"), jpeg, true,
       [&](const QString& path, QString& message) {
         ImageFitOptions options;
         options.maxWidth = 1000;
         options.maxHeight = 1000;
         // The 64x48 picture already fits inside 1000x1000, so the file has to be written by the
         // re-encode at quality 30.
         options.reencodeOn = true;
         options.quality = 30;
         bool resized = false;
         return ProcessDownloadedImage(path, options, message, resized);
       }},
      {"spreadsheet export", folder + QStringLiteral("/list.csv"), "old export", true,
       [&](const QString& path, QString& message) {
         return ExportToExcel(*db, ExcelExportQuery(QStringLiteral("save"), QString()), {}, path, message);
       }},
      {"list file", folder + QStringLiteral("/list.txt"), "old list\r\n", false,
       [&](const QString& path, QString&) { return SaveLinesToFile(path, {QStringLiteral("new")}); }},
      {"text file", folder + QStringLiteral("/d.htm"), "old text", true,
       [&](const QString& path, QString& message) { return WriteTextToFile("new text", path, message); }},
      {"settings file", SettingsIniPath(true), "[OLD]\r\nK=1\r\n", true,
       [&](const QString&, QString& message) {
         // This row's target is SettingsIniPath(true), so the path argument goes unused and the
         // message is taken from Settings().LastError().
         const bool ok = SaveParam(0);
         message = Settings().LastError();
         return ok;
       }},
  };
  for (const Row& row : rows) {
    // Each target first holds known old bytes, so a write that replaced or truncated them would
    // show.
    ASSERT_NO_FATAL_FAILURE(WriteBytes(row.target, row.old));
    // Hidden files are listed too, so a temporary file that a writer left would be counted.
    const QStringList before = QDir(QFileInfo(row.target).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    QString message;
    bool written = true;
    {
      // A size limit of 0 refuses every byte, and the braces end it before the checks read the
      // target and the folder back.
      const FileSizeLimit fullDisk(0);
      written = row.write(row.target, message);
    }
    EXPECT_FALSE(written) << row.name;
    EXPECT_EQ(!message.isEmpty(), row.hasMessage) << row.name;
    // The old bytes must remain exactly, not an empty or half-written file.
    EXPECT_EQ(ReadBytes(row.target), row.old) << row.name;
    EXPECT_EQ(QDir(QFileInfo(row.target).absolutePath()).entryList(QDir::Files | QDir::Hidden), before)
        << row.name << ": no temporary file left behind";
  }
  ClearSiteCodeOverride();
}

}  // namespace

}  // namespace velmora
