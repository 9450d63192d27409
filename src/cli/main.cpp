// jxc-cli: administration of account sets from the shell.
#include "db/app_settings.h"
#include "db/datamodule.h"
#include "db/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

using namespace jxc;

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

int usage()
{
    err() << "用法:\n"
             "  jxc-cli init [--data DIR]\n"
             "      创建数据文件夹: jxc.mdb (默认帐套) 和 codeinfo.dll (帐套登记); 不覆盖已有文件\n"
             "  jxc-cli sql [--data DIR] [--db FILE] \"STATEMENT\"\n"
             "      在帐套上执行一条语句 (默认 jxc.mdb; --db codeinfo.dll 为帐套登记)\n";
    err().flush();
    return 2;
}

struct Options {
    QString dataDir;
    QString db = QStringLiteral("jxc.mdb");
    QStringList rest;
};

Options parse(const QStringList &args, bool &ok)
{
    Options o;
    ok = true;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if ((a == u"--data" || a == u"--db") && i + 1 < args.size()) {
            (a == u"--data" ? o.dataDir : o.db) = args[++i];
        } else if (a.startsWith(u"--data=")) {
            o.dataDir = a.mid(7);
        } else if (a.startsWith(u"--db=")) {
            o.db = a.mid(5);
        } else if (a.startsWith(u"--")) {
            err() << "未知选项: " << a << "\n";
            ok = false;
        } else {
            o.rest << a;
        }
    }
    return o;
}

// Settings of the program folder, with the data folder the command line names.
AppSettings settingsFor(const Options &o)
{
    AppSettings s;
    s.programFolder = AppSettings::defaultProgramFolder();
    s.databasePassword = AppSettings::passwordFor(s.programFolder);
    if (!o.dataDir.isEmpty())
        s.dataFolderOverride = QDir(o.dataDir).absolutePath();
    return s;
}

int init(const Options &o)
{
    const AppSettings s = settingsFor(o);
    const QString data = s.dataFolder();
    const QString books = data + QStringLiteral("/jxc.mdb");
    const QString registry = data + QStringLiteral("/codeinfo.dll");
    for (const QString &f : {books, registry}) {
        if (QFileInfo::exists(f)) {
            err() << "文件已经存在, 不会覆盖: " << f << "\n";
            return 1;
        }
    }
    if (!QDir().mkpath(data)) {
        err() << "不能创建文件夹: " << data << "\n";
        return 1;
    }
    TF_DataModule dm(s, false);
    try {
        dm.ADOConn.open(books, s.databasePassword, Database::OpenMode::Create);
        schema::initAccountSet();
        dm.ADOConnZT.open(registry, s.databasePassword, Database::OpenMode::Create);
        schema::createRegistry(dm.ADOConnZT);
    } catch (...) {
        // Leave no half-made set behind.
        dm.ADOConn.close();
        dm.ADOConnZT.close();
        for (const QString &f : {books, registry})
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(f + suffix);
        throw;
    }
    out() << "已创建 " << books << "\n已创建 " << registry << "\n";
    return 0;
}

int sql(const Options &o)
{
    if (o.rest.size() != 1)
        return usage();
    const AppSettings s = settingsFor(o);
    TF_DataModule dm(s, false);
    const bool registry = o.db.compare(QLatin1String("codeinfo.dll"), Qt::CaseInsensitive) == 0;
    if (o.db.contains(u'/') || o.db.contains(u'\\')) {
        err() << "--db 只能是 data 文件夹里的文件名\n";
        return 2;
    }
    Database &db = registry ? dm.ADOConnZT : dm.ADOConn;
    db.open(s.dataFolder() + u'/' + o.db, s.databasePassword);
    const QString statement = o.rest.first();
    const QString head = statement.trimmed().section(u' ', 0, 0).toLower();
    if (head == u"select" || statement.trimmed().startsWith(u'(')) {
        Recordset rs = db.query(statement);
        if (rs.fieldCount() > 0 && !rs.field(0).name.isEmpty()) {
            QStringList names;
            for (int c = 0; c < rs.fieldCount(); ++c)
                names << rs.field(c).name;
            out() << names.join(u'\t') << "\n";
        }
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < rs.fieldCount(); ++c)
                cells << rs.cellText(r, c).replace(u'\t', u' ').replace(u'\n', u' ');
            out() << cells.join(u'\t') << "\n";
        }
        return 0;
    }
    out() << db.execute(statement) << "\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString cmd = args.takeFirst();
    bool ok = true;
    const Options o = parse(args, ok);
    if (!ok)
        return usage();
    try {
        int rc = 2;
        if (cmd == u"init")
            rc = init(o);
        else if (cmd == u"sql")
            rc = sql(o);
        else
            return usage();
        out().flush();
        return rc;
    } catch (const SqlError &e) {
        out().flush();
        err() << e.fullText() << "\n";
        return 1;
    }
}
