/*
 * Runs the main window: a top tool bar, a left column of six group buttons beside a stack of six
 * group panels built from mainMenu(), and a status bar. startUp applies the stored skin and runs
 * the login modally. formActivate then fills the panes and title from the session and database and
 * arms the backup timer; each later window activation repeats it. Menu buttons go through
 * runButton, which checks rights, follows actsAs and opens the named dialog from m_windows through
 * showWindow. Closing asks first, writes a log entry, may back up, then calls the terminate
 * handler.
 */
#include "app/tf_mainform.h"

#include "app/backup.h"
#include "app/books_upgrade.h"
#include "app/date_format.h"
#include "app/main_menu.h"
#include "app/pictures.h"
#include "app/program_files.h"
#include "app/skin.h"
#include "app/tf_skin.h"
#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "session/tf_login.h"
#include "session/tf_pwdmodi.h"
#include "session/tf_xtsd.h"
#include "ui/message_service.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <climits>

namespace jxc {

namespace {

// One colour per menu group, indexed by group - 1; the left buttons and the panel icons of a group
// use the same entry.
const QColor kGroupColours[] = {QColor(0x2f, 0x6e, 0xba), QColor(0x2e, 0x8b, 0x57), QColor(0xd9, 0x82, 0x2b),
                                QColor(0x7b, 0x4f, 0xa8), QColor(0x1f, 0x8a, 0x8a), QColor(0x55, 0x66, 0x80)};

QString notAvailableText()
{
    return QStringLiteral("该功能在本版本中尚未提供。");
}

// The client area with the background picture tiled from the top left.
class TiledBackground : public QWidget
{
public:
    explicit TiledBackground(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    // The tile is rebuilt only when the window colour differs from the one it was made from, so
    // ordinary repaints reuse the cached pixmap.
    void paintEvent(QPaintEvent *) override
    {
        // a theme change brings a new window colour: the tile follows it
        const QColor base = palette().color(QPalette::Window);
        if (m_tile.isNull() || base != m_tileBase) {
            m_tile = backgroundTile(base);
            m_tileBase = base;
        }
        QPainter p(this);
        p.drawTiledPixmap(rect(), m_tile);
    }

private:
    QPixmap m_tile;
    QColor m_tileBase;
};

// A status pane that reacts to a click.
class ClickLabel : public QLabel
{
public:
    ClickLabel(std::function<void()> onClick, QWidget *parent)
        : QLabel(parent)
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        // A release of any mouse button runs the callback; an empty callback is skipped.
        if (m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

QLabel *linkLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    // Links open only through openExternalUrl; Qt's own opening is off.
    l->setTextInteractionFlags(Qt::TextBrowserInteraction);
    l->setOpenExternalLinks(false);
    QObject::connect(l, &QLabel::linkActivated, l, [](const QString &href) { openExternalUrl(QUrl(href)); });
    return l;
}

// A link drawn in its label's own text colour (underlined), so that it reads on whatever
// the theme puts behind that label; the palette's link colour is made for light windows.
QString linkHtml(const QString &url, const QString &shown, const QLabel *label)
{
    // The colour is read from the label's current foreground as #rrggbb, so this must run after
    // the label is polished for a theme's colour to show; refreshLinks sees to that.
    return QStringLiteral("<a href=\"%1\" style=\"color:%3\">%2</a>")
        .arg(url.toHtmlEscaped(), shown.toHtmlEscaped(), label->palette().color(label->foregroundRole()).name());
}

// The link in the narrow left column: one line, the address without its scheme (and cut
// with "…" when even that is wider than the column), never wrapped over three lines.
QString cornerText(const QString &url, const QLabel *label)
{
    QString shown = url;
    shown.remove(QRegularExpression(QStringLiteral("^[a-zA-Z]+://")));
    if (shown.endsWith(u'/'))
        shown.chop(1);
    // The room is the parent's contents width minus 16 pixels, or 134 when there is no parent, and
    // never less than 40. Wider text is cut at the right with an ellipsis.
    const int room = label->parentWidget() ? label->parentWidget()->contentsRect().width() - 16 : 134;
    return label->fontMetrics().elidedText(shown, Qt::ElideRight, std::max(room, 40));
}

} // namespace

TF_MainForm::TF_MainForm(QWidget *parent)
    : QMainWindow(parent)
    , m_terminate([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("TF_MainForm"));
    setWindowTitle(QStringLiteral("禾衡通用进销存管理系统"));
    // m_windows receives the factories from which openWindow, runButton and startUp later create
    // dialogs by name.
    registerWindowFactories(m_windows);
    buildUi();
    // The links are filled once here; event() refreshes them again after style or palette changes.
    refreshLinks();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot: onLoggedIn starts it for 200 ms, and timer1Timer then opens the start-up
    // windows the session asks for.
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &TF_MainForm::timer1Timer);
    m_timerBackUp = new QTimer(this);
    m_timerBackUp->setObjectName(QStringLiteral("TimerBackUp"));
    connect(m_timerBackUp, &QTimer::timeout, this, &TF_MainForm::timerBackUpTimer);

