// jxc-cli: administration of account sets from the shell.
#include "common/books_check.h"
#include "admin/account_sets.h"
#include "admin/backup_restore.h"
#include "admin/sample_books.h"
#include "admin/set_store.h"
#include "admin/year_end.h"
#include "common/session_context.h"
#include "db/app_settings.h"
#include "db/datamodule.h"
#include "db/schema.h"
#include "db/schema_versions.h"
#include "stats/report_registry.h"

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
    err() << "用法:\n"
             "  jxc-cli --version\n"
             "      显示版本\n"
             "  jxc-cli init [--data DIR]\n"
             "      创建数据文件夹: jxc.mdb (默认帐套) 和 codeinfo.dll (帐套登记); 不覆盖已有文件\n"
             "  jxc-cli sql [--data DIR] [--db FILE] \"STATEMENT\"\n"
             "      在帐套上执行一条语句 (默认 jxc.mdb; --db codeinfo.dll 为帐套登记)\n"
             "  jxc-cli check [--data DIR] [--db FILE]\n"
             "      先做数据库文件的完整性检查 (服务器上的帐套没有这一步), 再核对单据与台帐, 并从第一行重算库存台帐和往来台帐,\n"
             "      列出不符之处 (表, 行号或编号, 列, 存的, 应为; 或表, 编号, 问题);\n"
             "      没有差异时退出码为 0, 否则为 1\n"
             "  jxc-cli repair [--data DIR] [--db FILE]\n"
             "      改正 check 找到的、能从单据和台帐规则推出的差异 (删除不属于已审核单据的台帐行, 重算数字),\n"
             "      列出改了什么和不能改的\n"
             "  jxc-cli demo [--data DIR] [--size small|large]\n"
             "      建立示例帐套: 类别, 商品, 供货商, 客户和一年的采购入库、销售、退货单据与往来款项 (经过真实的保存和审核);\n"
             "      没有数据文件夹时先建立; 帐套中已有单据时拒绝\n"
             "  jxc-cli backup [--data DIR] [--db FILE] DEST\n"
             "      在线备份帐套并校验 (能用密码打开, 完整性检查通过, 各表行数相同; 服务器上用 pg_dump,\n"
             "      备份恢复到服务器上的临时数据库后比较各表行数); DEST 为文件夹时\n"
             "      备份文件名为帐套名称 + 时间 + .DAT\n"
             "  jxc-cli restore [--data DIR] [--db FILE] SOURCE\n"
             "      SOURCE 须是本系统的帐套文件 (服务器上: 本系统的 pg_dump 备份, 先恢复到新数据库并检查);\n"
             "      原帐套文件以带日期的名称保留在旁边\n"
             "  jxc-cli year-end [--data DIR] [--db FILE] YEAR\n"
             "      先做校验过的备份 (帐套文件夹的上一级, 系统数据库+时间.Dat), 再在一个事务里结算 YEAR 年\n"
             "  jxc-cli upgrade [--data DIR] [--db FILE]\n"
             "      把帐套 (或 --db codeinfo.dll: 帐套登记) 升级到本程序的数据库版本: 先做校验过的备份\n"
             "      (帐套文件夹的上一级, 文件名 + _v旧版本_ + 时间 + .DAT), 再逐步升级, 每步一个事务;\n"
             "      其他命令打开较旧的帐套时也先这样升级; check 报告帐套的版本\n"
             "  jxc-cli report NAME [--data DIR] [--db FILE] [--from DATE] [--to DATE] [--partner CODE]\n"
             "                 [--class NAME] [--key TEXT]\n"
             "      以制表符分隔的文本输出统计窗口的行 (第一行为列名); 不给 NAME 时列出所有名称\n"
             "退出码: 0 成功, 1 语句或其他错误, 2 用法不对, 3 文件不存在, 4 文件已存在,\n"
             "  5 不是本系统的数据库或密码不对, 6 没有权限, 7 只读, 8 磁盘已满, 9 帐套被锁定,\n"
             "  10 文件已损坏, 11 未完成的帐套文件 (建立时被中断), 12 连接不上数据库服务器,\n"
             "  13 帐套的版本比本程序新, 14 帐套的数据要先改正才能升级\n"
             "jxc.ini 的 [database] engine = postgresql 时, 帐套是服务器上的数据库 (前缀 + 文件名, 如 jxc_jxc),\n"
             "  --data 不起作用; 备份文件是 pg_dump 的归档, 恢复时原帐套数据库以带日期的名称保留在服务器上\n";
    err().flush();
    return 2;
}

