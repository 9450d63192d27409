// jxc-cli: administration of account sets and their documents from the shell.
#include "common/books_check.h"
#include "admin/account_sets.h"
#include "admin/backup_restore.h"
#include "admin/kept_sets.h"
#include "admin/sample_books.h"
#include "admin/sample_set.h"
#include "admin/set_store.h"
#include "admin/year_end.h"
#include "cli/doc_commands.h"
#include "cli/help_text.h"
#include "cli/import_docs.h"
#include "cli/admin_commands.h"
#include "cli/restore_command.h"
#include "cli/report_command.h"
#include "common/session_context.h"
#include "db/app_settings.h"
#include "db/datamodule.h"
#include "db/interrupted_restore.h"
#include "db/schema.h"
#include "db/schema_versions.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <sys/stat.h>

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
    err() << cli::helpText();
    err().flush();
    return 2;
}

struct Options {
    QString dataDir;
    QString db = QStringLiteral("jxc.mdb");
    QString size = QStringLiteral("small");
    QString from, to, partner, className, key;
    // documents and entries
    QString date, note, paid, mode, operatorName, format, kind, amount;
    bool pending = false, audited = false, audit = false, help = false;
    QStringList given; // the valued options given, by name
    QString drop;
    bool replace = false;
    bool otherSet = false;
    QStringList rest;
};

Options parse(const QStringList &args, bool &ok)
{
    Options o;
    ok = true;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const std::pair<const char16_t *, QString *> valued[] = {
            {u"--data", &o.dataDir}, {u"--db", &o.db}, {u"--size", &o.size}, {u"--from", &o.from},
            {u"--to", &o.to}, {u"--partner", &o.partner}, {u"--class", &o.className}, {u"--key", &o.key},
            {u"--date", &o.date}, {u"--note", &o.note}, {u"--paid", &o.paid}, {u"--mode", &o.mode},
            {u"--operator", &o.operatorName}, {u"--format", &o.format}, {u"--kind", &o.kind}, {u"--amount", &o.amount}, {u"--drop", &o.drop}};
        const std::pair<const char16_t *, bool *> flags[] = {
            {u"--pending", &o.pending}, {u"--audited", &o.audited}, {u"--audit", &o.audit}, {u"--help", &o.help}, {u"--replace", &o.replace}, {u"--other-set", &o.otherSet}};
        QString *target = nullptr;
        for (const auto &[name, field] : valued) {
            const QString n = QString::fromUtf16(name);
            if (a == n && i + 1 < args.size()) {
                target = field;
                *target = args[++i];
            } else if (a.startsWith(n + u'=')) {
                target = field;
                *target = a.mid(n.size() + 1);
            }
            if (target) {
                o.given << n;
                break;
            }
        }
        bool flag = false;
        for (const auto &[name, field] : flags)
            if (a == QString::fromUtf16(name))
                flag = *field = true;
        if (target || flag) {
            continue;
        } else if (a.startsWith(u"--")) {
            err() << "未知选项: " << a << "\n";
            ok = false;
        } else {
            o.rest << a;
        }
    }
    return o;
}

// Settings of the program folder (the engine of its jxc.ini), with the data folder the
// command line names.
AppSettings settingsFor(const Options &o)
{
    AppSettings s = AppSettings::load();
    if (!o.dataDir.isEmpty())
        s.dataFolderOverride = QDir(o.dataDir).absolutePath();
    return s;
}

bool isRegistry(const QString &fileName)
{
    return fileName.compare(QLatin1String("codeinfo.dll"), Qt::CaseInsensitive) == 0;
}

schema::SetKind kindOf(const QString &fileName)
{
    return isRegistry(fileName) ? schema::SetKind::Registry : schema::SetKind::Books;
}

constexpr int kNewer = 13;
constexpr int kMend = 14;

// Exit code of a failure, by its cause.
int exitCode(SqlError::Cause c)
{
    switch (c) {
    case SqlError::Cause::Statement:
        return 1;
    case SqlError::Cause::Missing:
        return 3;
    case SqlError::Cause::Exists:
        return 4;
    case SqlError::Cause::NotBooks:
        return 5;
    case SqlError::Cause::NoAccess:
        return 6;
    case SqlError::Cause::ReadOnly:
        return 7;
    case SqlError::Cause::DiskFull:
        return 8;
    case SqlError::Cause::Locked:
        return 9;
    case SqlError::Cause::Damaged:
        return 10;
    case SqlError::Cause::Incomplete:
        return 11;
    case SqlError::Cause::Duplicate:
        return 1;
    case SqlError::Cause::Conflict:
        return 9;
    case SqlError::Cause::Unreachable:
        return 12;
    case SqlError::Cause::DivisionByZero:
    case SqlError::Cause::Overflow:
    case SqlError::Cause::TooLong:
        return 1;
    }
    return 1;
}

