/*
 * Builds what the report designer opens on for a voucher or a list template: title, file path,
 * built-in layout, variables with captions, line fields and preview samples. voucherDesignContext
 * gathers fields from the voucher spec, the matching line table's columns and a fixed set of goods
 * columns. listDesignContext takes the dataset of the master band. Both end in fillSamples, which
 * adds the built-in layout's own variables and dataset fields. It then fills a sample value for
 * every variable and three generated sample rows over all collected fields.
 */
#include "report_designer/design_context.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/recordset.h"
#include "db/schema.h"
#include "ui/report_files.h"
#include "ui/voucher_layout.h"

#include <QDate>
#include <algorithm>

namespace jxc {

namespace {
// Each voucher's number prefix and line table, for its sample lines and its fields.
struct VoucherSource {
    const char *base;
    const char *prefix;
    const char *lineTable;
};
// Matched on base against the voucher spec's base. Two kinds can share one line table and still
// differ in prefix.
constexpr VoucherSource kSources[] = {
    {"cgjh", "CJ", "jxc_jhsp"},    {"cgth", "CT", "jxc_thsp"},    {"scrkd", "SC", "jxc_scrksp"},
    {"sctkd", "ST", "jxc_scrksp"}, {"spxs", "XS", "jxc_lsxssp"},  {"xsth", "XT", "jxc_xsthsp"},
    {"bmlyd", "LY", "jxc_bmlysp"}, {"bmthd", "LT", "jxc_bmlysp"}, {"kcpdd", "PD", "jxc_kcpdsp"},
};

struct Caption {
    const char *name;
    const char *caption;
};
// Looked up case-insensitively by variableCaption; a name not listed gets an empty caption.
constexpr Caption kCaptions[] = {
    {"comName", "公司名称"},       {"comTele", "公司电话"},       {"comAddress", "公司地址"},
    {"ghsName", "供货商名称"},     {"ghsLxr", "供货商联系人"},    {"ghsTele", "供货商电话"},
    {"ghsAddress", "供货商地址"},  {"khName", "客户名称"},        {"khLxr", "客户联系人"},
    {"khTele", "客户电话"},        {"khAddress", "客户地址"},     {"deName", "部门名称"},
    {"jhDate", "单据日期"},        {"Note", "单据备注"},          {"yf", "应付金额大写"},
    {"sf", "实付金额大写"}, {"date1", "起始日期"},         {"date2", "截止日期"},
    {"bTitle", "标题"},            {"goodsclass", "商品类别"},
};

QString orDefault(const QString &value, const QString &fallback)
{
    // Whitespace-only text counts as empty, but a value that is used is returned untrimmed.
    return value.trimmed().isEmpty() ? fallback : value;
}

QString sampleValue(const QString &name)
{
    const SessionContext &s = session();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Keys are lowercase because the lookup lowercases the name first. The table is built once and
    // then shared by all calls.
    static const QHash<QString, QString> fixed{
        {QStringLiteral("ghsname"), QStringLiteral("示例供货商")}, {QStringLiteral("ghslxr"), QStringLiteral("张三")},
        {QStringLiteral("ghstele"), QStringLiteral("13800000000")}, {QStringLiteral("ghsaddress"), QStringLiteral("供货商地址")},
        {QStringLiteral("khname"), QStringLiteral("示例客户")},     {QStringLiteral("khlxr"), QStringLiteral("李四")},
        {QStringLiteral("khtele"), QStringLiteral("13900000000")},  {QStringLiteral("khaddress"), QStringLiteral("客户地址")},
        {QStringLiteral("dename"), QStringLiteral("生产部")},       {QStringLiteral("note"), QStringLiteral("备注")},
        {QStringLiteral("goodsclass"), QStringLiteral("全部类别")},
    };
    const QString key = name.toLower();
    if (key == u"comname")
        return orDefault(s.companyName, QStringLiteral("示例公司"));
    if (key == u"comtele")
        return orDefault(s.companyTele, QStringLiteral("0755-12345678"));
    if (key == u"comaddress")
        return orDefault(s.companyAddress, QStringLiteral("公司地址"));
    if (key == u"jhdate" || key == u"date2")
        return today;
    // date1 is the first day of the current month: on the 17th, addDays(1 - 17) steps back 16
    // days.
    if (key == u"date1")
        return QDate::currentDate().addDays(1 - QDate::currentDate().day()).toString(QStringLiteral("yyyy-MM-dd"));
    // Amounts in words come from getDxJe applied to fixed sample figures.
    if (key == u"yf")
        return getDxJe(QStringLiteral("1234.50"));
    if (key == u"sf")
        return getDxJe(QStringLiteral("1000"));
    if (key == u"btitle")
        return QStringLiteral("单据清单");
    // Any other variable previews as its own name, in its original case.
    return fixed.value(key, name);
}

// Three sample lines: prices, quantities and amounts where the field's name says so.
std::shared_ptr<Recordset> sampleRows(const QStringList &fields, const QString &prefix)
{
    static const char *names[] = {"螺丝刀", "扳手", "电钻"};
    const double prices[] = {3.5, 8, 300}, quantities[] = {10, 2.5, 1}, counted[] = {10, 2, 2};
    // Rates vary only when some field name contains _dzl. Otherwise every sample rate is 1, and
    // amounts are just price times quantity.
    const bool discounted = !fields.filter(QStringLiteral("_dzl")).isEmpty();
    const double rates[] = {1, 0.9, 1};
    std::vector<FieldInfo> info;
    for (const QString &f : fields)
        info.push_back({f, QString(), f, ColumnType::Unknown});
    std::vector<std::vector<QVariant>> rows;
    for (int n = 0; n < 3; ++n) {
        const double price = prices[n], rate = discounted ? rates[n] : 1, qty = quantities[n];
        std::vector<QVariant> row;
        // Exact names are tested before suffixes, so pd_sl gets the counted figure rather than the
        // quantity its "sl" ending would give. In row 2 (price 8, rate 0.9, quantity 2.5) a "je"
        // field is 8 × 0.9 × 2.5 = 18 and cysl is 2 − 2.5 = −0.5.
        for (const QString &f : fields) {
            const QString k = f.toLower();
            QVariant v;
            if (k == u"gl_djh" || k == u"djh")
                v = prefix + QStringLiteral("13052101000%1").arg(n + 1);
            else if (k.endsWith(u"rq"))
                v = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            else if (k == u"g_sn")
                v = QStringLiteral("1001000%1").arg(n + 1);
            else if (k == u"g_name")
                v = QString::fromUtf8(names[n]);
            else if (k == u"dw_name")
                v = QStringLiteral("把");
            else if (k == u"gg_name")
                v = QStringLiteral("十字");
            else if (k == u"color_name")
                v = QStringLiteral("红色");
            else if (k == u"a_name")
                v = orDefault(session().adminName, QStringLiteral("管理员"));
            else if (k == u"g_sptm")
                v = QStringLiteral("690100000000%1").arg(n + 1);
            else if (k == u"pd_sl")
                v = counted[n];
            else if (k == u"cysl")
                v = counted[n] - qty;
            else if (k == u"sj")
                v = price * rate;
            else if (k.endsWith(u"_dzl"))
                v = rate;
            else if (k.endsWith(u"dj") || k.endsWith(u"jj"))
                v = price;
            else if (k.endsWith(u"sl") || k.endsWith(u"_kc"))
                v = qty;
            else if (k.endsWith(u"je"))
                v = price * rate * qty;
            else if (k == u"id")
                v = n + 1;
            else
                v = QStringLiteral("%1 %2").arg(f).arg(n + 1);
            row.push_back(v);
        }
        rows.push_back(std::move(row));
    }
    return std::make_shared<Recordset>(nullptr, std::move(info), std::move(rows));
}

void addFields(QStringList &to, const QStringList &fields)
{
    for (const QString &f : fields) {
        // Empty names and case-insensitive duplicates are skipped, so the first spelling and the
        // original order are kept.
        if (!f.isEmpty() && !to.contains(f, Qt::CaseInsensitive))
            to << f;
    }
}

void fillSamples(DesignerContext &c, const QString &prefix)
{
    for (const ReportVariableInfo &v : c.builtIn.variables) {
        // Built-in variables not already present are appended, with their own caption or else the
        // known caption for the name.
        if (std::none_of(c.variables.begin(), c.variables.end(), [&](const ReportVariableInfo &w) { return w.name == v.name; }))
            c.variables.push_back({v.name, v.caption.isEmpty() ? variableCaption(v.name) : v.caption});
    }
    // Every variable gets a sample, including those that came from the voucher spec.
    for (const ReportVariableInfo &v : c.variables)
        c.sampleValues.insert(v.name, sampleValue(v.name));
    for (const ReportDatasetInfo &d : c.builtIn.datasets) {
        // Only a built-in dataset whose name matches the context's dataset, ignoring case,
        // contributes fields.
        if (d.name.compare(c.dataset, Qt::CaseInsensitive) == 0)
            addFields(c.fields, d.fields);
    }
    // The rows are built last, so they cover every field gathered above.
    c.sampleRows = sampleRows(c.fields, prefix);
}
} // namespace

QString variableCaption(const QString &name)
{
    for (const Caption &c : kCaptions) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.caption);
    }
    return QString();
}

