#pragma once

// Fresh account sets and modal-window helpers for the Qt window tests.
#include "db/datamodule.h"
#include "support/books_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace jxc::test {

// A fresh default account set (with its registry) in a temporary program folder, and the
// data module on it. Copies of one set made per test program keep this fast.
class TestBooks
{
public:
    TestBooks()
    {
        settings.programFolder = dir.path();
        settings.databasePassword = QString::fromLatin1(kTestPassword);
        QDir().mkpath(settings.dataFolder());
        const QString from = templateFolder() + QStringLiteral("/data/");
        for (const char *f : {"jxc.mdb", "codeinfo.dll"})
            QFile::copy(from + QLatin1String(f), settings.dataFolder() + u'/' + QLatin1String(f));
        dm = std::make_unique<TF_DataModule>(settings, true);
    }

    // All rows of a select: cells joined by "|", rows by "\n".
    static QString rows(const QString &sql)
    {
        Recordset rs = F_DataModule->ADOConn.query(sql);
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < rs.fieldCount(); ++c)
                cells << rs.cellText(r, c);
            out << cells.join(u'|');
        }
        return out.join(u'\n');
    }

    // Makes a second account set "jxc_<code>.mdb" registered under name.
    void addAccountSet(const QString &code, const QString &name)
    {
        const QString file = QStringLiteral("jxc_") + code + QStringLiteral(".mdb");
        // the copy holds what was written to the default set so far
        F_DataModule->ADOConn.checkpoint();
        QFile::copy(settings.dataFolder() + QStringLiteral("/jxc.mdb"), settings.dataFolder() + u'/' + file);
        openZtConn();
        execZt(QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd) "
                              "values (?,?,0,0,'',?,'')"),
               {code, name, file});
        closeZtConn();
    }

    QTemporaryDir dir;
    AppSettings settings;
    std::unique_ptr<TF_DataModule> dm;

private:
    static void execZt(const QString &sql, const QVariantList &params) { F_DataModule->ADOConnZT.execute(sql, params); }

    static const QString &templateFolder()
    {
        static QTemporaryDir tmp;
        static bool made = false;
        if (!made) {
            AppSettings s;
            s.programFolder = tmp.path();
            s.databasePassword = QString::fromLatin1(kTestPassword);
            createBooks(s);
            made = true;
        }
        static const QString path = tmp.path();
        return path;
    }
};

// Runs fn on the modal window named objectName as soon as it is shown (from inside its
// exec loop). A window still open when the time limit ends is closed, so that a failing
// test cannot hang; forcedClose() then tells the test.
class ModalDriver
{
public:
    ModalDriver(const QString &objectName, std::function<void(QWidget *)> fn, int limitMs = 5000)
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this, objectName, fn, limitMs] {
            QWidget *w = QApplication::activeModalWidget();
            const bool ours = w && w->objectName() == objectName && w->isVisible();
            if (!m_ran && ours) {
                m_ran = true;
                fn(w);
                return;
            }
            if (m_ran && !ours) {
                m_timer.stop();
                return;
            }
            if (m_clock.elapsed() > limitMs) {
                m_timer.stop();
                if (auto *d = qobject_cast<QDialog *>(w)) {
                    m_forced = true;
                    d->QDialog::done(QDialog::Rejected);
                }
            }
        });
        m_timer.start(10);
    }
    bool ran() const { return m_ran; }
    bool forcedClose() const { return m_forced; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_ran = false;
    bool m_forced = false;
};

} // namespace jxc::test
