// The help page windows. The page is fetched through the program's HTTP layer on a thread of
// the window's own; closing the window aborts the fetch and waits for the thread.
#include "ui/main/about_form.h"

#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "foundation/core/site_code.h"
#include "foundation/site.h"
#include "ui/controls/prompt_service.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {

// A QPointer becomes null when its window is deleted on close, so the next show builds a new
// window.
QPointer<THelpPageFrm> aboutForm;
QPointer<THelpPageFrm> helpForm;

THelpPageFrm* ShowPageForm(QPointer<THelpPageFrm>& ref, const QString& caption, const QString& page,
                           QWidget* parent) {
  // An existing window keeps its caption, address and parent; it is only shown and raised.
  if (!ref) ref = new THelpPageFrm(caption, HelpBaseAddress() + page, parent);
  ref->show();
  ref->raise();
  return ref;
}

bool IsWebLink(const QUrl& url) {
  // Only http and https links leave the window; clicks on any other scheme do nothing.
  return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

}  // namespace

THelpPageFrm::THelpPageFrm(const QString& caption, const QString& address, QWidget* parent)
    : QDialog(parent), address_(address), abort_(std::make_shared<std::atomic<bool>>(false)) {
  // The window deletes itself on close, and that deletion is what runs the abort-and-join
  // destructor.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(caption);
  Browser = new QTextBrowser(this);
  // The browser does not follow links itself; anchorClicked below decides what happens to each
  // link.
  Browser->setOpenLinks(false);
  Button1 = new QPushButton(QStringLiteral("关闭"), this);
  Button2 = new QPushButton(QStringLiteral("通过IE查看"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Browser, 1);
  layout->addLayout(buttons);
  resize(640, 480);

  connect(Button1, &QPushButton::clicked, this, &QDialog::close);
  connect(Button2, &QPushButton::clicked, this, [this] { OpenAddressOrSay(this, QUrl(address_)); });
  connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    if (IsWebLink(url)) OpenAddressOrSay(this, url);
  });

  QPointer<THelpPageFrm> self(this);
  // The thread captures the address by value and a share of the abort flag, so neither depends on
  // the window still being alive.
  fetch_ = std::thread([self, address, abort = abort_] {
    HttpClient client;
    PrepareHttpClient(client, HttpSettings{});
    // The client polls the flag, which lets the destructor cut the fetch short.
    client.SetShouldAbort([abort] { return abort->load(); });
    QString html;
    QString error;
    const bool fetched = HttpGetWideText(client, address, html, error);
    // After an abort, nothing is posted back to the window.
    if (abort->load()) return;
    // The window may be gone by the time the page arrives: the pointer is checked on its thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self, fetched, html, error] {
          if (self) self->ShowPage(fetched, fetched ? html : error);
        },
        Qt::QueuedConnection);
  });
}

THelpPageFrm::~THelpPageFrm() {
  abort_->store(true);
  // The join waits for the fetch to return, so closing lasts until the client notices the abort.
  if (fetch_.joinable()) fetch_.join();
}

void THelpPageFrm::ShowPage(bool fetched, const QString& htmlOrError) {
  if (fetched)
    Browser->setHtml(htmlOrError);
  else
    Browser->setPlainText(QStringLiteral("无法打开页面：") + address_ + QStringLiteral("\n原因：") + htmlOrError +
                          QStringLiteral("\n\n请检查网络连接后重新打开本窗口，或点击“通过IE查看”在浏览器中打开。"));
  // The flag is set for a failure as well as for a page.
  loaded_ = true;
}

THelpPageFrm* ShowAboutForm(QWidget* parent) {
  return ShowPageForm(aboutForm, QStringLiteral("关于软件"), AboutPageUrl(), parent);
}
THelpPageFrm* ShowHelpForm(QWidget* parent) {
  return ShowPageForm(helpForm, QStringLiteral("使用说明"), HelpPageUrl(), parent);
}
THelpPageFrm* AboutForm() { return aboutForm; }
THelpPageFrm* HelpForm() { return helpForm; }

}  // namespace velmora::ui
