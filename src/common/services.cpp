/*
 * Shared helpers on the data module's connection: they load company, system-parameter and backup
 * settings into the session, hand out new serial numbers and dated document numbers, clean typed
 * text, write the operation log, check role rights and build combo-box item lists. Each number is
 * read as the current maximum through getSqlValue plus one. Inside a transaction, lockNumbering
 * first takes a key built by numberingKey. Outside one, retryDrawn can re-run a whole numbering
 * step that lost to a conflict or duplicate. The table-based combo fillers each run one select on
 * a scratch query through readItems, which closes it again.
 */
#include "common/services.h"

#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/sql_error.h"

#include <QDate>
#include <QDateTime>

namespace jxc {

namespace {

// The first row's text of a field, "" when the set has no row.
QString firstText(Recordset &rs, const QString &field)
{
    if (rs.isEmpty())
        return {};
    rs.first();
    return rs.text(field);
}

qint64 toInteger(const QString &text)
{
    bool ok = false;
    // Blanks around the digits are allowed; any other text that is not a whole number, including
    // an empty text, raises SqlError.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw SqlError(QStringLiteral("'%1' 不是有效的整数").arg(text));
    return v;
}

QString nextSn(const QString &max)
{
    // An empty maximum means the table holds no number yet, so numbering starts at 100001;
    // otherwise "100007" gives "100008".
    if (max.isEmpty())
        return QStringLiteral("100001");
    return QString::number(toInteger(max) + 1);
}

QString maxSql(const QString &table, const QString &column)
{
    return QStringLiteral("select max(") + column + QStringLiteral(") as sn from ") + table;
}

QString nextDjh(const QString &table, const QString &column, const QString &prefix, const QDate &date,
                const QStringList &alsoIn)
{
    // The head is the prefix followed by two-digit year, month and day; the prefix is placed into
    // the like pattern as written.
    const QString head = prefix + date.toString(QStringLiteral("yyMMdd"));
    const QString like = QStringLiteral(" like '") + head + QStringLiteral("%'");

    QString max = getSqlValue(maxSql(table, column) + QStringLiteral(" where ") + column + like);
    // Numbers handed out but kept elsewhere (parked documents) are in use too.
    for (const QString &otherTable : alsoIn) {
        const QString x = getSqlValue(maxSql(otherTable, QStringLiteral("gl_djh")) + QStringLiteral(" where gl_djh") + like);
        // The maxima are compared as text, which orders them like numbers because every match
        // shares the head and has the same length.
        if (!x.isEmpty() && max < x)
            max = x;
    }

    // When there is no number for the day, or the maximum has another length, the day starts at
    // 010001.
    if (max.size() != head.size() + 6)
        return head + QStringLiteral("010001");
    // The running part is the last six digits; past 099999 it goes on to 100000 so
    // that the number keeps its length and stays the largest of the day.
    const qint64 next = toInteger(max.mid(head.size())) + 1;
    if (next > 999999)
        throw SqlError(QStringLiteral("单据号 %1 当天的编号已用完").arg(head));
    return head + QStringLiteral("%1").arg(next, 6, 10, QLatin1Char('0'));
}

void appendRows(ComboItems &items, Recordset &rs, const QString &display, const QString &value)
{
    // Display text is trimmed; the value stays empty when no value field is named.
    for (rs.first(); !rs.eof(); rs.next())
        items.append({rs.text(display).trimmed(), value.isEmpty() ? QString() : rs.text(value)});
}

// Rows of a select on one of the scratch queries, closed again afterwards.
ComboItems readItems(Query &q, const QString &sql, const QString &display, const QString &value)
{
    ComboItems items;
    openQuery(q, sql);
    // The guard closes the query even when reading a row throws, so the scratch query is not left
    // open.
    struct Closer {
        Query &q;
        ~Closer() { q.close(); }
    } closer{q};
    appendRows(items, q.rs(), display, value);
    return items;
}

QString selectOrdered(const QString &table, const QString &order)
{
    return QStringLiteral("select * from ") + table + QStringLiteral(" order by ") + order;
}

QString replaceAll(QString text, std::initializer_list<std::pair<char16_t, const char16_t *>> table)
{
    // Each pair replaces every occurrence of one ASCII character. Every replacement is a
    // full-width character or nothing, so no later pair touches an earlier pair's output.
    for (const auto &[from, to] : table)
        text.replace(QChar(from), QString::fromUtf16(to));
    return text;
}

// The default partner: the first marked default and not disabled, else the first not
// disabled.
QString defaultPartner(const QString &column, const QString &table, const QString &prefix)
{
    // The second lookup runs only when the first finds nothing or an empty value; it takes the
    // lowest id among the rows not disabled.
    const QString head = QStringLiteral("select top 1 ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where ");
    const QString forbid = prefix + QStringLiteral("_forbid=0 order by id");
    const QString v = getSqlValue(head + prefix + QStringLiteral("_default<>0 and ") + forbid);
    return v.isEmpty() ? getSqlValue(head + forbid) : v;
}

NumberFormat editFormat(int n, const QString &pattern)
{
    // Only 3 to 5 decimals give a format; any other count gives a default-built NumberFormat. For
    // 4 and "#.%1;-#.%1", the text becomes "#.0000;-#.0000" and the second value is 12.
    if (n < 3 || n > 5)
        return {};
    return {n, n + 8, pattern.arg(QString(n, u'0'))};
}

} // namespace

void loadSessionParams()
{
    SessionContext &s = session();

    // Each settings table is read through openSelect. A table with no row leaves its text settings
    // empty and its integer settings 0.
    Recordset *rs = &openSelect(QStringLiteral("select * from jxc_company"));
    s.companyName = firstText(*rs, QStringLiteral("c_name"));
    s.companyTele = firstText(*rs, QStringLiteral("c_tele"));
    s.companyAddress = firstText(*rs, QStringLiteral("c_address"));
    s.companyShortName = firstText(*rs, QStringLiteral("c_jc"));

    rs = &openSelect(QStringLiteral("select * from jxc_xtcs"));
    // Each pair names a jxc_xtcs column and the session member it fills as text; adding a text
    // parameter needs only a row here.
    static const std::pair<const char *, QString SessionContext::*> params[] = {
        {"cs_cgdj", &SessionContext::cs_cgdj},         {"cs_xsdj", &SessionContext::cs_xsdj},
        {"cs_xgdj", &SessionContext::cs_xgdj},         {"cs_kc", &SessionContext::cs_kc},
        {"cs_ysdh", &SessionContext::cs_ysdh},         {"cs_spbh", &SessionContext::cs_spbh},
        {"cs_ct", &SessionContext::cs_ct},             {"cs_xt", &SessionContext::cs_xt},
        {"cs_shdj", &SessionContext::cs_shdj},         {"cs_xjyh", &SessionContext::cs_xjyh},
        {"cs_cbjs", &SessionContext::cs_cbjs},         {"cs_tx", &SessionContext::cs_tx},
        {"cs_mryt", &SessionContext::cs_mryt},         {"cs_djzddy", &SessionContext::cs_djzddy},
        {"cs_djzddysl", &SessionContext::cs_djzddysl}, {"cs_tmzdsc", &SessionContext::cs_tmzdsc},
        {"cs_tmscff", &SessionContext::cs_tmscff},     {"cs_tmtype", &SessionContext::cs_tmtype},
        {"cs_posfkws", &SessionContext::cs_posfkws},   {"cs_poshooktoday", &SessionContext::cs_poshooktoday},
        {"cs_barcode", &SessionContext::cs_barcode},   {"cs_barunique", &SessionContext::cs_barunique},
        {"cs_zerocost", &SessionContext::cs_zerocost},
    };
    for (const auto &[column, member] : params)
        s.*member = firstText(*rs, QLatin1String(column));
    s.xsws = rs->isEmpty() ? 0 : int(rs->integer(QStringLiteral("cs_xsws")));
    // cs_cbjs is kept both as text, through the list above, and as this integer.
    s.cbjs = rs->isEmpty() ? 0 : int(rs->integer(QStringLiteral("cs_cbjs")));

    rs = &openSelect(QStringLiteral("select * from jxc_backup"));
    s.backSj = rs->isEmpty() ? 0 : int(rs->integer(QStringLiteral("back_sj")));
    s.backAuto = firstText(*rs, QStringLiteral("back_auto"));
    s.backExit = firstText(*rs, QStringLiteral("back_exit"));
    // A stored "True" becomes "1", so both spellings read alike afterwards.
    if (s.backAuto == u"True")
        s.backAuto = QStringLiteral("1");
    if (s.backExit == u"True")
        s.backExit = QStringLiteral("1");
    F_DataModule->QuerySelect.close();
}

QString numberingKey(const QString &table, const QString &part)
{
    // For table jxc_x and part gl_djh the key is "n:jxc_x:gl_djh".
    return QStringLiteral("n:") + table + u':' + part;
}

void lockNumbering(const QString &table, const QString &part)
{
    Database &db = F_DataModule->ADOConn;
    // Outside a transaction no key is taken, and the read of the maximum is not serialised.
    if (db.inTransaction())
        db.lockKeys({numberingKey(table, part)});
}

void retryDrawn(const std::function<void()> &op, int attempts)
{
    Database &db = F_DataModule->ADOConn;
    // Only conflict and duplicate errors are retried, and only while no transaction is open. With
    // attempts 3, two duplicate failures followed by a success return normally, and a third
    // failure is rethrown. With attempts of 1 or less, the first failure is rethrown.
    for (int i = 1;; ++i) {
        try {
            op();
            return;
        } catch (const SqlError &e) {
            const bool lost = e.cause() == SqlError::Cause::Conflict || e.cause() == SqlError::Cause::Duplicate;
            if (!lost || db.inTransaction() || i >= attempts)
                throw;
        }
    }
}

QString getNewSn(const QString &table, const QString &column)
{
    // The lock key uses the column as its part; the document-number functions use the prefix
    // instead.
    lockNumbering(table, column);
    return nextSn(getSqlValue(maxSql(table, column)));
}

QString getNewZtSn(const QString &table, const QString &column)
{
    // Reads through getZtSqlValue and takes no numbering lock.
    return nextSn(getZtSqlValue(maxSql(table, column)));
}

QString getNewDjh(const QString &table, const QString &column, const QString &prefix, const QStringList &alsoIn)
{
    lockNumbering(table, prefix);
    return nextDjh(table, column, prefix, QDate::currentDate(), alsoIn);
}

QString getNewDjhOnDate(const QString &table, const QString &column, const QString &prefix, const QString &date,
                        const QStringList &alsoIn)
{
    // The short date format; "M" and "d" also take one digit.
    const QDate d = QDate::fromString(date.trimmed(), QStringLiteral("yyyy-M-d"));
    // A text that does not parse, or names an impossible day, raises SqlError before any lock is
    // taken.
    if (!d.isValid())
        throw SqlError(QStringLiteral("'%1' 不是有效的日期").arg(date));
    lockNumbering(table, prefix);
    return nextDjh(table, column, prefix, d, alsoIn);
}

QString safeText(const QString &text)
{
    // Compared with safeValue, this also turns brackets, plus and minus into full-width forms and
    // drops slashes; both drop ^ and `.
    return replaceAll(text, {
                                {u'\'', u"‘"}, {u'?', u"？"}, {u'.', u"。"}, {u'%', u"％"}, {u'!', u"！"},
                                {u'$', u"￥"}, {u'&', u"＆"}, {u',', u"，"}, {u'(', u"（"}, {u')', u"）"},
                                {u'+', u"＋"}, {u'-', u"－"}, {u'/', u""},   {u'@', u"＠"}, {u'^', u""},
                                {u'~', u"～"}, {u'`', u""},   {u'"', u"“"},
                            });
}

QString safeValue(const QString &text)
{
    return replaceAll(text, {
                                {u'\'', u"‘"}, {u'?', u"？"}, {u'.', u"。"}, {u'%', u"％"}, {u'!', u"！"},
                                {u'$', u"￥"}, {u'&', u"＆"}, {u',', u"，"}, {u'@', u"＠"}, {u'^', u""},
                                {u'~', u"～"}, {u'`', u""},   {u'"', u"“"},
                            });
}

QString storedText(const QString &typed, int limit)
{
    const QString t = typed.trimmed();
    // A limit of 0 or less keeps the whole trimmed text; the cut counts UTF-16 units.
    return limit > 0 ? t.left(limit) : t;
}

void writeLog(const QString &note)
{
    // One statement: on the server every row read back would be a round trip of its own.
    execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values (?,?,?)"),
            {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), session().adminName, note});
}

