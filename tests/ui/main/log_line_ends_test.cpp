// A worker's log line that ends with its own line break is followed by an empty line in the
// window's log, and one without is not.
#include "tests/ui/main/window_fixture.h"

#include <QPlainTextEdit>

namespace velmora::ui {
namespace {

class LogLineEndsTest : public WindowTest {};

TEST_F(LogLineEndsTest, ALineWithItsOwnBreakLeavesAnEmptyLineAfterIt) {
  WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n[UPDATAINFO]\r\nSoundTips=0\r\n"));
  ASSERT_TRUE(Start());
  WorkerProcedures procedures;
  procedures.DownLoadDetail = [](TMyThread& worker) {
    worker.ErrorText = QStringLiteral("第一行");
    ReportState(worker, StateCode::ItemAttemptFailed);  // ends with a line break
    worker.ErrorText = QStringLiteral("第二行");
    ReportState(worker, StateCode::ItemDatabaseError);  // "...失败: ", without one
    worker.ErrorText = QStringLiteral("第三行");
    ReportState(worker, StateCode::ItemDatabaseError);
  };
  procedures.SaveFileWriter = [](TMyThread& writer) { SaveFileWriter(writer); };
  const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
  ASSERT_NO_FATAL_FAILURE(WriteBytes(saveFile, QByteArray()));
  ASSERT_NO_FATAL_FAILURE(StartItemRunOf(procedures, saveFile, 1));
  ASSERT_TRUE(ServeUntilIdle());
  const QString log = window_->LogMemo->toPlainText();
  const QRegularExpression lines(QStringLiteral(" : 线程 1 第一行\\n\\n\\S+ : 线程 1 \\.\\.\\.失败: 第二行\\n\\S+ : 线程 1 \\.\\.\\.失败: 第三行\\n"));
  EXPECT_TRUE(lines.match(log).hasMatch()) << QString(log).replace(u'\n', QStringLiteral("⏎\n")).toStdString();
}

}  // namespace
}  // namespace velmora::ui