    // The main window sees these keys before its controls.
    auto key = [this](QKeySequence seq, auto slot) {
        auto *s = new QShortcut(seq, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_F1), &TF_MainForm::openHelpFile);
    key(QKeySequence(Qt::Key_F2), &TF_MainForm::lockScreen);
    key(QKeySequence(Qt::Key_Escape), [this] { close(); });
}

TF_MainForm::~TF_MainForm() = default;

void TF_MainForm::setTerminateHandler(std::function<void()> handler)
{
    m_terminate = std::move(handler);
    // A login window that already exists gets the new handler too; one created later takes it in
    // loginWindow.
    if (m_login)
        m_login->setTerminateHandler(m_terminate);
}

// ---- layout

void TF_MainForm::buildUi()
{
    auto *central = new TiledBackground(this);
    central->setObjectName(QStringLiteral("bgMain"));
    setCentralWidget(central);

    m_groups = new QStackedWidget(central);
    m_groups->setObjectName(QStringLiteral("pnlMenus"));
    // Panel g goes to stack index g - 1; showGroup and currentGroup rely on that mapping.
    for (int g = 1; g <= 6; ++g)
        m_groups->addWidget(buildGroupPanel(g));

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(buildLeftColumn());
    middle->addWidget(m_groups, 1);

    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopBar());
    layout->addLayout(middle, 1);

    buildStatusBar();
    // Group 1 is shown at start, which also checks its left button.
    showGroup(1);
}

QWidget *TF_MainForm::buildTopBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pnlTop"));
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setAutoFillBackground(true);

    auto *title = new QLabel(QStringLiteral("禾衡通用进销存管理系统"), bar);
    title->setObjectName(QStringLiteral("lTitle"));
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 8);
    tf.setBold(true);
    title->setFont(tf);

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->addWidget(title);
    row->addSpacing(24);

    struct Tool {
        const char *name;
        const char *glyph;
        const char *text;
        std::function<void()> action;
    };
    const Tool tools[] = {
        {"btn_Bqjl", "签", "便签记录", [this] { openWindow(QStringLiteral("TF_Bqjl")); }},
        {"btn_Login", "换", "更换操作员", [this] { changeOperator(); }},
        {"btn_ModiPwd", "密", "修改密码",
         [this] {
             // The password dialog is created on first use and the same one is reused on later
             // clicks.
             if (!m_pwdModi)
                 m_pwdModi = new TF_PwdModi(this);
             m_pwdModi->exec();
         }},
        {"btn_Rjbz", "助", "软件帮助", [this] { openWindow(QStringLiteral("TF_Rjbz")); }},
        {"btn_Tcxt", "退", "退出系统", [this] { close(); }},
    };
    for (const Tool &t : tools) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(t.name));
        b->setText(QString::fromUtf8(t.text));
        b->setIcon(menuIcon(QString::fromUtf8(t.glyph), QColor(0x3a, 0x5f, 0x8f), 32));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, t.action);
        row->addWidget(b);
    }
    row->addStretch();
    m_homeUrl = linkLabel("homeUrl", bar);
    row->addWidget(m_homeUrl);
    return bar;
}