struct Options {
    QString dataDir;
    QString db = QStringLiteral("jxc.mdb");
    QString size = QStringLiteral("small");
    QString from, to, partner, className, key;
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
            {u"--to", &o.to}, {u"--partner", &o.partner}, {u"--class", &o.className}, {u"--key", &o.key}};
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
            if (target)
                break;
        }
        if (target) {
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
    if (!admin::SetStore::of(s)->exists(QStringLiteral("jxc.mdb"))) {
        const int rc = init(o);
        if (rc != 0)
            return rc;
    }
    TF_DataModule dm(s, false);
    if (const int rc = openForWork(s, dm.ADOConn, QStringLiteral("jxc.mdb")))
        return rc;
    const int documents = getSqlValue(QStringLiteral("select count(*) from jxc_jhd")).toInt()
        + getSqlValue(QStringLiteral("select count(*) from jxc_lsxsd")).toInt();
    if (documents > 0) {
        err() << "帐套中已有单据, 不能再建立示例数据\n";
        return 1;
    }
    session().adminName = QStringLiteral("admin");
    SampleBooksOptions options;
    options.size = o.size == u"large" ? SampleBooksOptions::Size::Large : SampleBooksOptions::Size::Small;
    const SampleBooksReport r = makeSampleBooks(options, [](const QString &line) {
        out() << line << "\n";
        out().flush();
    });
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

// The registered name of the set in the file, for backup file names.
QString setName(const TF_DataModule &dm, const QString &db)
{
    const auto store = admin::SetStore::of(dm.settings());
    if (store->exists(QStringLiteral("codeinfo.dll"))) {
        try {
            Database zt;
            store->open(zt, QStringLiteral("codeinfo.dll"));
            const Recordset rs = zt.query(QStringLiteral("select zt_name from jxc_xtzt where zt_dbname=?"), {db});
            if (rs.recordCount() > 0 && !rs.cell(0, 0).toString().isEmpty())
                return rs.cell(0, 0).toString();
        } catch (const SqlError &) {
        }
    }
    return QFileInfo(db).completeBaseName();
}

int backup(const Options &o)
{
    if (o.rest.size() != 1 || !plainFileName(o.db))
        return usage();
    const AppSettings s = settingsFor(o);
    QString target = o.rest.first();
    if (QFileInfo(target).isDir()) {
        const TF_DataModule dm(s, false);
        QString name = setName(dm, o.db);
        name.replace(u'/', u'_').replace(u'\\', u'_');
        target = QDir(target).filePath(name + QDateTime::currentDateTime().toString(QStringLiteral("yy_MM_dd_HH_mm_ss")) +
                                       QStringLiteral(".DAT"));
    }
    const admin::CopyOutcome r = admin::SetStore::of(s)->backup(o.db, QFileInfo(target).absoluteFilePath());
    if (!r.ok()) {
        err() << "备份失败: " << r.error << "\n";
        return 1;
    }
    out() << "备份完成: " << r.target << "\n";
    return 0;
}

int restore(const Options &o)
{
    if (o.rest.size() != 1 || !plainFileName(o.db))
        return usage();
    const AppSettings s = settingsFor(o);
    const auto store = admin::SetStore::of(s);
    const admin::CopyOutcome r = store->restore(o.db, QFileInfo(o.rest.first()).absoluteFilePath(), nullptr);
    if (!r.ok()) {
        err() << "恢复失败: " << r.error << "\n";
        return 1;
    }
    out() << "恢复完成: " << r.target << "\n";
    if (!r.kept.isEmpty())
        out() << store->keptName() << "保留为: " << r.kept << "\n";
    return 0;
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
        return 1;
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

QDate dateOption(const QString &text, bool &ok)
{
    if (text.isEmpty())
        return {};
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        err() << "日期应写作 yyyy-MM-dd: " << text << "\n";
        ok = false;
    }
    return d;
}

int report(const Options &o)
{
    stats::registerAllReports();
    if (o.rest.isEmpty()) {
        for (const QString &name : stats::reportNames())
            out() << name << "\n";
        return 0;
    }
    if (o.rest.size() != 1 || !plainFileName(o.db))
        return usage();
    const stats::ReportProducer *producer = stats::findReport(o.rest.first());
    if (!producer) {
        err() << "没有这个统计: " << o.rest.first() << "\n";
        return 2;
    }
    bool ok = true;
    stats::ReportFilter f;
    f.from = dateOption(o.from, ok);
    f.to = dateOption(o.to, ok);
    if (!ok)
        return 2;
    f.partner = o.partner;
    f.className = o.className;
    f.key = o.key;
    const AppSettings s = settingsFor(o);
    TF_DataModule dm(s, false);
    if (const int rc = openForWork(s, dm.ADOConn, o.db))
        return rc;
    const QString refusal = stats::reportRefusal(o.rest.first(), f);
    if (!refusal.isEmpty()) {
        err() << refusal << "\n";
        return 2;
    }
    out() << stats::reportText((*producer)(f));
    return 0;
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
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString cmd = args.takeFirst();
    if (cmd == u"--version") {
        out() << "jxc-cli " << JXC_VERSION << "\n";
        return 0;
    }
    bool ok = true;
    const Options o = parse(args, ok);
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
        else if (cmd == u"restore")
            rc = restore(o);
        else if (cmd == u"year-end")
            rc = yearEnd(o);
        else if (cmd == u"report")
            rc = report(o);
        else if (cmd == u"upgrade")
            rc = upgrade(o);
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