void printStep(int done, int total, const QString &what)
{
    err() << done << "/" << total << " " << what << "\n";
    err().flush();
}

// Brings the open set to the program's version; says what it did on the error stream (the
// output is the command's). Returns an exit code: 0 also when the set stays older but usable
// (a step that cannot apply or failed).
int upgradeSet(const admin::SetStore &store, Database &db, const QString &fileName)
{
    const admin::UpgradeOutcome r = store.upgrade(db, fileName, kindOf(fileName), store.upgradeBackupFolder(), printStep);
    if (const QString text = r.report(); !text.isEmpty())
        err() << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << "\n";
    return r.newer ? kNewer : 0;
}

// Opens the set for work: one newer than the program is refused (nothing written), an older
// one is upgraded first. Returns 0 or the exit code of the refusal.
int openForWork(const AppSettings &s, Database &db, const QString &fileName)
{
    const auto store = admin::SetStore::of(s);
    store->open(db, fileName);
    return upgradeSet(*store, db, fileName);
}

// A new installation gets a database key of its own before anything is made with one.
void provideKey(const Options &o)
{
    const QString folder = AppSettings::defaultProgramFolder();
    const QString data = o.dataDir.isEmpty() ? folder + QStringLiteral("/data") : QDir(o.dataDir).absolutePath();
    if (AppSettings::provideKey(folder, data))
        out() << "已生成本安装的数据库密钥: " << folder << "/jxc.ini (只有本用户可读; 请把它与备份一起保管)\n";
}

int init(const Options &o)
{
    provideKey(o);
    const AppSettings s = settingsFor(o);
    const auto store = admin::SetStore::of(s);
    const QString books = QStringLiteral("jxc.mdb");
    const QString registry = QStringLiteral("codeinfo.dll");
    TF_DataModule dm(s, false);
    int present = 0;
    for (const QString &f : {books, registry}) {
        if (!store->exists(f))
            continue;
        ++present;
        // An existing set is never replaced; one that an interrupted creation left (or
        // that cannot be opened) is reported with what it is.
        Database probe;
        store->open(probe, f);
    }
    if (present == 2) {
        err() << "文件已经存在, 不会覆盖: " << store->place(books) << ", " << store->place(registry) << "\n";
        return exitCode(SqlError::Cause::Exists);
    }
    if (const QString why = store->prepare(); !why.isEmpty()) {
        err() << why << "\n";
        return exitCode(SqlError::Cause::NoAccess);
    }
    // Each set is built under a temporary name and appears only when complete. An
    // interruption between the two leaves a complete set without its registry: the next
    // init adds the registry.
    if (!store->exists(books)) {
        store->create(dm.ADOConn, books, [] { schema::initAccountSet(); });
        out() << "已创建 " << store->place(books) << "\n";
    }
    if (!store->exists(registry)) {
        store->create(dm.ADOConnZT, registry, [&] { schema::createRegistry(dm.ADOConnZT); });
        out() << "已创建 " << store->place(registry) << "\n";
    }
    return 0;
}

int demo(const Options &o)
{
    if (o.size != u"small" && o.size != u"large")
        return usage();
    provideKey(o);
    const AppSettings s = settingsFor(o);
    TF_DataModule dm(s, false);
    session().adminName = QStringLiteral("admin");
    SampleBooksOptions options;
    options.size = o.size == u"large" ? SampleBooksOptions::Size::Large : SampleBooksOptions::Size::Small;
    const auto store = admin::SetStore::of(s);
    const admin::SampleSetOutcome made = admin::makeSampleSet(*store, dm, QStringLiteral("jxc.mdb"), options, [](const QString &line) {
        out() << line << "\n";
        out().flush();
    });
    if (!made.ok()) {
        err() << made.error << "\n";
        return exitCode(made.cause);
    }
    const SampleBooksReport &r = made.report;
    out() << "类别 " << r.classes << ", 商品 " << r.goods << ", 供货商 " << r.suppliers << ", 客户 " << r.customers
          << ", 入库单 " << r.receipts << ", 销售单 " << r.sales << ", 退货单 " << r.returns << ", 库存台帐 " << r.ledgerRows << " 行\n";
    return 0;
}

bool plainFileName(const QString &db)
{
    if (db.contains(u'/') || db.contains(u'\\')) {
        err() << "--db 只能是 data 文件夹里的文件名\n";
        return false;
    }
    return true;
}

