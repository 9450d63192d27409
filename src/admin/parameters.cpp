/*
 * Reads and writes the company's details (jxc_company) and the system parameters (jxc_xtcs), each
 * kept as one row. Loads take the first row and fall back to the defaults when there is none.
 * Saves update every row and insert a row only when the update changed none. After the parameters
 * are saved, loadSessionParams runs, so the session uses the new values.
 */
#include "admin/parameters.h"

#include "common/services.h"
#include "db/datamodule.h"

namespace jxc::admin {

namespace {

bool on(const Recordset &rs, const char *field)
{
    // A flag stored as the text "True" or as any nonzero number counts as on.
    return rs.text(QLatin1String(field)) == u"True" || rs.integer(QLatin1String(field)) != 0;
}

} // namespace

CompanyInfo loadCompany()
{
    CompanyInfo c;
    const Recordset rs = F_DataModule->ADOConn.query(QStringLiteral("select top 1 c_name,c_jc,c_tele,c_address from jxc_company"));
    // With no row, every field stays empty.
    if (rs.recordCount() > 0) {
        c.name = rs.cell(0, 0).toString();
        c.shortName = rs.cell(0, 1).toString();
        c.tele = rs.cell(0, 2).toString();
        c.address = rs.cell(0, 3).toString();
    }
    return c;
}

QString saveCompany(const CompanyInfo &c, bool requireShort)
{
    // Text that is only spaces counts as empty. Only callers that pass requireShort need the short
    // name.
    if (c.name.trimmed().isEmpty() || (requireShort && c.shortName.trimmed().isEmpty()))
        return QStringLiteral("公司信息必须填写！");
    const QVariantList values{storedText(c.name), storedText(c.shortName), storedText(c.tele),
                              storedText(c.address)};
    // The update has no where clause, so it changes every row. A count of 0 means the table is
    // empty, so one row is inserted.
    if (execSql(QStringLiteral("update jxc_company set c_name=?,c_jc=?,c_tele=?,c_address=?"), values) == 0)
        execSql(QStringLiteral("insert into jxc_company (c_name,c_jc,c_tele,c_address) values (?,?,?,?)"), values);
    return {};
}

ShownParameters loadParameters()
{
    ShownParameters p;
    Recordset rs = F_DataModule->ADOConn.query(QStringLiteral("select top 1 * from jxc_xtcs"));
    // An empty table gives the defaults of ShownParameters.
    if (rs.recordCount() == 0)
        return p;
    rs.first();
    p.xgdj = on(rs, "cs_xgdj");
    p.kc = on(rs, "cs_kc");
    p.ct = on(rs, "cs_ct");
    p.xt = on(rs, "cs_xt");
    p.spbh = on(rs, "cs_spbh");
    p.tx = on(rs, "cs_tx");
    p.mryt = on(rs, "cs_mryt");
    p.xsws = int(rs.integer(QStringLiteral("cs_xsws")));
    p.cbjs = int(rs.integer(QStringLiteral("cs_cbjs")));
    return p;
}

void saveParameters(const ShownParameters &p)
{
    Database &db = F_DataModule->ADOConn;
    Transaction tx(db);
    // The order here must match the column lists of both statements below: spbh comes before ct
    // and xt, unlike the order in loadParameters.
    const QVariantList values{p.xgdj ? 1 : 0, p.kc ? 1 : 0, p.spbh ? 1 : 0, p.ct ? 1 : 0, p.xt ? 1 : 0,
                              p.tx ? 1 : 0,   p.mryt ? 1 : 0, p.xsws,        p.cbjs};
    if (db.execute(QStringLiteral("update jxc_xtcs set cs_xgdj=?,cs_kc=?,cs_spbh=?,cs_ct=?,cs_xt=?,cs_tx=?,cs_mryt=?,"
                                  "cs_xsws=?,cs_cbjs=?"),
                   values) == 0)
        db.execute(QStringLiteral("insert into jxc_xtcs (cs_xgdj,cs_kc,cs_spbh,cs_ct,cs_xt,cs_tx,cs_mryt,cs_xsws,cs_cbjs) "
                                  "values (?,?,?,?,?,?,?,?,?)"),
                   values);
    tx.commit();
    // This runs after the commit, so the session reads the saved row.
    loadSessionParams();
}

} // namespace jxc::admin
