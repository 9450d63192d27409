#include "master/goods_import.h"

#include "db/datamodule.h"
#include "db/spreadsheet.h"
#include "db/sql_error.h"
#include "master/goods_catalog.h"
#include "master/goods_class.h"

#include <QFileInfo>
#include <QHash>
#include <cmath>

namespace jxc {

const QString GoodsImport::kNotSpreadsheet = QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
const QString GoodsImport::kNoData = QStringLiteral("模板中没有数据，不能进行导入操作！");
const QString GoodsImport::kCodeEmpty = QStringLiteral("导入失败,商品编号不能为空!");
const QString GoodsImport::kNameEmpty = QStringLiteral("导入失败,商品名称不能为空!");
const QString GoodsImport::kUnitEmpty = QStringLiteral("导入失败,单位不能为空!");
const QString GoodsImport::kCodeExists = QStringLiteral("导入失败,商品编号已经存在!");
const QString GoodsImport::kNameExists = QStringLiteral("导入失败,商品名称已经存在!");
const QString GoodsImport::kImportedText = QStringLiteral("导入成功");
const QString GoodsImport::kBarcodeTitle = QStringLiteral("商品条码");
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

// The titles of a sheet as the import offers them: a repeated title gets its position's
// name, so each spreadsheet column is found by its title.
QStringList sheetTitles(const SheetData &sheet)
{
    QStringList titles;
    for (int i = 0; i < sheet.columns.size(); ++i) {
        const QString &t = sheet.columns[i];
        titles << (titles.contains(t, Qt::CaseInsensitive) ? QStringLiteral("F%1").arg(i + 1) : t);
    }
    return titles;
}

// Only the named sheet is read: another sheet of the workbook, readable or not, plays no
// part. Throws SpreadsheetError when the file or that sheet cannot be read.
SheetData readNamedSheet(const QString &path, const QString &sheet)
{
    return SpreadsheetFile::open(path).sheet(sheet);
}

// The goods column a spreadsheet title feeds: the fixed map, and the barcode, which books
// made before it was offered do not have in that map.
QString importFieldOf(const QString &title)
{
    const QString field = getImportFieldId(title, kGoodsTable);
    if (field.isEmpty() && title.compare(GoodsImport::kBarcodeTitle, Qt::CaseInsensitive) == 0)
        return QStringLiteral("g_sptm");
    return field;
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

// One sheet row as the import reads it: each mapped cell as text, untrimmed, and the
// mapped cells holding a formula whose value the file lacks.
struct SheetRow {
    QHash<QString, QString> cells; // by goods column
    QStringList valueless;         // goods columns
    QString cell(const QString &field) const { return cells.value(field); }
    // Such a cell is not empty: the row takes part and fails with the reason.
    bool given(const QString &field) const { return !cell(field).isEmpty() || valueless.contains(field); }
};

bool takesPart(const SheetRow &row, bool autoCode)
{
    return row.given(QStringLiteral("g_name")) && (autoCode || row.given(QStringLiteral("g_sn")));
}

// Reads every row of the named sheet. Goods columns whose spreadsheet column is missing
// count as not mapped. Throws SpreadsheetError when unreadable.
QVector<SheetRow> readSheet(const QString &path, const QString &sheet, QHash<QString, QString> &map)
{
    const SheetData data = readNamedSheet(path, sheet);
    const QStringList titles = sheetTitles(data);
    QHash<QString, int> index; // goods column -> spreadsheet column
    for (auto it = map.begin(); it != map.end();) {
        const int c = int(titles.indexOf(it.value()));
        if (c < 0) {
            it = map.erase(it);
            continue;
        }
        index.insert(it.key(), c);
        ++it;
    }
    QVector<SheetRow> rows;
    rows.reserve(data.rows.size());
    for (int r = 0; r < data.rows.size(); ++r) {
        SheetRow row;
        for (auto it = index.cbegin(); it != index.cend(); ++it) {
            row.cells.insert(it.key(), Recordset::valueText(data.rows[r].value(it.value()), ColumnType::Unknown));
            if (data.hasValueless(r, it.value()))
                row.valueless << it.key();
        }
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

// The longest text each goods column the import fills from the sheet takes.
int columnWidth(const QString &field)
{
    return field == u"g_sn" ? 32 : 64;
}

// A number cell: 0 when empty, null when the column is not mapped; text that is no number
// fails the row (fault set).
QVariant numberCell(const SheetRow &row, const QHash<QString, QString> &map, const QString &field, bool integer,
                    QString &fault)
{
    if (!map.contains(field))
        return {};
    const QString text = row.cell(field).trimmed();
    if (text.isEmpty())
        return integer ? QVariant(0) : QVariant(0.0);
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        if (fault.isEmpty())
            fault = GoodsImport::notANumber(map.value(field));
        return {};
    }
    return integer ? QVariant(qRound64(v)) : QVariant(v);
}

// A mapped cell holding a formula whose value the file lacks fails its row (the code cell
// only when it is the code).
QString formulaFault(const SheetRow &row, const QHash<QString, QString> &map, bool autoCode)
{
    for (const char *f : {"g_sn", "g_name", "dw_name", "gg_name", "color_name", "g_jj", "g_sj", "g_zdkc", "g_sccs", "g_bz",
                          "g_sptm"}) {
        const QString field = QString::fromLatin1(f);
        if (row.valueless.contains(field) && !(autoCode && field == u"g_sn"))
            return GoodsImport::formulaWithoutValue(map.value(field));
    }
    return {};
}

// A text longer than its goods column fails its row instead of being cut. The code cell
// counts only when it is the code (no automatic codes).
QString lengthFault(const SheetRow &row, const QHash<QString, QString> &map, bool autoCode)
{
    // codes, names, makers and notes are stored trimmed, the dictionaries' texts as they are
    const struct {
        const char *field;
        bool trimmed;
    } texts[] = {{"g_sn", true},     {"g_name", true},      {"dw_name", false}, {"gg_name", false},
                 {"color_name", false}, {"g_sccs", true}, {"g_bz", true}, {"g_sptm", true}};
    for (const auto &t : texts) {
        const QString field = QString::fromLatin1(t.field);
        if (!map.contains(field) || (autoCode && field == u"g_sn"))
            continue;
        const QString text = t.trimmed ? row.cell(field).trimmed() : row.cell(field);
        if (text.size() > columnWidth(field))
            return GoodsImport::tooLong(map.value(field), columnWidth(field));
    }
    return {};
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

QString GoodsImport::notANumber(const QString &title)
{
    return QStringLiteral("导入失败,“%1”不是数字!").arg(title);
}

QString GoodsImport::formulaWithoutValue(const QString &title)
{
    return QStringLiteral("导入失败,“%1”是公式，文件中没有它的计算结果!").arg(title);
}

QString GoodsImport::tooLong(const QString &title, int width)
{
    return QStringLiteral("导入失败,“%1”超过%2个字符!").arg(title).arg(width);
}

QString ImportSummary::message() const
{
    return QStringLiteral("%5\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条\r\n\r\n取消导入%4条")
        .arg(total)
        .arg(imported)
        .arg(failed())
        .arg(cancelled)
        .arg(stopped ? QStringLiteral("导入已中止，其余记录没有导入") : QStringLiteral("导入完毕"));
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
        titles = sheetTitles(readNamedSheet(path, sheet));
    } catch (const SpreadsheetError &) {
        return MasterResult::refused(kNotSpreadsheet);
    }
    // A file opened after another replaces its columns.
    Transaction tx(books());
    clearColumns();
    for (const QString &title : titles) {
        const QString field = importFieldOf(title);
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
    bool barcode = false;
    for (Recordset &rs = q.rs(); !rs.eof(); rs.next()) {
        items.append({rs.text(QStringLiteral("i_fieldname")), rs.text(QStringLiteral("i_fieldid"))});
        barcode = barcode || rs.text(QStringLiteral("i_fieldid")) == u"g_sptm";
    }
    if (!barcode)
        items.append({kBarcodeTitle, QStringLiteral("g_sptm")});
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
    } catch (const SpreadsheetError &) {
        return MasterResult::refused(kNotSpreadsheet);
    }
    // The codes shown count every sheet row; the import numbers only what it inserts.
    qint64 running = m_autoCode ? firstAutoCode(m_classCid) : 0;
    int listed = 0;
    Transaction tx(books());
    for (const SheetRow &row : rows) {
        const QString sheetCode = row.cell(QStringLiteral("g_sn"));
        const QString name = row.cell(QStringLiteral("g_name"));
        if (takesPart(row, m_autoCode)) {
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

MasterResult GoodsImport::run(const Progress &progress)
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
    } catch (const SpreadsheetError &) {
        return MasterResult::refused(kNotSpreadsheet);
    }
    // The default supplier that is not disabled, else the first one that is not.
    const QString supplier = getDefaultGhsSn();
    const bool unitMapped = map.contains(QStringLiteral("dw_name"));
    qint64 running = m_autoCode ? firstAutoCode(m_classCid) : 0;

    int next = 0; // the list line of the next row that takes part
    const int lineCount = int(list.size());
    if (progress && !progress(0, lineCount)) {
        m_summary.stopped = true;
        return MasterResult::done(m_summary.message());
    }
    for (const SheetRow &row : rows) {
        if (!takesPart(row, m_autoCode))
            continue;
        if (next >= list.size())
            break; // the file gained rows since the list was made
        // Asked between rows: what is imported stays, the rest waits for another run.
        if (next > 0 && progress && !progress(next, lineCount)) {
            m_summary.stopped = true;
            break;
        }
        const ImportLine &line = list[next++];
        const QString sheetCode = row.cell(QStringLiteral("g_sn"));
        const QString sheetName = row.cell(QStringLiteral("g_name"));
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
        const auto rowFault = [&]() -> QString {
            if (const QString f = formulaFault(row, map, m_autoCode); !f.isEmpty())
                return f;
            if (!m_autoCode && code.isEmpty())
                return kCodeEmpty;
            if (name.isEmpty())
                return kNameEmpty;
            if (!unitMapped || unit.trimmed().isEmpty())
                return kUnitEmpty;
            if (!m_autoCode && exists(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), code))
                return kCodeExists;
            if (m_uniqueNames && exists(QStringLiteral("select g_name from jxc_goods where g_name=?"), name))
                return kNameExists;
            if (const QString f = lengthFault(row, map, m_autoCode); !f.isEmpty())
                return f;
            // Rows imported before in this run count: they are in the books already.
            const QString barcode = row.cell(QStringLiteral("g_sptm")).trimmed();
            if (const QString problem = GoodsCatalog::barcodeProblem(barcode); !problem.isEmpty())
                return QStringLiteral("导入失败,") + problem + u'!';
            if (const std::optional<BarcodeHolder> holder = GoodsCatalog::barcodeHolder(barcode))
                return QStringLiteral("导入失败,") + GoodsCatalog::barcodeTaken(*holder) + u'!';
            return {};
        };
        QString failure = rowFault();
        const QVariant jj = numberCell(row, map, QStringLiteral("g_jj"), false, failure);
        const QVariant sj = numberCell(row, map, QStringLiteral("g_sj"), false, failure);
        const QVariant zdkc = numberCell(row, map, QStringLiteral("g_zdkc"), true, failure);
        if (!failure.isEmpty()) {
            markLine(line.id, Failed, failure);
            continue;
        }
        const QVariant model = textCell(row, map, QStringLiteral("gg_name"), false);
        const QVariant color = textCell(row, map, QStringLiteral("color_name"), false);

        const QString late = [&]() -> QString {
            Transaction tx(books());
            // Code and barcode as they are now that no other workstation adds goods meanwhile.
            lockNumbering(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"));
            if (m_autoCode) {
                // A code of another class with the same leading digits is stepped over.
                while (exists(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), QString::number(running)))
                    ++running;
                code = QString::number(running);
            }
            const QString barcode = row.cell(QStringLiteral("g_sptm")).trimmed();
            if (!m_autoCode && exists(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), code))
                return kCodeExists;
            if (m_uniqueNames && exists(QStringLiteral("select g_name from jxc_goods where g_name=?"), name))
                return kNameExists;
            if (const std::optional<BarcodeHolder> holder = GoodsCatalog::barcodeHolder(barcode))
                return QStringLiteral("导入失败,") + GoodsCatalog::barcodeTaken(*holder) + u'!';
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_sj,g_zdkc,g_tjsp,g_sccs,"
                                   "g_bz,g_kc,g_scjj,g_cbj,g_cgpl,g_xspl,g_jy,g_sptm,g_pjjj,ghs_sn,"
                                   "gc_cid,gc_sn,dw_name,gg_name,color_name,g_clxs,g_tym,g_tcje,"
                                   "g_dzll,g_tjqx,g_dxdz,g_tj,g_hyj,g_yjlx,hj_name,g_tssp,g_jgpl,"
                                   "g_plpl) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {code, name, getPyJm(name).left(kShortCodeWidth), jj, sj, zdkc, 0,
                     textCell(row, map, QStringLiteral("g_sccs"), true), textCell(row, map, QStringLiteral("g_bz"), true),
                     0, jj, jj, 0, 0, 0, barcode, jj, supplier,
                     m_classCid, m_classSn, unit, model, color, 0, QString(), QVariant(),
                     1, 0, 0, 0, 0, 0, QStringLiteral("默认货架"), 0, QVariant(),
                     QVariant()});
            addToDictionary(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn"), QStringLiteral("dw_name"), unit);
            addToDictionary(QStringLiteral("jxc_ggxh"), QStringLiteral("gg_sn"), QStringLiteral("gg_name"), model.toString());
            addToDictionary(QStringLiteral("jxc_color"), QStringLiteral("color_sn"), QStringLiteral("color_name"), color.toString());
            markLine(line.id, Imported, kImportedText);
            tx.commit();
            return {};
        }();
        if (!late.isEmpty()) {
            markLine(line.id, Failed, late);
            continue;
        }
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
