// The program as `make run` starts it: the built executable on the offscreen platform, its home
// folder named by VELMORA_HOME and not made yet. It makes the folder and the item database,
// brings its window up, and goes down cleanly when the desktop session asks it to end (SIGTERM)
// and when Ctrl+C in the terminal does (SIGINT).
#include "foundation/store/item_database.h"
#include "foundation/store/sql_connection.h"
#include "tests/support/event_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <vector>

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

// The processes running the program with this home, by their process ids: other tests start the
// program at the same time, each with a home of its own.
std::vector<pid_t> ProgramProcesses(const QString& program, const QString& home) {
  std::vector<pid_t> found;
  const QString target = QFileInfo(program).canonicalFilePath();
  const QByteArray homeEntry = "VELMORA_HOME=" + home.toLocal8Bit();
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const pid_t pid = pid_t(entry.toInt(&number));
    if (!number || QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).canonicalFilePath() != target) continue;
    QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
    if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(homeEntry)) found.push_back(pid);
  }
  return found;
}

TEST(ProgramRun, MakeStartsTheProgramInItsHomeFolderWhereItsSaveFileGoes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString home = dir.filePath(QStringLiteral("home"));
  // The Makefile beside the sources this test was built from (a relative source name is relative
  // to the build folder, where the compiler ran).
  QDir build = QFileInfo(QStringLiteral(VELMORA_PROGRAM)).dir();
  build.cdUp();
  const QString sources = QDir::cleanPath(
      QFileInfo(build.absoluteFilePath(QStringLiteral(__FILE__))).absoluteDir().absoluteFilePath(QStringLiteral("../..")));
  ASSERT_TRUE(QFileInfo::exists(sources + QStringLiteral("/Makefile")));
  std::vector<pid_t> before = ProgramProcesses(QStringLiteral(VELMORA_PROGRAM), home);
  QProcess make;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("VELMORA_HOME"), home);
  make.setProcessEnvironment(environment);
  make.setWorkingDirectory(dir.path());
  make.start(QStringLiteral("make"), {QStringLiteral("-s"), QStringLiteral("-C"), sources, QStringLiteral("start"),
                                      QStringLiteral("PROGRAM=") + QStringLiteral(VELMORA_PROGRAM)});
  ASSERT_TRUE(make.waitForStarted(30000)) << make.errorString().toStdString();
  pid_t started = 0;
  const bool up = ServeUntil([&] {
    if (make.state() == QProcess::NotRunning) return true;
    if (!QFileInfo::exists(home + QStringLiteral("/DB9.db-wal"))) return false;
    for (pid_t pid : ProgramProcesses(QStringLiteral(VELMORA_PROGRAM), home))
      if (std::find(before.begin(), before.end(), pid) == before.end()) started = pid;
    return started != 0;
  });
  ASSERT_TRUE(up && started != 0) << Output(make);
  // Its working folder is its home: the default save folder of a first start.
  EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(started)).canonicalFilePath(),
            QFileInfo(home).canonicalFilePath());
  ASSERT_EQ(::kill(started, SIGTERM), 0);
  ASSERT_TRUE(make.waitForFinished(60000)) << Output(make);
  EXPECT_EQ(make.exitCode(), 0) << Output(make);
}

}  // namespace
}  // namespace velmora
