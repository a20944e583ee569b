// The list command as the user works it: the address typed into the box and "&D下载列表"
// pressed. Item pages, bad addresses, the address history, the notice before the run and the
// duplicate removal at the run's end; the list runs step without reading pages.
#include "tests/ui/main/window_fixture.h"
#include "ui/main/download_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace velmora::ui {
namespace {

const QString kSearch = QStringLiteral("http://www.amazon.cn/s/ref=nb_sb_noss?keywords=kettle");

class DownloadListTest : public WindowTest {
 protected:
  // Every list run in these tests takes its procedures from run_, so a run steps only when the
  // test calls run_.Finish() and no page is ever read.
  void SetUp() override { SetListProceduresForTests([this] { return run_.ListProcedures(); }); }
  // A run still going when a test fails is finished and its events served before the hooks are
  // cleared, so the window never steps a run whose procedures are gone; clearing both hooks keeps
  // them out of later tests.
  void TearDown() override {
    if (window_ && window_->Runs().Running()) {
      run_.Finish();
      ServeUntilIdle();
    }
    SetListProceduresForTests({});
    ClearSiteCodeOverride();
  }
  void StartWith(const QString& settings) {
    // Each test's settings start with the CLOSEINFO section with noticeagain=0, CRLF-separated
    // like the settings file, and the caller's sections follow.
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n") + settings);
    ASSERT_TRUE(Start());
  }
  // Select-all plus Delete empties the box's editor first, so the typed text replaces the previous
  // address; an empty address leaves the box empty and presses the button on it.
  void TypeAndPress(const QString& address) {
    window_->AddressCmb->setFocus();
    window_->AddressCmb->lineEdit()->selectAll();
    QTest::keyClick(window_->AddressCmb->lineEdit(), Qt::Key_Delete);
    if (!address.isEmpty()) QTest::keyClicks(window_->AddressCmb->lineEdit(), address);
    QTest::mouseClick(window_->DownListBtn, Qt::LeftButton);
  }
  QString AddressFile() const { return SettingsFolder(false) + QStringLiteral("/AddressList.txt"); }
  // Counts rows of the baby table, with an optional clause such as a Where appended after a space;
  // -1 means the count query returned no row.
  qint64 Rows(const QString& where = QString()) {
    SqlStatement s = dm_.Adc->Prepare(QStringLiteral("Select Count(*) from baby ") + where);
    return s.Next() ? s.Int64(0) : -1;
  }

  SyntheticRun run_;
};

// A single item address goes straight into the table: one row with the placeholder name, price 0
// and IsDL 0, shown in the items view, with RunMode still 0 and no run started.
TEST_F(DownloadListTest, AnItemAddressAddsOnePendingRowAndStartsNothing) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[WELCOME]\r\nWelcomeNotice=0\r\n")));
  TypeAndPress(QStringLiteral("http://www.amazon.cn/dp/B00KETTLE1/ref=sr_1_1"));
  EXPECT_EQ(window_->RunMode(), 0);
  EXPECT_FALSE(window_->Runs().Running());
  SqlStatement s = dm_.Adc->Prepare(QStringLiteral("Select 商品名称, 商品价格, IsDL from baby"));
  ASSERT_TRUE(s.Next());
  EXPECT_EQ(s.Text(0), QStringLiteral("待定"));
  EXPECT_EQ(s.Double(1), 0.0);
  EXPECT_EQ(s.Int64(2), 0);
  EXPECT_FALSE(s.Next());
  EXPECT_EQ(window_->Items().RowCount(), 1);
}

// Closing the items view and dropping the baby table makes the row insert fail; the failure must
// reach the user as one prompt, and the command must return without ending the program or starting
// a run.
TEST_F(DownloadListTest, AFailedItemRowInsertIsShown) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[WELCOME]\r\nWelcomeNotice=0\r\n")));
  window_->Items().Close();
  dm_.Adc->Exec(QStringLiteral("Drop Table baby"));
  prompts_.ExpectMessageStarting(Caption(), PromptIcon::Information, QStringLiteral("添加商品列表失败"), PromptAnswer::Ok);
  TypeAndPress(QStringLiteral("http://www.amazon.cn/dp/B00KETTLE1/ref=sr_1_1"));
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_EQ(window_->RunMode(), 0);
  EXPECT_FALSE(window_->ProgramEnded());
}

