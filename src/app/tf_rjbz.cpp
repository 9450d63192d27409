#include "app/tf_rjbz.h"

#include "app/program_files.h"
#include "common/services.h"
#include "db/sql_error.h"
#include "ui/message_service.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace jxc {

namespace {
QTextBrowser *browser(const char *name, QWidget *parent)
{
    auto *b = new QTextBrowser(parent);
    b->setObjectName(QLatin1String(name));
    // A web page brings its own colours and is drawn on white paper, as in any browser,
    // whatever the theme: a dark theme's base under the page's dark text is unreadable.
    b->setStyleSheet(QStringLiteral("QTextBrowser { background: #ffffff; color: #222222; "
                                    "selection-background-color: #3875d7; selection-color: #ffffff; }"));
    // Web addresses go to the system browser; pages of the help file stay here.
    b->setOpenLinks(false);
    QObject::connect(b, &QTextBrowser::anchorClicked, b, [b](const QUrl &url) {
        if (url.scheme() == u"http" || url.scheme() == u"https" || url.scheme() == u"mailto")
            openExternalUrl(url);
        else
            b->setSource(url);
    });
    return b;
}

QPushButton *button(const char *name, const char *text, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

TF_Rjbz::TF_Rjbz(std::function<void(const QString &)> openWindow, QWidget *parent)
    : QDialog(parent)
    , m_openWindow(std::move(openWindow))
{
    setObjectName(QStringLiteral("TF_Rjbz"));
    setWindowTitle(QStringLiteral("软件帮助"));
    setModal(true);
    resize(820, 600);

    auto *btnJszc = button("btnJszc", "技术支持", this);
    auto *btnKhfk = button("btnKhfk", "客户反馈", this);
    auto *btnRjbz = button("btnRjbz", "软件帮助", this);
    auto *btnSyxd = button("btnSyxd", "使用向导", this);
    auto *btnMryt = button("btnMryt", "每日一贴", this);
    auto *btnAbout = button("btnAbout", "关于软件", this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcHelp"));
    m_help = browser("wbHelp", m_pages);
    m_online = browser("wbOnline", m_pages);
    m_feedback = browser("wbFeedback", m_pages);
    m_pages->addTab(m_help, QStringLiteral("在线帮助"));
    m_pages->addTab(m_online, QStringLiteral("软件帮助"));
    m_pages->addTab(m_feedback, QStringLiteral("客户反馈"));

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnJszc, btnKhfk, btnRjbz, btnSyxd, btnMryt, btnAbout})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_pages, 1);

    connect(btnJszc, &QPushButton::clicked, this, [] { openExternalUrl(QUrl(homePageUrl())); });
    connect(btnRjbz, &QPushButton::clicked, this, [this] { showWebTab(1); });
    connect(btnKhfk, &QPushButton::clicked, this, [this] { showWebTab(2); });
    connect(btnSyxd, &QPushButton::clicked, this, &TF_Rjbz::openGuide);
    connect(btnMryt, &QPushButton::clicked, this, [this] { m_openWindow(QStringLiteral("TF_Mryt")); });
    connect(btnAbout, &QPushButton::clicked, this, [this] { m_openWindow(QStringLiteral("TF_About")); });
}

void TF_Rjbz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A missing help file is not reported: the page stays empty.
    const QString file = programFile(QStringLiteral("readme.htm"));
    if (QFileInfo::exists(file))
        m_help->setSource(QUrl::fromLocalFile(file));
    else
        m_help->clear();
    m_pages->setTabVisible(1, false);
    m_pages->setTabVisible(2, false);
    m_pages->setCurrentIndex(0);
}

// The guide clears data: it asks the right of data cleanup (qtcz 11), as the main window does.
void TF_Rjbz::openGuide()
{
    try {
        if (!checkRight(QStringLiteral("qtcz"), 11)) {
            dispMsg(QStringLiteral("数据清理！"), this);
            return;
        }
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
        return;
    }
    m_openWindow(QStringLiteral("TF_Guide"));
}

// The page has no web engine: the tab names the address and the system browser shows it.
void TF_Rjbz::showWebTab(int index)
{
    const QString url = homePageUrl();
    QTextBrowser *page = index == 1 ? m_online : m_feedback;
    page->setHtml(QStringLiteral("<p>%1</p><p><a href=\"%2\">%2</a></p>")
                      .arg(index == 1 ? QStringLiteral("在线帮助已在系统浏览器中打开：")
                                      : QStringLiteral("客户反馈页面已在系统浏览器中打开："),
                           url.toHtmlEscaped()));
    m_pages->setTabVisible(index, true);
    m_pages->setCurrentIndex(index);
    openExternalUrl(QUrl(url));
}

} // namespace jxc
