// The windows as a user sees them: readable under every theme (text against its own
// background), nothing cut off at 1366×768 under the default theme (captions, totals,
// document numbers), fields that cannot be edited drawn so, and a second start of the
// program bringing the running window forward. The rendered windows are kept as PNG files
// under the build folder (JXC_LOOK_ARTEFACTS).
#include "admin/sample_books.h"
#include "app/single_instance.h"
#include "app/skin.h"
#include "app/tf_mainform.h"
#include "app/tf_rjbz.h"
#include "app/window_registry.h"
#include "ui/partner_panel.h"
#include "ui/window_fit.h"
#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "inbound/ui/tf_cgjh.h"
#include "master/ui/goods_window.h"
#include "outbound/ui/spxs.h"
#include "../session/test_books.h"
#include "support/look_checks.h"
#include "ui/message_service.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QTimer>
#include <QDate>
#include <QHeaderView>
#include <QTableView>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace jxc;
using jxc::test::TestBooks;

namespace {

const QSize kScreen(1366, 768);

QString artefactPath(const QString &name)
{
    const QString dir = QStringLiteral(JXC_LOOK_ARTEFACTS);
    QDir().mkpath(dir);
    return dir + u'/' + name + QStringLiteral(".png");
}

// Lets layouts and deferred work settle after a window was shown or changed.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The sweep presses buttons: every question is answered No (Cancel where offered), so
// nothing is saved, deleted or settled.
class DecliningMessages : public MessageService
{
public:
    void info(const QString &text, QWidget *) override { messages << text; }
    MsgAnswer question(const QString &text, bool withCancel, QWidget *) override
    {
        messages << text;
        return withCancel ? MsgAnswer::Cancel : MsgAnswer::No;
    }
    QStringList messages;
};

// Qt's own dialogs are not ours to check; they are only closed.
bool isStandardDialog(const QWidget *w)
{
    return qobject_cast<const QFileDialog *>(w) || qobject_cast<const QMessageBox *>(w) || qobject_cast<const QPrintDialog *>(w)
           || qobject_cast<const QProgressDialog *>(w) || qobject_cast<const QColorDialog *>(w)
           || qobject_cast<const QFontDialog *>(w) || qobject_cast<const QInputDialog *>(w);
}

// Every window that comes up while a window's buttons are pressed: a dialog is handed to
// look() and closed (bypassing its own reject, which may ask), a menu is closed.
class DialogCatcher : public QObject
{
public:
    std::function<void(QWidget *)> look;
    QList<QPointer<QWidget>> known; // the windows that are meant to stay

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || known.contains(w))
            return false;
        if (auto *menu = qobject_cast<QMenu *>(w)) {
            QTimer::singleShot(0, menu, &QMenu::close);
            return false;
        }
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            return false;
        QPointer<QWidget> p(w);
        QTimer::singleShot(0, this, [this, p] {
            if (!p || !p->isVisible())
                return;
            if (!isStandardDialog(p) && look)
                look(p);
            if (!p)
                return;
            if (auto *d = qobject_cast<QDialog *>(p.data()))
                d->QDialog::done(QDialog::Rejected);
            else
                p->hide();
        });
        return false;
    }
};

// Buttons that only close the window are not pressed.
bool closesTheWindow(const QAbstractButton *b)
{
    static const QStringList names = {QStringLiteral("btnExit"), QStringLiteral("btnClose"), QStringLiteral("btnCancel")};
    const QString t = b->text();
    return names.contains(b->objectName()) || t.startsWith(QStringLiteral("退出")) || t.startsWith(QStringLiteral("关闭"))
           || t.startsWith(QStringLiteral("取消")) || t.startsWith(QStringLiteral("返回"));
}

} // namespace

class LookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyThemeKeepsTheWindowsReadable();
    void nothingIsCutOffAtTheDefaultSize();
    void fieldsThatCannotBeEditedLookSo();
    void secondStartBringsTheWindowForward();
    void everyWindowAndItsDialogsAreWhole();

private:
    void showMain(TF_MainForm &main);
    void entryLines();
    void fillDocuments();

    std::unique_ptr<TestBooks> m_books;
    RecordingMessageService m_msg;
};

void LookTest::initTestCase()
{
    m_books = std::make_unique<TestBooks>();
    MessageService::setInstance(&m_msg);
    session() = SessionContext();
    session().adminName = QStringLiteral("admin");
    session().roleSn = QStringLiteral("100001");
    fillDocuments();
    loadSessionParams();
}

void LookTest::cleanupTestCase()
{
    MessageService::setInstance(nullptr);
    m_books.reset();
}