bool checkRight(const QString &column, int position)
{
    if (position < 1)
        return false;
    // The rights column is a string of flags counted from 1: "0110" grants position 2 and refuses
    // 1 and 5.
    const QString rights = getSqlValue(QStringLiteral("select ") + column + QStringLiteral(" from jxc_role where r_sn=?"),
                                       {session().roleSn});
    // A position past the end, which includes every position of an empty value, is refused.
    return position <= rights.size() && rights[position - 1] == u'1';
}

ComboItems fillComboBox(const QString &table, const QString &display, const QString &firstItem, const QString &flag,
                        const QString &order)
{
    ComboItems items;
    // Here the blank item comes before firstItem, while fillCxComboBox puts it after; neither item
    // carries a value.
    if (flag == u"1")
        items.append(ComboItem{});
    if (!firstItem.isEmpty())
        items.append({firstItem, {}});
    items += readItems(F_DataModule->QueryTmp, selectOrdered(table, order), display, {});
    return items;
}

ComboItems fillCxComboBox(const QString &table, const QString &display, const QString &firstItem, const QString &flag,
                          const QString &order)
{
    ComboItems items;
    if (!firstItem.isEmpty())
        items.append({firstItem, {}});
    if (flag == u"1")
        items.append(ComboItem{});
    items += readItems(F_DataModule->QueryTmp, selectOrdered(table, order), display, {});
    return items;
}

