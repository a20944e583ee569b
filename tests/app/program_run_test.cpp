// The program as `make run` starts it: the built executable on the offscreen platform, its home
// folder named by VELMORA_HOME and not made yet. It makes the folder and the item database,
// brings its window up, and goes down cleanly when the desktop session asks it to end (SIGTERM)
// and when Ctrl+C in the terminal does (SIGINT).
#include "foundation/store/item_database.h"
#include "foundation/store/sql_connection.h"
#include "tests/support/event_wait.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace velmora {
namespace {

std::string Output(QProcess& program) {
  return (program.readAllStandardOutput() + program.readAllStandardError()).toStdString();
}

TEST(ProgramRun, AFreshHomeIsMadeAndEachStartEndsCleanlyOnTheSessionsEndOrCtrlC) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString home = dir.filePath(QStringLiteral("build/home"));
  const QString database = home + QStringLiteral("/DB9.db");
  // The first start makes the home and its database; the second opens them again.
  const struct {
    int signal;
    const char* name;
  } ends[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMORA_HOME"), home);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELMORA_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();
    // The database's log file is there while the program holds it open, which it does after it
    // listens for the end request; a request that comes before the window is up waits for it.
    const bool opened = ServeUntil([&] {
      return QFileInfo::exists(database + QStringLiteral("-wal")) || program.state() == QProcess::NotRunning;
    });
    if (!opened) {
      // Held by a message box, most likely: ended here so that its output can be read.
      program.kill();
      program.waitForFinished(30000);
    }
    ASSERT_TRUE(opened) << "the database was never opened: " << Output(program);
    ASSERT_EQ(program.state(), QProcess::Running) << Output(program);

    ASSERT_EQ(::kill(pid_t(program.processId()), end.signal), 0);
    ASSERT_TRUE(program.waitForFinished(60000)) << Output(program);
    // Only the window's event loop ends with 0: a start-up that failed ends with 1.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << Output(program);
    EXPECT_EQ(program.exitCode(), 0) << Output(program);
    // The last connection closed: the database's log went back into the file.
    EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("-shm")));
  }

  QString error;
  std::unique_ptr<SqlConnection> db = OpenDatabase(database, error);
  ASSERT_TRUE(db) << error.toStdString();
  QStringList tables;
  ASSERT_TRUE(ListAppTables(tables, error));
  QList<bool> present;
  ASSERT_TRUE(TablesPresent(*db, tables, error, present)) << error.toStdString();
  EXPECT_EQ(present, QList<bool>(tables.size(), true));
}

}  // namespace
}  // namespace velmora