// The sample books up to today, then one pending receipt and today's entry lines, so that
// every grid of the document windows shows rows with document numbers.
void LookTest::fillDocuments()
{
    SampleBooksOptions o;
    o.lastDay = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    makeSampleBooks(o);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString pending = getNewDjh(QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), QStringLiteral("CJ"));
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,ghs_sn,j_yfje,j_sfje,j_yhje,j_status,a_name,j_note,j_jsfs) "
                           "values (?,?,'100002',2670,2670,0,0,'admin','',1)"),
            {pending, today});
    const QString goods = getSqlValue(QStringLiteral("select top 1 g_sn from jxc_goods where g_sn<>'00000000' order by id"));
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,26.7,100,2670,?,'admin')"),
            {pending, goods});
}

void LookTest::showMain(TF_MainForm &main)
{
    main.formActivate();
    // Maximised on a 1366×768 screen.
    main.setWindowState(Qt::WindowNoState);
    main.resize(kScreen);
    settle();
}

// The entry tab shows the lines of the number the window will allot next; a window that
// closes without saving removes them, so each window gets its own.
void LookTest::entryLines()
{
    const QString goods = getSqlValue(QStringLiteral("select top 1 g_sn from jxc_goods where g_sn<>'00000000' order by id"));
    const QString entry = getNewDjh(QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), QStringLiteral("CJ"));
    execSql(QStringLiteral("delete from jxc_jhsp where gl_djh=?"), {entry});
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,49.788,3,149.364,?,'admin')"),
            {entry, goods});
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,12.5,2670,33375,?,'admin')"),
            {entry, getSqlValue(QStringLiteral("select max(g_sn) from jxc_goods"))});
}