ComboItems fillZtComboBox(const QString &table, const QString &display, const QString &order, const QString &value)
{
    // Uses the QueryTmpZT scratch query and adds no extra items.
    return readItems(F_DataModule->QueryTmpZT, selectOrdered(table, order), display, value);
}

ComboItems fillValueComboBox(const QString &table, const QString &display, const QString &firstItem,
                             const QString &order, const QString &value)
{
    ComboItems items;
    // The leading item carries the value "-1".
    if (!firstItem.isEmpty())
        items.append({firstItem, QStringLiteral("-1")});
    items += readItems(F_DataModule->QueryTmp, selectOrdered(table, order), display, value);
    return items;
}

ComboItems fillValueComboBoxWhere(const QString &table, const QString &display, const QString &lastItem,
                                  const QString &where, const QString &order, const QString &value)
{
    // The where text is placed as written between the table name and order by, so it has to carry
    // its own where keyword.
    ComboItems items = readItems(F_DataModule->QueryTmp,
                                 QStringLiteral("select * from ") + table + u' ' + where + QStringLiteral(" order by ") + order,
                                 display, value);
    // The closing item, with value "-1", is added only when a where text is given.
    if (!where.isEmpty() && !lastItem.isEmpty())
        items.append({lastItem, QStringLiteral("-1")});
    return items;
}