int sql(const Options &o)
{
    if (o.rest.size() != 1)
        return usage();
    const AppSettings s = settingsFor(o);
    TF_DataModule dm(s, false);
    if (!plainFileName(o.db))
        return 2;
    Database &db = isRegistry(o.db) ? dm.ADOConnZT : dm.ADOConn;
    if (const int rc = openForWork(s, db, o.db))
        return rc;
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

// The engine's check of the file comes first: on a damaged file the ledgers are not read.
bool fileSound(const QString &name)
{
    const QStringList damage = books::checkEngine();
    for (const QString &line : damage)
        out() << name << "\t引擎检查\t" << line << "\n";
    if (damage.isEmpty())
        return true;
    out() << "帐套文件已损坏: 请从备份恢复\n";
    return false;
}

// check: lists every difference and ends with their number. repair: puts right what follows
// from the documents and the ledger rules in one transaction each, lists what it changed
// and then what is left; a difference left after that is an error.
int check(const Options &o, bool repair)
{
    if (!o.rest.isEmpty() || !plainFileName(o.db))
        return usage();
    const AppSettings s = settingsFor(o);
    TF_DataModule dm(s, false);
    if (repair) {
        if (const int rc = openForWork(s, dm.ADOConn, o.db))
            return rc;
    } else {
        // check only reads: it reports the version and leaves an older set as it is
        admin::SetStore::of(s)->open(dm.ADOConn, o.db);
        // what killed backups and restores left on the server goes
        if (s.onServer)
            for (const QString &name : admin::dropLeftoverScratch(s.server))
                err() << "已删除中断的备份或恢复留下的临时数据库: " << name << "\n";
        const int found = schema::storedVersion(dm.ADOConn);
        const int latest = schema::latestVersion(schema::SetKind::Books);
        err() << "数据库版本: " << found << " (本程序: " << latest << ")\n";
        if (found > latest) {
            err() << schema::newerRefusal(found, latest) << "\n";
            return kNewer;
        }
        if (found < latest)
            err() << "帐套版本较旧: 用 jxc-cli upgrade 升级\n";
    }
    if (!fileSound(o.db))
        return exitCode(SqlError::Cause::Damaged);
    auto list = [](const QVector<books::Difference> &ds) {
        for (const books::Difference &d : ds)
            out() << books::differenceLine(d) << "\n";
    };
    // One snapshot: what other workstations commit meanwhile is no difference.
    auto findAll = [] { return books::checkAll().differences; };
    if (!repair) {
        const QVector<books::Difference> found = findAll();
        list(found);
        out() << "差异: " << found.size() << "\n";
        return found.isEmpty() ? 0 : 1;
    }
    const books::DocumentRepair documents = books::repairDocuments();
    list(documents.repaired);
    const books::CheckResult figures = books::repairBooks();
    list(figures.differences);
    out() << "已改正: " << documents.repaired.size() + figures.differences.size() << "\n";
    const QVector<books::Difference> left = findAll();
    if (!left.isEmpty()) {
        list(left);
        out() << "仍有差异 (不能从单据推出, 请核对后处理): " << left.size() << "\n";
        return 1;
    }
    return 0;
}

int backup(const Options &o)
{
    if (o.rest.size() != 1 || !plainFileName(o.db))
        return usage();
    const cli::Outcome r = cli::backupCommand(settingsFor(o), o.db, o.rest.first(), o.replace, out(), err());
    return r.ok ? 0 : exitCode(r.cause);
}

int sets(const Options &o)
{
    if (!o.rest.isEmpty())
        return usage();
    const cli::Outcome r = cli::setsCommand(settingsFor(o), o.drop, out(), err());
    return r.ok ? 0 : exitCode(r.cause);
}

int restore(const Options &o)
{
    if (o.rest.size() != 1 || !plainFileName(o.db))
        return usage();
    return cli::restoreCommand(settingsFor(o), o.db, o.rest.first(), o.otherSet, out(), err(), exitCode);
}

int yearEnd(const Options &o)
{
    bool isYear = false;
    const int year = o.rest.size() == 1 ? o.rest.first().toInt(&isYear) : 0;
    if (!isYear || year < 2000 || year > QDate::currentDate().year() || !plainFileName(o.db))
        return usage();
    const AppSettings s = settingsFor(o);
    TF_DataModule dm(s, false);
    if (const int rc = openForWork(s, dm.ADOConn, o.db))
        return rc;
    session().adminName = QStringLiteral("admin");
    const QString folder = QFileInfo(s.dataFolder()).absolutePath();
    const admin::AdminOutcome r = admin::settleYear(year, admin::safetyBackupPath(folder),
                                                    QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                                                    [](int done, int total) {
                                                        err() << done << "/" << total << "\n";
                                                        err().flush();
                                                    });
    if (!r.ok()) {
        err() << r.error << "\n";
        return exitCode(r.cause);
    }
    out() << "备份: " << r.backup << "\n结算完成！\n";
    return 0;
}

// upgrade: the steps on demand; a set that cannot be upgraded gives its own exit code.
int upgrade(const Options &o)
{
    if (!o.rest.isEmpty() || !plainFileName(o.db))
        return usage();
    const AppSettings s = settingsFor(o);
    const auto store = admin::SetStore::of(s);
    TF_DataModule dm(s, false);
    Database &db = isRegistry(o.db) ? dm.ADOConnZT : dm.ADOConn;
    store->open(db, o.db);
    const admin::UpgradeOutcome r = store->upgrade(db, o.db, kindOf(o.db), store->upgradeBackupFolder(), printStep);
    const QString text = r.report().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (r.ok()) {
        out() << (text.isEmpty() ? QStringLiteral("帐套已是版本 %1, 不需要升级。").arg(r.reached) : text) << "\n";
        return 0;
    }
    err() << text << "\n";
    return r.newer ? kNewer : !r.mend.isEmpty() ? kMend : 1;
}

int report(const Options &o)
{
    if (!o.rest.isEmpty() && !plainFileName(o.db))
        return usage();
    const AppSettings s = settingsFor(o);
    return cli::reportCommand({o.rest, o.from, o.to, o.partner, o.className, o.key, o.format}, s,
                              [&](Database &db) { return openForWork(s, db, o.db); }, usage, err());
}

// doc, entry and import: on the books, through the windows' flow.
int documents(const QString &cmd, const Options &o)
{
    if (!plainFileName(o.db))
        return 2;
    cli::DocArgs a;
    a.date = o.date;
    a.partner = o.partner;
    a.note = o.note;
    a.noteGiven = o.given.contains(QStringLiteral("--note"));
    a.paid = o.paid;
    a.mode = o.mode;
    a.operatorName = o.operatorName;
    a.format = o.format;
    a.kind = o.kind;
    a.amount = o.amount;
    a.from = o.from;
    a.to = o.to;
    a.pending = o.pending;
    a.audited = o.audited;
    a.audit = o.audit;
    a.rest = o.rest;
    const AppSettings s = settingsFor(o);
    TF_DataModule dm(s, false);
    if (const int rc = openForWork(s, dm.ADOConn, o.db))
        return rc;
    if (cmd == u"doc")
        return cli::docCommand(a, out(), err());
    if (cmd == u"entry")
        return cli::entryCommand(a, out(), err());
    return cli::importCommand(a, out(), err());
}

} // namespace