// Text against its own background, under each of the 29 themes: the main window, the help
// page and the purchase receipt's entry tab.
void LookTest::everyThemeKeepsTheWindowsReadable()
{
    TF_MainForm main;
    showMain(main);
    TF_Rjbz help([](const QString &) {});
    help.resize(900, 600);
    help.show();
    entryLines();
    TF_Cgjh receipt;
    receipt.resize(kScreen);
    receipt.show();
    settle();
    QStringList faults;
    for (const QString &theme : skinNames()) {
        QVERIFY(applySkin(theme));
        settle();
        for (QWidget *w : {static_cast<QWidget *>(&main), static_cast<QWidget *>(&help), static_cast<QWidget *>(&receipt)}) {
            const QList<test::LookFault> low = test::lowContrastTexts(w);
            for (const test::LookFault &f : low)
                faults << QStringLiteral("%1 %2: %3 %4").arg(theme, w->objectName(), f.where, f.what);
            if (!low.isEmpty()) // what the user would have seen
                w->grab().save(artefactPath(QStringLiteral("unreadable_%1_%2").arg(theme, w->objectName())));
        }
    }
    QVERIFY(applySkin(QStringLiteral("iMaginary")));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// The windows a new user opens first, at 1366×768 under the default theme.
void LookTest::nothingIsCutOffAtTheDefaultSize()
{
    QVERIFY(applySkin(QStringLiteral("iMaginary")));
    QStringList faults;    // of the kit's and the master data's windows
    QStringList docFaults; // of the document windows
    const auto look = [&](QWidget *w, const QString &name, QStringList &into) {
        settle();
        if (w->width() > kScreen.width() || w->height() > kScreen.height())
            into << QStringLiteral("%1: %2×%3 is larger than the screen").arg(name).arg(w->width()).arg(w->height());
        QVERIFY(w->grab().save(artefactPath(name)));
        for (const test::LookFault &f : test::clippedTexts(w))
            into << name + QStringLiteral(": ") + f.where + QStringLiteral(": ") + f.what;
    };

    TF_MainForm main;
    showMain(main);
    look(&main, QStringLiteral("main"), faults);
    // The home-page link of the left column takes one line.
    auto *corner = main.findChild<QLabel *>(QStringLiteral("homeUrl_Left"));
    QVERIFY(corner);
    QVERIFY(!corner->wordWrap());
    QVERIFY2(corner->height() < 2 * corner->fontMetrics().lineSpacing(), qPrintable(QString::number(corner->height())));

    GoodsWindow goods;
    goods.show();
    look(&goods, QStringLiteral("goods"), faults);

    entryLines();
    TF_Cgjh receipt;
    receipt.resize(kScreen);
    receipt.show();
    auto *tabs = receipt.findChild<QTabWidget *>();
    QVERIFY(tabs);
    const char *searches[] = {nullptr, "btnSearch2", "btnSearch3"};
    for (int i = 0; i < 3; ++i) {
        tabs->setCurrentIndex(i);
        if (searches[i])
            if (auto *search = receipt.findChild<QPushButton *>(QLatin1String(searches[i])))
                search->click();
        look(&receipt, QStringLiteral("cgjh_tab%1").arg(i + 1), docFaults);
    }
    // An open supplier panel leaves the lines grid room for its rows.
    tabs->setCurrentIndex(0);
    if (auto *pick = receipt.findChild<QAbstractButton *>(QStringLiteral("btnSeleGhs")))
        pick->click();
    settle();
    if (auto *lines = receipt.findChild<DataGrid *>(QStringLiteral("cxGridView"))) {
        const int rows = lines->view()->viewport()->height() / std::max(1, lines->view()->verticalHeader()->defaultSectionSize());
        if (rows < 8)
            docFaults << QStringLiteral("cgjh_tab1: the open supplier panel leaves the lines grid %1 rows").arg(rows);
        receipt.grab().save(artefactPath(QStringLiteral("cgjh_tab1_panel")));
    }

    TF_Spxs sale;
    sale.resize(kScreen);
    sale.show();
    look(&sale, QStringLiteral("spxs_tab1"), docFaults);

    // The returns: every tab, on the books' own documents.
    TF_Cgth purchaseReturn;
    TF_Xsth customerReturn;
    for (DocWindow *w : std::initializer_list<DocWindow *>{&purchaseReturn, &customerReturn}) {
        w->resize(kScreen);
        w->show();
        for (int i = 0; i < 3; ++i) {
            w->tabs()->setCurrentIndex(i);
            look(w, w->objectName().toLower() + QStringLiteral("_tab%1").arg(i + 1), docFaults);
        }
    }

    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QVERIFY2(docFaults.isEmpty(), qPrintable(docFaults.join(u'\n')));
}

// A read-only or disabled box is drawn on the window's colour, not as an empty white box.
void LookTest::fieldsThatCannotBeEditedLookSo()
{
    for (const QString &theme : {QStringLiteral("iMaginary"), QStringLiteral("DarkRoom")}) {
        QVERIFY(applySkin(theme));
        QWidget w;
        w.resize(300, 120);
        QLineEdit editable(&w), readOnly(&w), disabled(&w);
        readOnly.setReadOnly(true);
        disabled.setEnabled(false);
        editable.setGeometry(10, 10, 200, 26);
        readOnly.setGeometry(10, 45, 200, 26);
        disabled.setGeometry(10, 80, 200, 26);
        w.show();
        settle();
        const QImage image = w.grab().toImage();
        const auto inside = [&](const QLineEdit &e) { return image.pixelColor(e.geometry().center() + QPoint(80, 0)); };
        const QColor window = image.pixelColor(250, 60);
        QVERIFY2(inside(editable) != window, qPrintable(theme));
        QCOMPARE(inside(readOnly), window);
        QCOMPARE(inside(disabled), window);
    }
    QVERIFY(applySkin(QStringLiteral("iMaginary")));
}

// The copy holding the lock listens; a later start asks it to come forward and the main
// window leaves the task bar.
void LookTest::secondStartBringsTheWindowForward()
{
    // Its own temporary folder: the lock is machine-wide, a real copy must not be met.
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTmp); });
    QCOMPARE(QDir::tempPath(), tmp.path());
    SingleInstance first;
    QVERIFY(first.acquired());
    QVERIFY(first.listen());
    TF_MainForm main;
    showMain(main);
    QObject::connect(&first, &SingleInstance::showRequested, &main, &TF_MainForm::bringToFront);
    main.showMinimized();
    settle();
    QVERIFY(main.isMinimized());

    QSignalSpy asked(&first, &SingleInstance::showRequested);
    SingleInstance second;
    QVERIFY(!second.acquired());
    QVERIFY(SingleInstance::askRunningCopyToShow());
    QTRY_COMPARE(asked.count(), 1);
    QVERIFY(!main.isMinimized());
    QVERIFY(main.isVisible());
}

