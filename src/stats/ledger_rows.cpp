/*
 * Describes seven ledger row windows (receipt, return, issue and returned-issue statistics, the
 * receiving and shipping statements and the sales gross-profit list) as LedgerRowsConfig records,
 * and turns a config plus a RowsFilter into one parameterised select on jxc_goodslist. configs
 * builds the records once, and ledgerRowsConfig indexes them by the LedgerRows value, so build
 * must append them in enum order. ledgerRowsStatement is the shared core; ledgerRowsListStatement
 * adds the newest-first order, ledgerRows runs it, and rowsTotals and reportTable work on the rows
 * it returns. rowsFilter converts a ReportFilter, resolving the class name to a code, and
 * partnerRefusal checks a typed partner code against the config's side.
 */
#include "stats/ledger_rows.h"

#include "common/query_filters.h"
#include "db/datamodule.h"
#include "db/sql_error.h"

#include <QDate>

namespace jxc::stats {

namespace {

// Field names are taken as Latin-1 and captions as UTF-8; only amount columns choose whether the
// footer sums them.
RowsColumn text(const char *field, const char *caption)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), ColumnFormat::Text};
}
// Every date column reads gl_kdrq; only its caption differs between windows.
RowsColumn date(const char *caption)
{
    return {QStringLiteral("gl_kdrq"), QString::fromUtf8(caption), ColumnFormat::Date};
}
RowsColumn amount(const char *field, const char *caption, bool sum = false)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), ColumnFormat::Amount, sum};
}
RowsColumn quantity(const char *caption)
{
    // Quantity always reads the signed sl alias the statement selects and is always summed.
    return {QStringLiteral("sl"), QString::fromUtf8(caption), ColumnFormat::Quantity, true};
}

QStringList flags(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *f : list)
        out << QString::fromLatin1(f);
    return out;
}

// Each pair is a menu caption and the gl_flag it filters on; an empty flag is the all-rows entry,
// which adds no kind condition to the statement.
QVector<KindFilter> kinds(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QVector<KindFilter> out;
    for (const auto &[caption, flag] : list)
        out.push_back({QString::fromUtf8(caption), QString::fromLatin1(flag)});
    return out;
}

// What every configuration has: names, partner side, the kinds by partner, 数据过滤.
LedgerRowsConfig base(LedgerRows id, const char *name, const char *caption, bool customers,
                      std::initializer_list<const char *> partner, std::initializer_list<const char *> department,
                      std::initializer_list<std::pair<const char *, const char *>> menu)
{
    LedgerRowsConfig c;
    c.id = id;
    c.name = QString::fromLatin1(name);
    // The window name comes from the short name: rktj gives TF_Rktj.
    c.window = QStringLiteral("TF_") + c.name.left(1).toUpper() + c.name.mid(1);
    c.caption = QString::fromUtf8(caption);
    c.partnerCaption = customers ? QStringLiteral("客户/部门：") : QStringLiteral("供货商/部门：");
    c.customers = customers;
    c.partnerFlags = flags(partner);
    c.departmentFlags = flags(department);
    // Partner flags then department flags; used when no partner is chosen, so every kind of the
    // window shows.
    c.allFlags = c.partnerFlags + c.departmentFlags;
    c.kinds = kinds(menu);
    c.listName = c.name;
    return c;
}

// The receipt and issue statistics: one direction, the rows of one or two kinds.
LedgerRowsConfig statistics(LedgerRows id, const char *name, const char *caption, const char *dateCaption, bool customers,
                            const char *partnerFlag, const char *departmentFlag, int sign,
                            std::initializer_list<std::pair<const char *, const char *>> menu)
{
    // A statistics window has exactly one flag on each side.
    LedgerRowsConfig c = base(id, name, caption, customers, {partnerFlag}, {departmentFlag}, menu);
    // A negative sign makes ledgerRowsStatement select 0-gl_sl and 0-gl_zje instead of the stored
    // values.
    c.sign = sign;
    c.columns = {text("gl_djh", "单据号"),   date(dateCaption),       text("ghs_name", "相关单位"),
                 text("g_sn", "商品编号"),   text("g_name", "商品名称"), amount("gl_dj", "单价"),
                 quantity("数量"),           amount("zje", "总金额", true), text("dw_name", "单位"),
                 text("gg_name", "规格型号"), text("color_name", "颜色")};
    // The print layout is the first eight columns, up to 总金额; unit, spec and colour are left off.
    c.printColumns = c.columns.mid(0, 8);
    return c;
}