// Each case checks that the answer to the same question decides whether the address-format page
// opens: Yes opens one page ending in #AddressFormat, No opens nothing.
TEST_F(DownloadListTest, EmptyOrUnknownAddressesAskForTheAddressFormats) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[WELCOME]\r\nWelcomeNotice=0\r\n")));
  struct Case {
    QString address;
    PromptAnswer answer;
    bool opens;
  } const cases[] = {
      {QString(), PromptAnswer::Yes, true},
      {QStringLiteral("hello there"), PromptAnswer::No, false},
      {QStringLiteral("http://example.org/x"), PromptAnswer::Yes, true},
  };
  for (const Case& c : cases) {
    // The count is taken before each case, so a case adds 0 or 1 opened addresses on top of
    // earlier ones.
    const int opened = int(prompts_.OpenedAddresses().size());
    prompts_.ExpectMessage(Caption(), PromptIcon::Information, BadAddressPrompt(), c.answer);
    TypeAndPress(c.address);
    EXPECT_EQ(prompts_.Pending(), 0) << c.address.toStdString();
    EXPECT_EQ(int(prompts_.OpenedAddresses().size()), opened + (c.opens ? 1 : 0));
    if (c.opens) {
      EXPECT_TRUE(prompts_.OpenedAddresses().back().toString().endsWith(QStringLiteral("#AddressFormat")));
    }
    EXPECT_EQ(window_->RunMode(), 0);
  }
  // Rejected addresses never reach the history, so the history file is never created.
  EXPECT_FALSE(QFileInfo::exists(AddressFile()));
}

// An address with another scheme, or two, before an address the site takes: the site's own
// question about the address, and neither a pending row nor a run, so nothing is fetched from a
// host made of the scheme.
TEST_F(DownloadListTest, OtherSchemesGetTheSitesQuestionAndNoRequest) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[WELCOME]\r\nWelcomeNotice=0\r\n")));
  const struct {
    int site;
    const char* item;
  } sites[] = {
      {SiteTaobao, "item.taobao.com/item.htm?id=1"}, {SitePaipai, "auction1.paipai.com/1234"},
      {SiteAlibaba, "detail.1688.com/offer/1.html"}, {SiteJd, "item.jd.com/1.html"},
      {SiteAmazon, "www.amazon.cn/dp/B00X/ref=sr_1"},
  };
  // The window keeps the caption of the edition it started with.
  const QString caption = Caption();
  for (const auto& s : sites) {
    // Each site code in turn changes the question text, which must name that site; the prompt
    // caption stays the one read at start.
    OverrideSiteCodeForTests(s.site);
    const QString question = BadAddressPrompt();
    EXPECT_TRUE(question.contains(SiteName()));
    for (const char* form : {"file:///etc/", "javascript://", "ftp://", "https://https://", "http://http://"}) {
      const QString address = QLatin1String(form) + QLatin1String(s.item);
      SCOPED_TRACE(address.toStdString());
      prompts_.ExpectMessage(caption, PromptIcon::Information, question, PromptAnswer::No);
      TypeAndPress(address);
      EXPECT_EQ(prompts_.Pending(), 0);
      EXPECT_EQ(window_->RunMode(), 0);
      EXPECT_FALSE(window_->Runs().Running());
      EXPECT_EQ(Rows(), 0);
    }
  }
  ClearSiteCodeOverride();
  // None of the rejected addresses was added to the address history.
  EXPECT_TRUE(Settings().Snapshot()->AddressList.isEmpty());
}

// With the save-file box cleared the command stops at its prompt even for a valid search address,
// and RunMode stays 0.
TEST_F(DownloadListTest, AnEmptySaveFileEndsTheCommand) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[WELCOME]\r\nWelcomeNotice=0\r\n")));
  window_->EdtSaveFile->clear();
  prompts_.ExpectMessage(Caption(), PromptIcon::Information, QStringLiteral("请输入保存文件！"), PromptAnswer::Ok);
  TypeAndPress(kSearch);
  EXPECT_EQ(window_->RunMode(), 0);
}

// Each press starts a list run that run_.Finish() and ServeUntilIdle() end; the gate is reset
// before the next press so the new run waits again.
TEST_F(DownloadListTest, TheHistoryKeepsAnAddressOnceOnTopAndIsWrittenOnlyWhenItChanged) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[WELCOME]\r\nWelcomeNotice=0\r\n")));
  TypeAndPress(QStringLiteral("http://www.amazon.cn/s/ref=a?k=2"));
  run_.Finish();
  ASSERT_TRUE(ServeUntilIdle());
  *run_.gate = false;
  TypeAndPress(kSearch);
  // RunMode 1 marks the list run, and its log line is written as it starts.
  ASSERT_EQ(window_->RunMode(), 1);
  EXPECT_TRUE(window_->LogMemo->toPlainText().contains(QStringLiteral("页面，提取商品列表，请稍候...")));
  run_.Finish();
  ASSERT_TRUE(ServeUntilIdle());
  *run_.gate = false;
  // The same address in other letter case: the entry moves to the top, none is added.
  TypeAndPress(QStringLiteral("http://www.amazon.cn/S/ref=A?k=2"));
  run_.Finish();
  ASSERT_TRUE(ServeUntilIdle());
  *run_.gate = false;
  const QStringList history = Settings().Snapshot()->AddressList;
  // Three presses give two entries: the case-insensitive match moved the first address back on top
  // and kept its first spelling, so history[0] is the lowercase form typed first.
  ASSERT_EQ(history.size(), 2);
  EXPECT_EQ(history[0], QStringLiteral("http://www.amazon.cn/s/ref=a?k=2"));
  EXPECT_EQ(history[1], kSearch);
  EXPECT_EQ(window_->AddressCmb->count(), 2);
  EXPECT_EQ(window_->AddressCmb->itemText(0), history[0]);
  // The history file is GBK text whose first line is the top entry.
  EXPECT_TRUE(GbkToText(ReadBytes(AddressFile())).startsWith(history[0]));

  // The address on top again: the file is left as it is.
  ASSERT_TRUE(QFile::remove(AddressFile()));
  // Upper case except for the scheme still matches the top entry; as the list does not change, the
  // deleted file must not be written again.
  TypeAndPress(history[0].toUpper().replace(QStringLiteral("HTTP://"), QStringLiteral("http://")));
  run_.Finish();
  ASSERT_TRUE(ServeUntilIdle());
  EXPECT_FALSE(QFileInfo::exists(AddressFile()));
  EXPECT_EQ(Settings().Snapshot()->AddressList, history);
}