// Every window of the registry at its default size and at 1366×768 under two themes, and
// every dialog its buttons open: nothing cut off or elided, no field names as captions,
// summed columns in sight. The pictures at 1366×768 are kept as look/<window>.png.
void LookTest::everyWindowAndItsDialogsAreWhole()
{
    installWindowFitting(*qApp);
    TF_MainForm main;
    showMain(main);
    const QStringList names = main.windows().names();
    QVERIFY(names.size() > 30);
    QStringList faults;
    const auto look = [&](QWidget *w, const QString &where) {
        settle();
        if (w->width() > kScreen.width() || w->height() > kScreen.height())
            faults << QStringLiteral("%1: %2×%3 is larger than the screen").arg(where).arg(w->width()).arg(w->height());
        for (const test::LookFault &f : test::wholeLookFaults(w))
            faults << where + QStringLiteral(": ") + f.where + QStringLiteral(": ") + f.what;
    };
    const auto atBothSizes = [&](QWidget *w, const QString &where, const QString &picture) {
        const QSize defaultSize = w->size();
        look(w, where + QStringLiteral(" (default size)"));
        if (w->minimumSize() != w->maximumSize()) {
            w->resize(kScreen.boundedTo(w->maximumSize()));
            look(w, where + QStringLiteral(" (1366×768)"));
        }
        if (!picture.isEmpty())
            w->grab().save(artefactPath(picture));
        w->resize(defaultSize);
    };

    DecliningMessages declining;
    MessageService::setInstance(&declining);
    const auto restoreMessages = qScopeGuard([this] { MessageService::setInstance(&m_msg); });
    DialogCatcher catcher;
    catcher.known << &main;
    qApp->installEventFilter(&catcher);
    QStringList dialogsSeen;

    const QStringList themes = {QStringLiteral("iMaginary"), QStringLiteral("DarkRoom")};
    for (const QString &theme : themes) {
        const bool first = theme == themes.first();
        QVERIFY(applySkin(theme));
        for (const QString &name : names) {
            QDialog *w = main.windows().window(name, &main);
            QVERIFY2(w, qPrintable(name));
            catcher.known = {&main, w};
            w->show();
            settle();
            const QString where = theme + u' ' + name;
            qInfo().noquote() << where;
            QList<QTabWidget *> tabWidgets = w->findChildren<QTabWidget *>();
            tabWidgets.erase(std::remove_if(tabWidgets.begin(), tabWidgets.end(),
                                            [w](QTabWidget *t) { return t->window() != w; }),
                             tabWidgets.end());
            QTabWidget *tabs = tabWidgets.isEmpty() ? nullptr : tabWidgets.first();
            const int pages = tabs ? tabs->count() : 1;
            for (int page = 0; page < pages; ++page) {
                if (tabs) {
                    if (!tabs->isTabEnabled(page) || !tabs->isTabVisible(page))
                        continue;
                    tabs->setCurrentIndex(page);
                }
                const QString at = tabs ? where + QStringLiteral(" tab %1").arg(page + 1) : where;
                atBothSizes(w, at, first ? name + (tabs ? QStringLiteral("_tab%1").arg(page + 1) : QString()) : QString());
                if (!first)
                    continue;
                // The dialogs of this page: a partner first, as the entry tabs want one
                // before goods; then every button but those that close the window.
                if (auto *panel = w->findChild<PartnerPanel *>(); panel && panel->isVisibleTo(w) == false && page == 0) {
                    panel->showChooser();
                    settle();
                    if (panel->grid()->rowCount() > 0) {
                        panel->grid()->selectViewRow(0);
                        QTest::keyClick(w, Qt::Key_F5);
                    }
                }
                catcher.look = [&](QWidget *d) {
                    const QString dialog =
                        d->objectName().isEmpty() ? QString::fromLatin1(d->metaObject()->className()) : d->objectName();
                    dialogsSeen << dialog;
                    atBothSizes(d, at + QStringLiteral(" → ") + dialog, QString());
                    d->grab().save(artefactPath(name + QStringLiteral("__") + dialog));
                };
                for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
                    if (!b || b->window() != w || !b->isVisibleTo(w) || !b->isEnabled() || closesTheWindow(b))
                        continue;
                    b->click();
                    settle();
                    if (!w->isVisible())
                        w->show();
                    if (tabs && tabs->currentIndex() != page)
                        tabs->setCurrentIndex(page);
                }
                catcher.look = nullptr;
                if (appliedSkin() != theme) // TF_Skin's 确定 was pressed
                    QVERIFY(applySkin(theme));
            }
            w->hide();
            settle();
        }
    }
    qApp->removeEventFilter(&catcher);
    QVERIFY(applySkin(QStringLiteral("iMaginary")));
    qInfo().noquote() << "dialogs opened:" << dialogsSeen.join(u' ');
    faults.removeDuplicates();
    QFile list(QStringLiteral(JXC_LOOK_ARTEFACTS) + QStringLiteral("/faults.txt"));
    if (list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        list.write(faults.join(u'\n').toUtf8());
    for (const QString &f : faults)
        qInfo().noquote() << f;
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed in look/faults.txt").arg(faults.size())));
}

QTEST_MAIN(LookTest)
#include "look_test.moc"