DesignerContext voucherDesignContext(VoucherKind kind)
{
    const VoucherSpec &spec = voucherSpec(kind);
    DesignerContext c;
    c.title = spec.title;
    c.path = ReportFiles::voucherPath(kind);
    c.builtIn = VoucherLayout::build(kind);
    for (const QString &v : spec.variables)
        c.variables.push_back({v, variableCaption(v)});
    c.fields = voucherLineFields(spec);
    QString prefix;
    // Each base appears once in kSources, so at most one entry matches. With no match the prefix
    // stays empty, and only the spec's fields and the goods fields are used.
    for (const VoucherSource &s : kSources) {
        if (spec.base != QLatin1String(s.base))
            continue;
        prefix = QLatin1String(s.prefix);
        // The printing windows read the line table's columns with the goods' own.
        if (const schema::TableSpec *t = schema::findTable(QLatin1String(s.lineTable))) {
            QStringList columns;
            for (const schema::ColumnSpec &col : t->columns) {
                // The line table's id column is left out of the fields.
                if (QLatin1String(col.name) != QLatin1String("id"))
                    columns << QLatin1String(col.name);
            }
            addFields(c.fields, columns);
        }
    }
    addFields(c.fields, {QStringLiteral("g_name"), QStringLiteral("dw_name"), QStringLiteral("gg_name"),
                         QStringLiteral("color_name"), QStringLiteral("g_sptm")});
    // Stock taking also gets cysl, which sampleRows fills as the counted figure minus the
    // quantity.
    if (kind == VoucherKind::StockTaking)
        addFields(c.fields, {QStringLiteral("cysl")});
    fillSamples(c, prefix);
    return c;
}

DesignerContext listDesignContext(const ReportTemplate &builtIn)
{
    DesignerContext c;
    c.title = builtIn.name;
    c.path = ReportFiles::listPath(builtIn.name);
    // A list print has a built-in layout, so a missing designed file is expected.
    c.optionalFile = true;
    c.builtIn = builtIn;
    // Only a master band with a non-empty dataset replaces the default kVoucherDataset.
    if (const ReportBand *master = builtIn.band(BandType::MasterData); master && !master->dataset.isEmpty())
        c.dataset = master->dataset;
    // List samples use the CJ prefix for their document numbers.
    fillSamples(c, QStringLiteral("CJ"));
    return c;
}

} // namespace jxc