QWidget *TF_MainForm::buildLeftColumn()
{
    auto *column = new QFrame(this);
    column->setObjectName(QStringLiteral("pnlLeft"));
    column->setFrameShape(QFrame::StyledPanel);
    // Fixed at 150 pixels; cornerText measures the link at the bottom against this column's
    // contents width.
    column->setFixedWidth(150);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(8, 12, 8, 12);
    layout->setSpacing(6);
    auto *group = new QButtonGroup(column);
    // In an exclusive group, checking one group button unchecks the others. Each button's id is
    // its panel number g.
    group->setExclusive(true);
    for (int g = 1; g <= 6; ++g) {
        auto *b = new QPushButton(groupCaption(g), column);
        b->setObjectName(QStringLiteral("menu%1_btn").arg(g));
        b->setCheckable(true);
        b->setMinimumHeight(40);
        // The icon shows the first character of the group's caption, in the group's colour.
        b->setIcon(menuIcon(groupCaption(g).left(1), kGroupColours[g - 1], 32));
        b->setIconSize(QSize(22, 22));
        group->addButton(b, g);
        connect(b, &QPushButton::clicked, this, [this, g] { showGroup(g); });
        layout->addWidget(b);
    }
    layout->addStretch();
    m_homeUrlLeft = linkLabel("homeUrl_Left", column);
    QFont small = m_homeUrlLeft->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    m_homeUrlLeft->setFont(small);
    layout->addWidget(m_homeUrlLeft);
    return column;
}

QWidget *TF_MainForm::buildGroupPanel(int group)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("RzPanel_Menu%1").arg(group));

    auto *caption = new QLabel(groupCaption(group), panel);
    caption->setObjectName(QStringLiteral("lGroup%1").arg(group));
    QFont cf = caption->font();
    cf.setPointSize(cf.pointSize() + 6);
    cf.setBold(true);
    caption->setFont(cf);

    auto *centre = new QGridLayout;
    centre->setSpacing(18);
    auto *strip = new QVBoxLayout;
    strip->setSpacing(8);
    const QColor colour = kGroupColours[group - 1];
    int n = 0;
    // Entries of other groups are skipped. Each kept entry gets a button named by e.button, and a
    // click calls runButton with that name.
    for (const MenuEntry &e : mainMenu()) {
        if (e.group != group)
            continue;
        auto *b = new QToolButton(panel);
        b->setObjectName(e.button);
        b->setText(e.caption);
        connect(b, &QToolButton::clicked, this, [this, name = e.button] { runButton(name); });
        // Strip entries go to the right-hand column as small buttons with text beside the icon.
        // The rest fill the centre grid four to a row: the sixth (n = 5) goes to row 5/4 = 1,
        // column 5%4 = 1.
        if (e.strip) {
            b->setIcon(menuIcon(e.glyph, colour.darker(110), 32));
            b->setIconSize(QSize(22, 22));
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setMinimumWidth(130);
            b->setAutoRaise(false);
            strip->addWidget(b);
        } else {
            b->setIcon(menuIcon(e.glyph, colour));
            b->setIconSize(QSize(64, 64));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setMinimumSize(120, 110);
            b->setAutoRaise(true);
            centre->addWidget(b, n / 4, n % 4);
            ++n;
        }
    }
    // A stretching empty row below the last row and a stretching column 4 push the grid's buttons
    // to the top left.
    centre->setRowStretch(centre->rowCount(), 1);
    centre->setColumnStretch(4, 1);
    strip->addStretch();

    auto *stripFrame = new QFrame(panel);
    stripFrame->setObjectName(QStringLiteral("pnlRight%1").arg(group));
    stripFrame->setFrameShape(QFrame::StyledPanel);
    stripFrame->setLayout(strip);

    auto *body = new QHBoxLayout;
    body->addLayout(centre, 1);
    body->addWidget(stripFrame);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 16, 16, 16);
    layout->addWidget(caption);
    layout->addSpacing(12);
    layout->addLayout(body, 1);
    return panel;
}