QVector<LedgerRowsConfig> build()
{
    // Appended in the order ledgerRowsConfig indexes by; inserting elsewhere shifts every later
    // window's config.
    QVector<LedgerRowsConfig> all;
    // The statistics list one direction, returns shown positive.
    all << statistics(LedgerRows::Rktj, "rktj", "入库统计表", "入库日期", false, "cj", "sc", 1,
                      {{"所有单据(&X)", ""}, {"采购入库单(&Y)", "cj"}, {"生产入库单(&Z)", "sc"}});
    all << statistics(LedgerRows::Rkthtj, "rkthtj", "退货统计表", "退货日期", false, "ct", "st", -1,
                      {{"所有单据(&X)", ""}, {"采购退单(&Y)", "ct"}, {"次品返工单(&Z)", "st"}});
    all << statistics(LedgerRows::Cktj, "cktj", "出库统计表", "出库日期", true, "xs", "ly", 1,
                      {{"所有单据(&X)", ""}, {"销售出库单(&Y)", "xs"}, {"部门领用单(&Z)", "ly"}});
    all << statistics(LedgerRows::Cktktj, "cktktj", "退库统计表", "退库日期", true, "xt", "lt", -1,
                      {{"所有单据(&X)", ""}, {"顾客退货单(&Y)", "xt"}, {"部门退回单(&Z)", "lt"}});

    // The statements list both directions, each row with the sign the ledger stores.
    LedgerRowsConfig sh = base(LedgerRows::Shdzd, "shdzd", "收货对帐单", false, {"cj", "ct"}, {"sc", "st"},
                                    {{"所有单据(&V)", ""},
                                     {"采购入库单(&W)", "cj"},
                                     {"采购退货单(&X)", "ct"},
                                     {"生产入库单(&Y)", "sc"},
                                     {"次品返工单(&Z)", "st"}});
    sh.columns = {text("gl_djh", "单据号"),     date("开单日期"),         text("ghs_name", "相关单位"),
                  text("g_sn", "商品编号"),     text("g_name", "商品名称"), text("dw_name", "单位"),
                  text("gg_name", "规格型号"),  amount("gl_dj", "单价"),  quantity("数量"),
                  amount("zje", "总金额", true), text("color_name", "颜色"), text("gl_note", "备注")};
    sh.printColumns = {text("gl_djh", "单据号"),   date("入库日期"),         text("ghs_name", "相关单位"),
                       text("g_sn", "商品编号"),   text("g_name", "商品名称"), amount("gl_dj", "单价"),
                       quantity("数量"),           amount("zje", "总金额", true)};
    all << sh;

    LedgerRowsConfig fh = base(LedgerRows::Fhdzd, "fhdzd", "发货对帐单", true, {"xs", "xt"}, {"ly", "lt"},
                                    {{"所有单据(&V)", ""},
                                     {"销售出库单(&W)", "xs"},
                                     {"顾客退货单(&X)", "xt"},
                                     {"部门领用单(&Y)", "ly"},
                                     {"部门退回单(&Z)", "lt"}});
    fh.columns = {text("gl_djh", "单据号"),      date("出库日期"),          text("ghs_name", "相关单位"),
                  text("g_sn", "商品编号"),      text("g_name", "商品名称"), amount("gl_dj", "单价"),
                  quantity("数量"),              amount("zje", "总金额", true), text("dw_name", "单位"),
                  text("gg_name", "规格型号"),   text("color_name", "颜色"), text("gl_note", "备注")};
    fh.printColumns = fh.columns.mid(0, 8);
    all << fh;

    LedgerRowsConfig ml = base(LedgerRows::Xsmltj, "xsmltj", "销售毛利统计表", true, {"xs", "xt"}, {},
                                    {{"所有单据(&X)", ""}, {"销售出库单(&Y)", "xs"}, {"顾客退货单(&Z)", "xt"}});
    // No department side: department stays false in the statement even for a code starting with d,
    // which is then matched as a customer code against the xs and xt rows.
    ml.departments = false;
    // Makes the statement add the cost and profit columns glcbj and xslr.
    ml.grossProfit = true;
    ml.columns = {text("gl_djh", "单据号"),        text("ghs_name", "客户名称"),  text("g_sn", "商品编号"),
                  text("g_name", "商品名称"),      quantity("数量"),              amount("gl_pjjj", "成本价"),
                  amount("glcbj", "成本额", true), amount("gl_dj", "销售价"),    amount("zje", "销售额", true),
                  amount("xslr", "毛利", true),    date("销售日期"),              text("dw_name", "单位"),
                  text("gg_name", "规格型号"),     text("color_name", "颜色"),    text("gl_note", "备注")};
    ml.printColumns = {text("gl_djh", "单据号"),        text("ghs_name", "客户名称"), text("g_sn", "商品编号"),
                       text("g_name", "商品名称"),      amount("gl_dj", "销售单价"), quantity("数量"),
                       amount("zje", "销售额", true),   amount("gl_pjjj", "成本价"), amount("glcbj", "成本额", true),
                       amount("xslr", "毛利", true)};
    all << ml;
    return all;
}