// Starting without a WELCOME section makes the notice appear before each run; both cases press
// Button2, so no run starts.
TEST_F(DownloadListTest, TheNoticeBoxIsSavedWhetherTheRunGoesOrNot) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QString()));
  struct Case {
    bool tick;
    bool ok;
  } const cases[] = {{false, false}, {true, false}};
  for (const Case& c : cases) {
    // The modal handler runs inside the notice's exec, so the clicks happen while the dialog is
    // shown.
    prompts_.ExpectModal([&](QDialog& d) {
      auto& notice = dynamic_cast<TWelcomeTipsFrm&>(d);
      EXPECT_EQ(notice.windowTitle(), QStringLiteral("温馨提示"));
      EXPECT_EQ(QApplication::focusWidget(), notice.Button1);
      // The help buttons open their pages and keep the notice open.
      QTest::mouseClick(notice.btnSimple, Qt::LeftButton);
      QTest::mouseClick(notice.btnDetail, Qt::LeftButton);
      EXPECT_TRUE(notice.isVisible());
      if (c.tick) QTest::mouseClick(notice.Chk_Notice, Qt::LeftButton);
      QTest::mouseClick(c.ok ? notice.Button1 : notice.Button2, Qt::LeftButton);
    });
    TypeAndPress(kSearch);
    EXPECT_EQ(window_->RunMode(), 0);
    // The box state is saved even though the run was refused: unticked in the first case keeps
    // WelcomeNotice true, ticked in the second makes it false.
    EXPECT_EQ(Settings().Snapshot()->WELCOME.WelcomeNotice, !c.tick);
  }
  EXPECT_TRUE(SettingsText().contains(QStringLiteral("WelcomeNotice=0")));
  // The first case's two help clicks open the simple help page and then the detailed one, in that
  // order.
  ASSERT_GE(prompts_.OpenedAddresses().size(), 2);
  EXPECT_TRUE(prompts_.OpenedAddresses()[0].toString().endsWith(SimpleHelpUrl()));
  EXPECT_TRUE(prompts_.OpenedAddresses()[1].toString().endsWith(HelpPageUrl()));
  // No notice any more: the run starts at once.
  TypeAndPress(kSearch);
  EXPECT_EQ(window_->RunMode(), 1);
}

// Three rows are added during the run, two with the same link B1; at the run's end two prompts
// come in this order and one of the pair is removed, leaving 2 rows.
TEST_F(DownloadListTest, TheRunEndRemovesDuplicateLinksAndWritesTheSummary) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[WELCOME]\r\nWelcomeNotice=0\r\n")));
  TypeAndPress(kSearch);
  ASSERT_EQ(window_->RunMode(), 1);
  QString error;
  for (const char* link : {"http://www.amazon.cn/dp/B1", "http://www.amazon.cn/dp/B2", "http://www.amazon.cn/dp/B1"})
    ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("x"), QStringLiteral("1"), QLatin1String(link),
                         window_->SaveFileText(), error), 0);
  prompts_.ExpectMessage(Caption(), PromptIcon::Information,
                         QStringLiteral("程序检测到下载的“商品列表”中有重复的商品，如果一起下载再上传可能会被判为“重复铺货”，"
                                        "程序将自动去除重复的商品，请稍候一段时间..."),
                         PromptAnswer::Ok);
  prompts_.ExpectMessage(Caption(), PromptIcon::Information, QStringLiteral("操作成功，已将重复商品删除"),
                         PromptAnswer::Ok);
  run_.Finish();
  ASSERT_TRUE(ServeUntilIdle());
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(window_->Items().RowCount(), 2);
  const QString log = window_->LogMemo->toPlainText();
  // The summary counts 0 extracted items even though two rows remain, and it is followed by the
  // start and end times.
  EXPECT_TRUE(log.contains(QStringLiteral(" : 程序执行完毕，共提取了 0 个商品！\n程序起始于 "))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("\n程序结束于 ")));
}

}  // namespace
}  // namespace velmora::ui