void TF_MainForm::buildStatusBar()
{
    // Each pane gets its object name, text and margins and is added to the status bar in call
    // order, so the panes appear left to right as listed. Only the help pane has stretch 1.
    auto pane = [this](QLabel *l, const char *name, const QString &text, int stretch) {
        l->setObjectName(QLatin1String(name));
        l->setText(text);
        l->setContentsMargins(6, 0, 6, 0);
        statusBar()->addWidget(l, stretch);
        return l;
    };
    m_paneRj = pane(new QLabel(this), "RzStatusPane_Rj", QStringLiteral("禾衡软件"), 0);
    m_paneAdmin = pane(new QLabel(this), "RzStatusPane_Admin", QString(), 0);
    m_paneClock = pane(new QLabel(this), "RzClockStatus", QString(), 0);
    m_paneBtns = pane(new QLabel(this), "RzStatusPane_Btns", QStringLiteral("按F2键锁定屏幕"), 0);
    // A click on the help pane opens the home page; its text is filled in by formActivate.
    m_paneHelp = pane(new ClickLabel([] { openExternalUrl(QUrl(homePageUrl())); }, this), "RzStatusPane_Help",
                      QString(), 1);
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &TF_MainForm::updateClock);
    // The clock pane is updated every second, and once now so it does not start empty.
    m_clock->start(1000);
    updateClock();
}

void TF_MainForm::updateClock()
{
    m_paneClock->setText(dateTimeText(QDateTime::currentDateTime()));
}

void TF_MainForm::showGroup(int group)
{
    // Numbers outside 1..6 are ignored.
    if (group < 1 || group > 6)
        return;
    m_groups->setCurrentIndex(group - 1);
    // The button is found by the object name buildLeftColumn gave it. Checking it keeps the left
    // column in step when a group is shown from code.
    if (auto *b = findChild<QPushButton *>(QStringLiteral("menu%1_btn").arg(group)))
        b->setChecked(true);
}

int TF_MainForm::currentGroup() const
{
    // Stack index 0 is group 1.
    return m_groups->currentIndex() + 1;
}

// ---- start-up, login, activation

TF_Login *TF_MainForm::loginWindow()
{
    // The login dialog is created on first need and kept, so startUp and changeOperator share one
    // dialog with one terminate handler and one loggedIn connection.
    if (!m_login) {
        m_login = new TF_Login(this);
        m_login->setTerminateHandler(m_terminate);
        // Once the login has chosen the books, upgradeAtLogin runs for that database name with
        // this window as parent.
        m_login->setBooksReady([this](const QString &dbName) { upgradeAtLogin(this, dbName); });
        connect(m_login, &TF_Login::loggedIn, this, &TF_MainForm::onLoggedIn);
    }
    return m_login;
}