// The error with both statements, the translated one named after the engine it was
// written for: a statement refused by the server is no SQLite text.
static QString errorText(const SqlError &e, bool server)
{
    QString s = e.message();
    if (!e.original().isEmpty())
        s += QStringLiteral("\n语句: ") + e.original();
    if (!e.translated().isEmpty()) {
        s += (server ? QStringLiteral("\nPostgreSQL: ") : QStringLiteral("\nSQLite: ")) + e.translated();
    }
    return s;
}

int main(int argc, char **argv)
{
    // Sets, registry, backups, kept copies and the key file are the owner's alone; the
    // engine's -wal/-shm files take the set's own mode, and pg_dump inherits this.
    ::umask(077);
    QCoreApplication app(argc, argv);
    // what a restore stopped between its renames left is finished when a set is opened
    setRestoreNotice([](const QString &done) {
        err() << done << "\n";
        err().flush();
    });
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString cmd = args.takeFirst();
    if (cmd == u"--version") {
        out() << "jxc-cli " << JXC_VERSION << "\n";
        return 0;
    }
    if (cmd == u"--help" || cmd == u"-h") {
        out() << cli::helpText();
        return 0;
    }
    bool ok = true;
    const Options o = parse(args, ok);
    if (o.help && !cli::commandHelpText(cmd).isEmpty()) {
        out() << cli::commandHelpText(cmd);
        return 0;
    }
    if (!ok)
        return usage();
    try {
        int rc = 2;
        if (cmd == u"init")
            rc = init(o);
        else if (cmd == u"demo")
            rc = demo(o);
        else if (cmd == u"sql")
            rc = sql(o);
        else if (cmd == u"check")
            rc = check(o, false);
        else if (cmd == u"repair")
            rc = check(o, true);
        else if (cmd == u"backup")
            rc = backup(o);
        else if (cmd == u"sets")
            rc = sets(o);
        else if (cmd == u"restore")
            rc = restore(o);
        else if (cmd == u"year-end")
            rc = yearEnd(o);
        else if (cmd == u"report")
            rc = report(o);
        else if (cmd == u"upgrade")
            rc = upgrade(o);
        else if (cmd == u"doc" || cmd == u"entry" || cmd == u"import")
            rc = documents(cmd, o);
        else
            return usage();
        out().flush();
        return rc;
    } catch (const SqlError &e) {
        out().flush();
        bool server = false;
        try {
            server = settingsFor(o).onServer;
        } catch (const SqlError &) {
            // settings that cannot be read name no server
        }
        err() << errorText(e, server) << "\n";
        return exitCode(e.cause());
    }
}