const QVector<LedgerRowsConfig> &configs()
{
    // A function-local static, built once on first use; C++ guarantees its initialisation runs
    // once even across threads.
    static const QVector<LedgerRowsConfig> all = build();
    return all;
}

// "(gl_flag='cj' or gl_flag='sc')": fixed text of the configuration, never typed.
QString flagCondition(const QStringList &flags)
{
    QStringList terms;
    for (const QString &f : flags)
        terms << QStringLiteral("gl_flag='%1'").arg(f);
    return u'(' + terms.join(QStringLiteral(" or ")) + u')';
}

} // namespace

const LedgerRowsConfig &ledgerRowsConfig(LedgerRows id)
{
    // A plain index: the enum value must equal the position build appended the config at.
    return configs()[int(id)];
}

const QVector<LedgerRows> &allLedgerRows()
{
    static const QVector<LedgerRows> ids = {LedgerRows::Rktj,  LedgerRows::Rkthtj, LedgerRows::Cktj,  LedgerRows::Cktktj,
                                            LedgerRows::Shdzd, LedgerRows::Fhdzd,  LedgerRows::Xsmltj};
    return ids;
}

RowsStatement ledgerRowsStatement(LedgerRows id, const RowsFilter &f)
{
    const LedgerRowsConfig &c = ledgerRowsConfig(id);
    // The columns the windows show, filter and preview by; not the whole ledger row.
    QString select = QStringLiteral("select id,gl_flag,gl_djh,gl_kdrq,g_sn,g_name,dw_name,gg_name,color_name,gl_dj,"
                                    "gl_pjjj,gl_sl,gl_zje,ghs_sn,ghs_name,gl_note,");
    // Example: with sign −1 a stored gl_sl of −5 and gl_zje of −100 come out as sl 5 and zje 100.
    select += c.sign < 0 ? QStringLiteral("0-gl_sl as sl,0-gl_zje as zje") : QStringLiteral("gl_sl as sl,gl_zje as zje");
    if (c.grossProfit)
        select += QStringLiteral(",gl_pjjj*gl_sl as glcbj,gl_zje-gl_pjjj*gl_sl as xslr");
    // Opening rows have no document number and never show.
    RowsStatement st;
    st.sql = select
        + QStringLiteral(" from jxc_goodslist where gl_djh<>'' and gl_kdrq>=? and gl_kdrq<=? "
                         "and ");
    // Params must follow the ? in the text: from, then the end day widened to its last second.
    st.params = {f.from, f.to + QStringLiteral(" 23:59:59")};
    // Follows the trailing and of the base text, so its placeholders come right after the two
    // dates.
    const SqlCondition key = containsText({QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm")}, f.key);
    st.sql += key.sql;
    st.params << key.params;
    // A department's code carries "d" before its de_sn; the ledger keeps the bare de_sn.
    const bool department = c.departments && f.partner.startsWith(u'd');
    // No partner: all flags of the config; with one, only its side's flags and ghs_sn equal to the
    // code, so d12 on a window with departments filters department flags and ghs_sn 12.
    if (f.partner.isEmpty()) {
        st.sql += QStringLiteral(" and ") + flagCondition(c.allFlags);
    } else {
        st.sql += QStringLiteral(" and ") + flagCondition(department ? c.departmentFlags : c.partnerFlags)
            + QStringLiteral(" and ghs_sn=?");
        st.params << (department ? f.partner.mid(1) : f.partner);
    }
    // Kept by the engine, so the footer's count and sums are those of the kind over the whole
    // range however few rows the grid has read.
    if (!f.kind.isEmpty()) {
        st.sql += QStringLiteral(" and gl_flag=?");
        st.params << f.kind;
    }
    // The class with every class below it in the tree.
    if (!f.classSn.isEmpty()) {
        const SqlCondition cls = classScopeOfCode(F_DataModule->ADOConn, f.classSn).on(QStringLiteral("gc_sn"));
        // Matched through jxc_goods, since the class lives on the goods and the ledger row only
        // carries g_sn; the class parameters come last, after the kind.
        st.sql += QStringLiteral(" and g_sn in (select g_sn from jxc_goods where ") + cls.sql + u')';
        st.params << cls.params;
    }
    return st;
}

RowsStatement ledgerRowsListStatement(LedgerRows id, const RowsFilter &f)
{
    RowsStatement st = ledgerRowsStatement(id, f);
    // Newest postings first; ledgerRowsStatement itself stays unordered, which business_charts
    // relies on when it wraps it as a subquery.
    st.sql += QStringLiteral(" order by id desc");
    return st;
}

Recordset ledgerRows(LedgerRows id, const RowsFilter &f)
{
    const RowsStatement st = ledgerRowsListStatement(id, f);
    return F_DataModule->ADOConn.query(st.sql, st.params);
}

RowsTotals rowsTotals(const Recordset &rows)
{
    RowsTotals t;
    // Sums every row the recordset holds; a column the select lacks (index −1), such as glcbj
    // outside the gross-profit window, adds zero.
    t.count = rows.recordCount();
    const int sl = rows.fieldIndex(QStringLiteral("sl")), zje = rows.fieldIndex(QStringLiteral("zje"));
    const int cost = rows.fieldIndex(QStringLiteral("glcbj")), profit = rows.fieldIndex(QStringLiteral("xslr"));
    for (int r = 0; r < t.count; ++r) {
        t.quantity += sl < 0 ? 0 : rows.cell(r, sl).toDouble();
        t.amount += zje < 0 ? 0 : rows.cell(r, zje).toDouble();
        t.cost += cost < 0 ? 0 : rows.cell(r, cost).toDouble();
        t.profit += profit < 0 ? 0 : rows.cell(r, profit).toDouble();
    }
    return t;
}

QString partnerRefusal(LedgerRows id, const QString &partner)
{
    // An empty code means no partner filter, so nothing is refused.
    const QString code = partner.trimmed();
    if (code.isEmpty())
        return {};
    const LedgerRowsConfig &c = ledgerRowsConfig(id);
    Database &db = F_DataModule->ADOConn;
    // A department code is looked up without its leading d; otherwise customers or suppliers by
    // the config's side. An empty result means unknown.
    const bool known = c.departments && code.startsWith(u'd')
        ? !db.query(QStringLiteral("select de_sn from jxc_dept where de_sn=?"), {code.mid(1)}).isEmpty()
        : c.customers ? !db.query(QStringLiteral("select kh_sn from jxc_khxx where kh_sn=?"), {code}).isEmpty()
                      : !db.query(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_sn=?"), {code}).isEmpty();
    if (known)
        return {};
    // Example: an unknown code X on the gross-profit window, customers and no departments, gives
    // 没有这个客户：X.
    return QStringLiteral("没有这个%1%2：%3")
        .arg(c.customers ? QStringLiteral("客户") : QStringLiteral("供货商"),
             c.departments ? QStringLiteral("或部门") : QString(), code);
}

QString classSnOfName(const QString &name)
{
    // Several classes may share a name; order by id makes the first created one win.
    Recordset rs = F_DataModule->ADOConn.query(QStringLiteral("select gc_sn from jxc_goodsclass where gc_name=? order by id"),
                                               {name});
    if (rs.isEmpty())
        throw SqlError(QStringLiteral("没有这个商品类别：%1").arg(name));
    rs.first();
    return rs.text(QStringLiteral("gc_sn"));
}

RowsFilter rowsFilter(const ReportFilter &f)
{
    RowsFilter r;
    // Both ends become yyyy-MM-dd text, the form the statement compares gl_kdrq against; the end
    // day is widened later.
    r.from = filterFrom(f).toString(QStringLiteral("yyyy-MM-dd"));
    r.to = filterTo(f).toString(QStringLiteral("yyyy-MM-dd"));
    r.partner = f.partner.trimmed();
    // A blank class name means no class filter; otherwise the lookup may throw.
    r.classSn = f.className.trimmed().isEmpty() ? QString() : classSnOfName(f.className.trimmed());
    r.key = f.key.trimmed();
    return r;
}

// A column the rows lack yields null cells, so every row stays aligned with the header.
ReportTable reportTable(const Recordset &rows, const QVector<RowsColumn> &columns)
{
    ReportTable t;
    std::vector<int> index;
    for (const RowsColumn &c : columns) {
        t.header << c.caption;
        index.push_back(rows.fieldIndex(c.field));
    }
    for (int r = 0; r < rows.recordCount(); ++r) {
        std::vector<QVariant> row;
        row.reserve(index.size());
        for (int i : index)
            row.push_back(i < 0 ? QVariant() : rows.cell(r, i));
        t.rows.push_back(std::move(row));
    }
    return t;
}

} // namespace jxc::stats