QString getComboValue(const ComboItems &items, int index)
{
    // An index outside the list, such as -1, gives an empty value.
    return index >= 0 && index < items.size() ? items[index].value : QString();
}

ComboItems fillJsfs(const QString &kind)
{
    // Every kind gets settlement 1; only cg and xs also get 2, worded as payable or receivable.
    ComboItems items{{QStringLiteral("按实付款结算"), QStringLiteral("1")}};
    if (kind == u"cg")
        items.append({QStringLiteral("余款记入应付帐"), QStringLiteral("2")});
    else if (kind == u"xs")
        items.append({QStringLiteral("余款记入应收帐"), QStringLiteral("2")});
    return items;
}

QString getDefaultGhsSn()
{
    return defaultPartner(QStringLiteral("ghs_sn"), QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs"));
}

QString getDefaultGhsName()
{
    return defaultPartner(QStringLiteral("ghs_name"), QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs"));
}

QString getDefaultKhSn()
{
    return defaultPartner(QStringLiteral("kh_sn"), QStringLiteral("jxc_khxx"), QStringLiteral("kh"));
}

QString getDefaultKhName()
{
    return defaultPartner(QStringLiteral("kh_name"), QStringLiteral("jxc_khxx"), QStringLiteral("kh"));
}

QString getLastSalePrice(const QString &goodsSn)
{
    // The row with the highest id counts as the last sale.
    return getSqlValue(QStringLiteral("select top 1 ls_dj from jxc_lsxssp where g_sn=? order by id desc"), {goodsSn});
}

void clearTempSp()
{
    // Only the current operator's scratch rows are removed.
    execSql(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {session().adminName});
}

NumberFormat amountEditFormat(int xsws)
{
    // With 3 decimals this gives "￥,0.000;-￥,0.000"; a count outside 3 to 5 gives the default
    // format.
    return editFormat(xsws, QStringLiteral("￥,0.%1;-￥,0.%1"));
}

NumberFormat amountColumnFormat(int xsws)
{
    NumberFormat f = amountEditFormat(xsws);
    f.maxLength = 0; // a grid column has no length limit of its own
    return f;
}

QString amountSummaryFormat(int xsws)
{
    // The same rule as the amount format but without the currency sign; only the display text is
    // returned.
    return editFormat(xsws, QStringLiteral("#.%1;-#.%1")).displayFormat;
}

NumberFormat qtyEditFormat(int cbjs)
{
    return editFormat(cbjs, QStringLiteral("#.%1;-#.%1"));
}

QString qtySummaryFormat(int cbjs)
{
    return qtyEditFormat(cbjs).displayFormat;
}

} // namespace jxc
