#include "master/goods_import.h"

#include "db/datamodule.h"
#include "db/sql_error.h"
#include "master/goods_class.h"

#include <QFileInfo>
#include <QHash>

namespace jxc {

const QString GoodsImport::kNotSpreadsheet = QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
const QString GoodsImport::kNoData = QStringLiteral("模板中没有数据，不能进行导入操作！");
const QString GoodsImport::kCodeEmpty = QStringLiteral("导入失败,商品编号不能为空!");
const QString GoodsImport::kNameEmpty = QStringLiteral("导入失败,商品名称不能为空!");
const QString GoodsImport::kUnitEmpty = QStringLiteral("导入失败,单位不能为空!");
const QString GoodsImport::kCodeExists = QStringLiteral("导入失败,商品编号已经存在!");
const QString GoodsImport::kNameExists = QStringLiteral("导入失败,商品名称已经存在!");
const QString GoodsImport::kImportedText = QStringLiteral("导入成功");
const QString GoodsImport::kFileFilter = QStringLiteral("Excel文件(*.xls *.xlsx)");
const QString GoodsImport::kTemplatePath = QStringLiteral("模板文件/商品信息模板.xlsx");

namespace {

const QString kGoodsTable = QStringLiteral("jxc_goods");
const QString kNoClass = QStringLiteral("请选择要导入的商品类别！");

Database &books()
{
    return F_DataModule->ADOConn;
}

Query &named(const char *name)
{
    return F_DataModule->query(QLatin1String(name));
}

// The spreadsheet is connected only while it is read.
struct XlsSession {
    explicit XlsSession(const QString &path) { openXlsConn(path); }
    ~XlsSession() { closeXlsConn(); }
    XlsSession(const XlsSession &) = delete;
    XlsSession &operator=(const XlsSession &) = delete;
};

// The sheet name goes between brackets; the callers have refused names with ']'.
QString sheetSelect(const QString &sheet)
{
    return QStringLiteral("select * from [") + sheet + QStringLiteral("$]");
}

// The spreadsheet column of each goods column, the first mapped one when several are.
QHash<QString, QString> columnMap()
{
    QHash<QString, QString> map;
    Recordset rs = books().query(QStringLiteral("select i_fieldid,i_excelfield from jxc_importchk where i_sele<>0 order by id"));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QString field = rs.cellText(r, 0);
        if (!field.isEmpty() && !map.contains(field))
            map.insert(field, rs.cellText(r, 1));
    }
    return map;
}

bool takesPart(const QString &code, const QString &name, bool autoCode)
{
    return !name.isEmpty() && (autoCode || !code.isEmpty());
}

// One sheet row as the import reads it: each mapped cell as text, untrimmed.
struct SheetRow {
    QHash<QString, QString> cells; // by goods column
    QString cell(const QString &field) const { return cells.value(field); }
};

// Reads every row of the sheet through the spreadsheet connection. Goods columns whose
// spreadsheet column is missing count as not mapped. Throws SqlError when unreadable.
QVector<SheetRow> readSheet(const QString &path, const QString &sheet, QHash<QString, QString> &map)
{
    XlsSession xls(path);
    Query &q = named("Q_Excel");
    openQuery(q, sheetSelect(sheet));
    Recordset &rs = q.rs();
    for (auto it = map.begin(); it != map.end();) {
        if (rs.hasField(it.value()))
            ++it;
        else
            it = map.erase(it);
    }
    QVector<SheetRow> rows;
    for (rs.first(); !rs.eof(); rs.next()) {
        SheetRow row;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            row.cells.insert(it.key(), rs.text(it.value()));
        rows.append(row);
    }
    return rows;
}

qint64 firstAutoCode(int classCid)
{
    bool ok = false;
    const qint64 code = newGoodsCode(QString::number(classCid)).toLongLong(&ok);
    if (!ok)
        throw SqlError(QStringLiteral("类别 %1 没有可用的商品编号").arg(classCid));
    return code;
}

bool exists(const QString &sql, const QVariant &value)
{
    return !getSqlValue(sql, {value}).isEmpty();
}

// A number cell: 0 when empty, null when the column is not mapped. Text that is no number
// is refused as the database would refuse it, ending the import at this row.
QVariant numberCell(const SheetRow &row, const QHash<QString, QString> &map, const QString &field, bool integer)
{
    if (!map.contains(field))
        return {};
    const QString text = row.cell(field).trimmed();
    if (text.isEmpty())
        return integer ? QVariant(0) : QVariant(0.0);
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        throw SqlError(QStringLiteral("“%1”不是有效的数字（%2）").arg(text, map.value(field)));
    return integer ? QVariant(qRound64(v)) : QVariant(v);
}

QVariant textCell(const SheetRow &row, const QHash<QString, QString> &map, const QString &field, bool trimmed)
{
    if (!map.contains(field))
        return {};
    return trimmed ? row.cell(field).trimmed() : row.cell(field);
}

// A unit, model (规格型号) or colour the dictionary lacks is added with the next serial code.
void addToDictionary(const QString &table, const QString &snColumn, const QString &nameColumn, const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    if (exists(QStringLiteral("select %1 from %2 where %1=?").arg(nameColumn, table), value))
        return;
    execSql(QStringLiteral("insert into %1 (%2,%3) values (?,?)").arg(table, snColumn, nameColumn),
            {getNewSn(table, snColumn), value});
}

void markLine(qint64 lineId, int image, const QString &status)
{
    execSql(QStringLiteral("update jxc_importdata set id_status=?,id_image=? where id=?"), {status, image, lineId});
}

} // namespace