void TF_MainForm::startUp()
{
    QString skin;
    // A database error while reading the stored skin is shown, and skin stays empty for applySkin.
    try {
        skin = TF_Skin::storedSkin();
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
    // TF_Skin is created through its factory before the skin is applied; the returned pointer is
    // not used here.
    m_windows.window(QStringLiteral("TF_Skin"), this);
    applySkin(skin);

    TF_Login *login = loginWindow();
    login->exec();
    // If the login did not complete, formActivate is skipped and the main window is not shown from
    // here.
    if (!login->loginDone())
        return; // the login's close ended the program
    formActivate();
    raise();
    activateWindow();
}

void TF_MainForm::onLoggedIn()
{
    showSessionPanes();
    // The start-up windows open 200 ms later, from timer1Timer.
    m_timer1->start(200);
}

void TF_MainForm::showSessionPanes()
{
    const SessionContext &s = session();
    m_paneAdmin->setText(QStringLiteral("操作员：") + s.adminName);
    m_paneRj->setText(QStringLiteral("当前帐套:") + s.ztName);
}

void TF_MainForm::formActivate()
{
    // Before a login the operator name is empty and nothing happens. m_activating stops re-entry:
    // a message box closing, or the window being maximised, activates the window and would call
    // this again through event().
    if (session().adminName.isEmpty() || m_activating)
        return;
    m_activating = true;
    showSessionPanes();
    try {
        loadSessionParams();
        const QString url = homePageUrl();
        m_paneHelp->setText(QStringLiteral("按F1键查看帮助文档  ") + url + QStringLiteral("        专注完美 近乎苛求"));
        refreshLinks();
        // The title takes c_jc from jxc_company. A database error anywhere in this block skips the
        // steps after it, including arming the backup timer, and is shown.
        setWindowTitle(QStringLiteral("禾衡通用进销存管理系统[")
                       + getSqlValue(QStringLiteral("select c_jc from jxc_company ")) + QStringLiteral("]2013R1"));
        armBackupTimer();
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
    // Only the first activation after login shows the window; later ones leave its size and place
    // alone.
    if (!isVisible()) {
        // without a window manager "maximised" alone does not size the window
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        showMaximized();
    }
    m_activating = false;
}

bool TF_MainForm::event(QEvent *event)
{
    // The base handler runs first, so the event is fully handled before the additions below.
    const bool result = QMainWindow::event(event);
    // Every activation, such as returning from a dialog or switching back to the program, reloads
    // the session display.
    if (event->type() == QEvent::WindowActivate)
        formActivate();
    // Another theme: the links take their labels' new colour once these are polished.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        QTimer::singleShot(0, this, &TF_MainForm::refreshLinks);
    return result;
}

void TF_MainForm::refreshLinks()
{
    const QString url = homePageUrl();
    // Polishing first makes the labels' palettes reflect the current style sheet before linkHtml
    // reads their colours.
    m_homeUrl->ensurePolished();
    m_homeUrlLeft->ensurePolished();
    m_homeUrl->setText(linkHtml(url, url, m_homeUrl));
    // The top bar shows the full address. The left column shows cornerText's shortened form with
    // the same href.
    m_homeUrlLeft->setText(linkHtml(url, cornerText(url, m_homeUrlLeft), m_homeUrlLeft));
}

// ---- buttons

void TF_MainForm::dispMsg(const QString &text)
{
    jxc::dispMsg(text, this);
}

void TF_MainForm::runButton(const QString &button)
{
    const MenuEntry *e = findMenuEntry(button);
    if (!e)
        return;
    // An entry with rights needs at least one of them granted, and the first granted one ends the
    // check. A database error is shown and nothing opens.
    if (!e->rights.isEmpty()) {
        bool granted = false;
        try {
            for (const Right &r : e->rights)
                if (checkRight(r.column, r.position)) {
                    granted = true;
                    break;
                }
        } catch (const SqlError &err) {
            showMsg(err.fullText(), this);
            return;
        }
        if (!granted) {
            // The entry's own refusal text is shown.
            dispMsg(e->refusal);
            return;
        }
    }
    // actsAs hands the click to another entry by button name; that entry's rights are checked in
    // turn, and a chain is followed to its end.
    if (!e->actsAs.isEmpty()) {
        runButton(e->actsAs);
        return;
    }
    // m_windows gives null for a name with no factory; the user then sees the not-available
    // message.
    QDialog *w = m_windows.window(e->window, this);
    if (!w) {
        showMsg(notAvailableText(), this);
        return;
    }
    // An entry caption, when set, replaces the dialog's own title before it is shown.
    if (!e->windowCaption.isEmpty())
        w->setWindowTitle(e->windowCaption);
    showWindow(e->window, w);
}

namespace {
// A function-local static holds the runner shared by every main window; it stays empty until
// setWindowRunner sets one.
std::function<void(const QString &, QDialog *)> &windowRunner()
{
    static std::function<void(const QString &, QDialog *)> runner;
    return runner;
}
} // namespace

void TF_MainForm::setWindowRunner(std::function<void(const QString &, QDialog *)> runner)
{
    windowRunner() = std::move(runner);
}

void TF_MainForm::showWindow(const QString &name, QDialog *w)
{
    // With a runner set, the runner decides how the dialog is shown; otherwise the dialog runs
    // modally through exec.
    if (windowRunner())
        windowRunner()(name, w);
    else
        w->exec();
    // The window may have renamed the operator or the set in use.
    showSessionPanes();
}

void TF_MainForm::openWindow(const QString &name)
{
    QDialog *w = m_windows.window(name, this);
    if (!w) {
        showMsg(notAvailableText(), this);
        return;
    }
    showWindow(name, w);
}

void TF_MainForm::changeOperator()
{
    TF_Login *login = loginWindow();
    // opMode "hb" is set only while the login dialog runs and is cleared afterwards, whatever the
    // outcome.
    session().opMode = QStringLiteral("hb");
    login->exec();
    session().opMode.clear();
    // formActivate then reloads the panes and settings for whoever is logged in now.
    formActivate();
}

void TF_MainForm::lockScreen()
{
    if (!m_xtsd)
        m_xtsd = new TF_Xtsd(this);
    // Nothing of the books stays readable behind the lock: the groups and their figures
    // are hidden until it opens again.
    QWidget *content = centralWidget();
    // Only a central widget that was visible is hidden and shown again; one already hidden stays
    // hidden.
    const bool shown = content && content->isVisible();
    if (shown)
        content->hide();
    m_xtsd->exec();
    if (shown)
        content->show();
}

void TF_MainForm::bringToFront()
{
    // Before the login the window is still hidden: the login dialog is what the user has.
    if (isVisible()) {
        // The minimised flag is cleared and the active flag added; other state bits, such as
        // maximised, are kept.
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        show();
        raise();
        activateWindow();
    }
    // A modal dialog, such as the login, is brought up as well, because input goes to it and not
    // to the window below.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
        modal->show();
        modal->raise();
        modal->activateWindow();
    }
}

void TF_MainForm::openHelpFile()
{
    // F1 opens readme.htm from the program files as a local-file URL.
    openExternalUrl(QUrl::fromLocalFile(programFile(QStringLiteral("readme.htm"))));
}

// ---- timers and exit

void TF_MainForm::timer1Timer()
{
    m_timer1->stop();
    const SessionContext &s = session();
    // Each window opens only if its session flag is on. TF_Kcbj also needs a registered factory;
    // TF_Mryt without one would show the not-available message.
    if (SessionContext::isOn(s.cs_mryt))
        openWindow(QStringLiteral("TF_Mryt"));
    if (SessionContext::isOn(s.cs_tx) && m_windows.has(QStringLiteral("TF_Kcbj")))
        openWindow(QStringLiteral("TF_Kcbj"));
}

// The timer follows the settings of the set in use: it runs while automatic backup is on
// with an interval of some hours, and stops otherwise (switched off, 0 hours, another set).
void TF_MainForm::armBackupTimer()
{
    const SessionContext &s = session();
    // If backAuto is "1" and backSj is 2, this gives 2 × 3600000 = 7,200,000 ms. The product is
    // worked out in 64 bits, so a large hour count cannot overflow before the check.
    const qint64 ms = s.backAuto == u"1" ? qint64(s.backSj) * 3600000 : 0;
    // Zero, a negative value or anything above INT_MAX (more than 596 hours) stops the timer,
    // since QTimer takes an int interval. A running timer with the same interval is left alone, so
    // repeated activations do not restart its countdown.
    if (ms <= 0 || ms > INT_MAX)
        m_timerBackUp->stop();
    else if (!m_timerBackUp->isActive() || m_timerBackUp->interval() != ms)
        m_timerBackUp->start(int(ms));
}

void TF_MainForm::timerBackUpTimer()
{
    // A failed automatic backup only shows a message; the timer keeps running.
    const BackupResult r = backupDatabase();
    if (r.failed())
        showMsg(QStringLiteral("自动备份失败：") + r.error, this);
}

void TF_MainForm::closeEvent(QCloseEvent *event)
{
    // Once the exit has been confirmed, any later close event is accepted without asking again.
    if (m_closing) {
        event->accept();
        return;
    }
    if (!askYesNo(QStringLiteral("是否要退出系统？"), this)) {
        event->ignore();
        return;
    }
    // A failure to log the exit is shown but does not stop the exit.
    try {
        writeLog(QStringLiteral("退出系统"));
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
    // When backup on exit is on and the backup fails, the user is asked again; No keeps the
    // program open.
    if (session().backExit == u"1") {
        const BackupResult r = backupDatabase();
        if (r.failed()
            && !askYesNo(QStringLiteral("退出时自动备份失败：") + r.error + QStringLiteral("\r\n\r\n仍要退出系统吗？"), this)) {
            event->ignore();
            return;
        }
    }
    // m_closing is set before the handler runs, because ending the program may close this window
    // again.
    m_closing = true;
    event->accept();
    if (m_terminate)
        m_terminate();
}

} // namespace jxc