QString getImportFieldId(const QString &title, const QString &table)
{
    return getSqlValue(QStringLiteral("select i_fieldid from jxc_import where i_tablename=? and i_fieldname=?"),
                       {table, title});
}

QString ImportSummary::message() const
{
    return QStringLiteral("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条\r\n\r\n取消导入%4条")
        .arg(total)
        .arg(imported)
        .arg(failed())
        .arg(cancelled);
}

QString GoodsImport::sheetNameOf(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

QString GoodsImport::fieldsTitle(int columns)
{
    return QStringLiteral("请选择要导入的字段（共%1个字段）").arg(columns);
}

QString GoodsImport::listTitle(int lines)
{
    return QStringLiteral("选择要导入的 商品资料（共%1条记录）").arg(lines);
}

bool GoodsImport::canImportInto(int classCid)
{
    const std::optional<ClassNode> cls = findClass(classCid);
    if (!cls || cls->isRoot())
        return false;
    return getSqlValue(QStringLiteral("select top 1 gc_cid from jxc_goodsclass where gc_pid=? and gc_cid<>?"),
                       {classCid, classCid})
        .isEmpty();
}

bool GoodsImport::setClass(int classCid)
{
    m_classCid = 0;
    m_classSn.clear();
    m_className.clear();
    if (!canImportInto(classCid))
        return false;
    const std::optional<ClassNode> cls = findClass(classCid);
    m_classCid = cls->cid;
    m_classSn = cls->sn;
    m_className = cls->name;
    return true;
}

void GoodsImport::clearColumns()
{
    execSql(QStringLiteral("delete from jxc_importchk"));
}

MasterResult GoodsImport::openFile(const QString &path)
{
    const QString sheet = sheetNameOf(path);
    if (path.isEmpty() || sheet.isEmpty() || sheet.contains(u']'))
        return MasterResult::refused(kNotSpreadsheet);
    QStringList titles;
    try {
        XlsSession xls(path);
        Query &q = named("Q_Excel");
        openQuery(q, sheetSelect(sheet) + QStringLiteral(" where 1>2"));
        for (const FieldInfo &f : q.rs().fields())
            titles << f.name;
    } catch (const SqlError &) {
        return MasterResult::refused(kNotSpreadsheet);
    }
    // A file opened after another replaces its columns.
    Transaction tx(books());
    clearColumns();
    for (const QString &title : titles) {
        const QString field = getImportFieldId(title, kGoodsTable);
        execSql(QStringLiteral("insert into jxc_importchk (i_fieldid,i_excelfield,i_sele,i_image) values (?,?,?,0)"),
                {field, title, field.isEmpty() ? 0 : 1});
    }
    tx.commit();
    m_path = path;
    m_sheet = sheet;
    return MasterResult::done(QString::number(titles.size()));
}

QVector<ImportColumn> GoodsImport::columns()
{
    Query &q = named("Q_Importchk");
    openQuery(q, QStringLiteral("select * from jxc_importchk order by id"));
    QVector<ImportColumn> out;
    for (Recordset &rs = q.rs(); !rs.eof(); rs.next()) {
        ImportColumn c;
        c.id = rs.integer(QStringLiteral("id"));
        c.excelField = rs.text(QStringLiteral("i_excelfield"));
        c.fieldId = rs.text(QStringLiteral("i_fieldid"));
        c.used = rs.number(QStringLiteral("i_sele")) != 0;
        c.image = int(rs.integer(QStringLiteral("i_image")));
        out.append(c);
    }
    return out;
}

ComboItems GoodsImport::fieldChoices()
{
    Query &q = named("Q_Import");
    openQuery(q, QStringLiteral("select * from jxc_import where i_tablename='jxc_goods' order by id"));
    ComboItems items;
    for (Recordset &rs = q.rs(); !rs.eof(); rs.next())
        items.append({rs.text(QStringLiteral("i_fieldname")), rs.text(QStringLiteral("i_fieldid"))});
    return items;
}

void GoodsImport::setColumn(qint64 id, bool used, const QString &fieldId)
{
    execSql(QStringLiteral("update jxc_importchk set i_sele=?,i_fieldid=? where id=?"),
            {used ? 1 : 0, used ? fieldId : QString(), id});
}

MasterResult GoodsImport::buildList()
{
    if (m_classCid == 0)
        return MasterResult::refused(kNoClass);
    if (!hasFile())
        return MasterResult::refused(kNotSpreadsheet);
    execSql(QStringLiteral("delete from jxc_importdata"));
    QHash<QString, QString> map = columnMap();
    QVector<SheetRow> rows;
    try {
        rows = readSheet(m_path, m_sheet, map);
    } catch (const SqlError &) {
        return MasterResult::refused(kNotSpreadsheet);
    }
    // The codes shown count every sheet row; the import numbers only what it inserts.
    qint64 running = m_autoCode ? firstAutoCode(m_classCid) : 0;
    int listed = 0;
    Transaction tx(books());
    for (const SheetRow &row : rows) {
        const QString sheetCode = row.cell(QStringLiteral("g_sn"));
        const QString name = row.cell(QStringLiteral("g_name"));
        if (takesPart(sheetCode, name, m_autoCode)) {
            const QString code = m_autoCode ? QString::number(running) : sheetCode;
            execSql(QStringLiteral("insert into jxc_importdata (id_exceldata,id_sele,id_image) values (?,?,?)"),
                    {u'[' + code + u']' + name, m_selectAll ? 1 : 0, int(Waiting)});
            ++listed;
        }
        if (m_autoCode)
            ++running;
    }
    tx.commit();
    return MasterResult::done(QString::number(listed));
}

QVector<ImportLine> GoodsImport::lines()
{
    Query &q = named("Q_ImportData");
    openQuery(q, QStringLiteral("select * from jxc_importdata order by id"));
    QVector<ImportLine> out;
    for (Recordset &rs = q.rs(); !rs.eof(); rs.next()) {
        ImportLine l;
        l.id = rs.integer(QStringLiteral("id"));
        l.text = rs.text(QStringLiteral("id_exceldata"));
        l.selected = rs.number(QStringLiteral("id_sele")) != 0;
        l.image = int(rs.integer(QStringLiteral("id_image")));
        l.status = rs.text(QStringLiteral("id_status"));
        out.append(l);
    }
    return out;
}

void GoodsImport::selectAllLines(bool on)
{
    execSql(QStringLiteral("update jxc_importdata set id_sele=?"), {on ? 1 : 0});
}

void GoodsImport::setLineSelected(qint64 id, bool on)
{
    execSql(QStringLiteral("update jxc_importdata set id_sele=? where id=?"), {on ? 1 : 0, id});
}

bool GoodsImport::anyLineSelected()
{
    return !getSqlValue(QStringLiteral("select top 1 id from jxc_importdata where id_sele<>0")).isEmpty();
}

MasterResult GoodsImport::run()
{
    m_summary = {};
    const QVector<ImportLine> list = lines();
    if (list.isEmpty())
        return MasterResult::refused(kNoData);
    if (m_classCid == 0)
        return MasterResult::refused(kNoClass);
    QHash<QString, QString> map = columnMap();
    QVector<SheetRow> rows;
    try {
        rows = readSheet(m_path, m_sheet, map);
    } catch (const SqlError &) {
        return MasterResult::refused(kNotSpreadsheet);
    }
    const QString supplier = getSqlValue(QStringLiteral("select top 1 ghs_sn from jxc_ghsxx where ghs_default<>0 order by id"));
    const bool unitMapped = map.contains(QStringLiteral("dw_name"));
    qint64 running = m_autoCode ? firstAutoCode(m_classCid) : 0;

    int next = 0; // the list line of the next row that takes part
    for (const SheetRow &row : rows) {
        const QString sheetCode = row.cell(QStringLiteral("g_sn"));
        const QString sheetName = row.cell(QStringLiteral("g_name"));
        if (!takesPart(sheetCode, sheetName, m_autoCode))
            continue;
        if (next >= list.size())
            break; // the file gained rows since the list was made
        const ImportLine &line = list[next++];
        if (line.image == Imported)
            continue;
        ++m_summary.total;
        if (!line.selected) {
            ++m_summary.cancelled;
            continue;
        }
        QString code = m_autoCode ? QString() : sheetCode.trimmed();
        const QString name = sheetName.trimmed();
        const QString unit = row.cell(QStringLiteral("dw_name"));
        QString failure;
        if (!m_autoCode && code.isEmpty())
            failure = kCodeEmpty;
        else if (name.isEmpty())
            failure = kNameEmpty;
        else if (!unitMapped || unit.trimmed().isEmpty())
            failure = kUnitEmpty;
        else if (!m_autoCode && exists(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), code))
            failure = kCodeExists;
        else if (m_uniqueNames && exists(QStringLiteral("select g_name from jxc_goods where g_name=?"), name))
            failure = kNameExists;
        if (!failure.isEmpty()) {
            markLine(line.id, Failed, failure);
            continue;
        }
        if (m_autoCode) {
            // A code of another class with the same leading digits is stepped over.
            while (exists(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), QString::number(running)))
                ++running;
            code = QString::number(running);
        }
        const QVariant jj = numberCell(row, map, QStringLiteral("g_jj"), false);
        const QVariant sj = numberCell(row, map, QStringLiteral("g_sj"), false);
        const QVariant zdkc = numberCell(row, map, QStringLiteral("g_zdkc"), true);
        const QVariant model = textCell(row, map, QStringLiteral("gg_name"), false);
        const QVariant color = textCell(row, map, QStringLiteral("color_name"), false);

        Transaction tx(books());
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_sj,g_zdkc,g_tjsp,g_sccs,"
                               "g_bz,g_kc,g_scjj,g_cbj,g_cgpl,g_xspl,g_jy,g_sptm,g_pjjj,ghs_sn,"
                               "gc_cid,gc_sn,dw_name,gg_name,color_name,g_clxs,g_tym,g_tcje,"
                               "g_dzll,g_tjqx,g_dxdz,g_tj,g_hyj,g_yjlx,hj_name,g_tssp,g_jgpl,"
                               "g_plpl) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {code, name, getPyJm(name), jj, sj, zdkc, 0,
                 textCell(row, map, QStringLiteral("g_sccs"), true), textCell(row, map, QStringLiteral("g_bz"), true),
                 0, jj, jj, 0, 0, 0, QString(), jj, supplier,
                 m_classCid, m_classSn, unit, model, color, 0, QString(), QVariant(),
                 1, 0, 0, 0, 0, 0, QStringLiteral("默认货架"), 0, QVariant(),
                 QVariant()});
        addToDictionary(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn"), QStringLiteral("dw_name"), unit);
        addToDictionary(QStringLiteral("jxc_ggxh"), QStringLiteral("gg_sn"), QStringLiteral("gg_name"), model.toString());
        addToDictionary(QStringLiteral("jxc_color"), QStringLiteral("color_sn"), QStringLiteral("color_name"), color.toString());
        markLine(line.id, Imported, kImportedText);
        tx.commit();
        if (m_autoCode)
            ++running;
        ++m_summary.imported;
    }

    // Windows that show the shared goods list see the new goods.
    Query &goods = named("Q_Goods");
    if (goods.isActive()) {
        goods.close();
        goods.open();
    }
    return MasterResult::done(m_summary.message());
}

void GoodsImport::closeQueries()
{
    for (const char *name : {"Q_Import", "Q_Importchk", "Q_ImportData"})
        named(name).close();
}

} // namespace jxc
