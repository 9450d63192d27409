/*
 * Defines the layout of a set of books as data, a list of table specs and a list of index specs,
 * and turns both into Jet-style create statements. tableRoutine is the one path for a specified
 * table: it drops the table, recreates it from its spec, builds the indexes listed for it and then
 * seeds its default rows. The rebuild functions run that routine over fixed table lists inside a
 * transaction and differ in what they keep: nothing, everything but the documents, or only the
 * goods. Tables without a spec (the import register, a few work tables and the registry's set
 * table) are created from literal SQL, and only when they are missing. initAccountSet and
 * createRegistry finish by recording the latest schema version of their kind.
 */
#include "db/schema.h"

#include "db/datamodule.h"
#include "db/schema_versions.h"
#include "db/set_identity.h"

namespace jxc::schema {

// Returns the single spec list, built on first call as a function-local static, so pointers handed
// out by findTable stay valid for the life of the program. Each entry gives a table name, whether
// the table gets the primary-key constraint, and its columns in creation order. Every entry here
// starts with id Counter, the column that createTableSql replaces with its own text.
const std::vector<TableSpec> &tableSpecs()
{
    // Only jxc_skin has false for the primary key, so it alone is created without the constraint.
    // Column types are pasted into the SQL unchanged, so each must be text the engine accepts,
    // such as varchar (32), money, bit, int or text. Columns that repeat another table's names,
    // such as ghs_sn or gc_sn in jxc_goods, get no foreign-key constraint here.
    static const std::vector<TableSpec> specs = {
    {"jxc_admin", true, {
        {"id", "Counter"},
        {"a_sn", "varchar (8)"},
        {"a_name", "varchar (32)"},
        {"r_sn", "varchar (8)"},
        {"a_zreoje", "money"},
        {"a_pwd", "varchar (32)"},
        {"a_fdmc", "varchar (64)"}}},
    {"jxc_role", true, {
        {"id", "Counter"},
        {"r_sn", "varchar (8)"},
        {"r_name", "varchar (32)"},
        {"cggl", "varchar (64)"},
        {"xsgl", "varchar (64)"},
        {"kcgl", "varchar (64)"},
        {"wlzk", "varchar (64)"},
        {"tjgl", "varchar (64)"},
        {"rcgl", "varchar (64)"},
        {"qtcz", "varchar (64)"}}},
    {"jxc_company", true, {
        {"id", "Counter"},
        {"c_sn", "varchar (8)"},
        {"c_name", "varchar (32)"},
        {"c_jc", "varchar (32)"},
        {"c_tele", "varchar (32)"},
        {"c_address", "varchar (128)"}}},
    {"jxc_xtcs", true, {
        {"id", "Counter"},
        {"cs_cgdj", "int"},
        {"cs_xsdj", "int"},
        {"cs_xgdj", "bit"},
        {"cs_kc", "bit"},
        {"cs_ysdh", "bit"},
        {"cs_spbh", "bit"},
        {"cs_ct", "bit"},
        {"cs_xt", "bit"},
        {"cs_cgyh", "int"},
        {"cs_xsyh", "int"},
        {"cs_shdj", "bit"},
        {"cs_shtc", "bit"},
        {"cs_xjyh", "bit"},
        {"cs_cbjs", "int"},
        {"cs_xsws", "int"},
        {"cs_ts", "varchar (64)"},
        {"cs_tx", "bit"},
        {"cs_mryt", "bit"},
        {"cs_posfkws", "int"},
        {"cs_posblur", "bit"},
        {"cs_poshooktoday", "bit"},
        {"cs_barcode", "bit"},
        {"cs_barunique", "bit"},
        {"cs_zerocost", "bit"},
        {"cs_possk", "bit"},
        {"cs_xsjgts", "int"},
        {"cs_djsh", "int"},
        {"cs_djzddy", "bit"},
        {"cs_djzddysl", "int"},
        {"cs_tmzdsc", "bit"},
        {"cs_tmtype", "int"},
        {"cs_tmscff", "int"},
        {"cs_posrq", "bit"}}},
    {"jxc_backup", true, {
        {"id", "Counter"},
        {"back_auto", "bit"},
        {"back_sj", "int"},
        {"back_path", "varchar (200)"},
        {"back_exit", "bit"}}},
    {"jxc_log", true, {
        {"id", "Counter"},
        {"log_time", "varchar (32)"},
        {"a_name", "varchar (32)"},
        {"log_note", "varchar (200)"}}},
    {"jxc_skin", false, {
        {"id", "Counter"},
        {"skin_name", "varchar (64)"}}},
    {"jxc_mryt", true, {
        {"id", "Counter"},
        {"mr_ts", "varchar (200)"},
        {"mr_state", "varchar (1)"},
        {"mr_rq", "varchar (16)"}}},
    {"jxc_nj", true, {
        {"id", "Counter"},
        {"nj_jsrq", "varchar (16)"},
        {"nj_year", "varchar (4)"},
        {"nj_cgds", "int"},
        {"nj_cgthds", "int"},
        {"nj_cgsl", "money"},
        {"nj_cgje", "money"},
        {"nj_xsds", "int"},
        {"nj_xsthds", "int"},
        {"nj_xssl", "int"},
        {"nj_xsje", "money"},
        {"nj_scds", "int"},
        {"nj_stds", "int"},
        {"nj_scsl", "money"},
        {"nj_scje", "money"},
        {"nj_lyds", "int"},
        {"nj_ltds", "int"},
        {"nj_lysl", "money"},
        {"nj_lyje", "money"}}},
    {"jxc_goodsclass", true, {
        {"id", "Counter"},
        {"gc_sn", "varchar (16)"},
        {"gc_name", "varchar (64)"},
        {"gc_jm", "varchar (32)"},
        {"gc_pid", "int"},
        {"gc_cid", "int"}}},
    {"jxc_goods", true, {
        {"id", "Counter"},
        {"g_sn", "varchar (32)"},
        {"g_name", "varchar (64)"},
        {"g_jm", "varchar (32)"},
        {"g_jj", "money"},
        {"g_sj", "money"},
        {"g_zdkc", "int"},
        {"g_tjsp", "bit"},
        {"g_sccs", "varchar (64)"},
        {"g_bz", "varchar (64)"},
        {"g_kc", "money"},
        {"g_scjj", "money"},
        {"g_cbj", "money"},
        {"g_cgpl", "int"},
        {"g_xspl", "int"},
        {"g_jgpl", "int"},
        {"g_plpl", "int"},
        {"g_jy", "bit"},
        {"bl", "int"},
        {"g_sptm", "varchar (64)"},
        {"g_pjjj", "money"},
        {"g_zbq", "varchar (64)"},
        {"g_dzll", "money"},
        {"g_hyj", "money"},
        {"g_tj", "money"},
        {"g_tjqx", "bit"},
        {"g_ks", "varchar (32)"},
        {"g_js", "varchar (32)"},
        {"g_dxdz", "bit"},
        {"g_updatepos", "varchar (64)"},
        {"g_iszp", "bit"},
        {"g_zpjf", "money"},
        {"g_zpck", "varchar (8)"},
        {"g_clxs", "money"},
        {"g_yjlx", "varchar (64)"},
        {"g_tym", "varchar (64)"},
        {"g_sy", "bit"},
        {"g_tcje", "money"},
        {"g_bzq", "money"},
        {"g_tclb", "int"},
        {"g_tc", "money"},
        {"g_tssp", "bit"},
        {"g_tsjf", "money"},
        {"gc_cid", "int"},
        {"gc_sn", "varchar (16)"},
        {"dw_name", "varchar (64)"},
        {"gg_name", "varchar (64)"},
        {"color_name", "varchar (64)"},
        {"gg_jm", "varchar (64)"},
        {"color_jm", "varchar (64)"},
        {"hj_name", "varchar (64)"},
        {"ghs_sn", "varchar (8)"}}},
    {"jxc_color", true, {
        {"id", "Counter"},
        {"color_sn", "varchar (8)"},
        {"color_name", "varchar (64)"},
        {"color_jm", "varchar (64)"},
        {"color_date", "varchar (32)"},
        {"color_click", "int"}}},
    {"jxc_dw", true, {
        {"id", "Counter"},
        {"dw_sn", "varchar (8)"},
        {"dw_name", "varchar (64)"}}},
    {"jxc_ggxh", true, {
        {"id", "Counter"},
        {"gg_sn", "varchar (8)"},
        {"gg_name", "varchar (64)"}}},
    {"jxc_hjxx", true, {
        {"id", "Counter"},
        {"hj_sn", "varchar (8)"},
        {"hj_name", "varchar (64)"},
        {"hj_wz", "varchar (32)"},
        {"hj_flag", "varchar (1)"}}},
    {"jxc_plxx", true, {
        {"id", "Counter"},
        {"g_sn", "varchar (32)"},
        {"pl_gsn", "varchar (32)"},
        {"pl_sl", "money"},
        {"pl_note", "varchar (200)"},
        {"a_name", "varchar (32)"}}},
    {"jxc_ghsxx", true, {
        {"id", "Counter"},
        {"ghs_sn", "varchar (8)"},
        {"ghs_name", "varchar (128)"},
        {"ghs_jm", "varchar (128)"},
        {"ghs_lxr", "varchar (32)"},
        {"ghs_tele", "varchar (64)"},
        {"ghs_address", "varchar (128)"},
        {"ghs_note", "text"},
        {"ghs_lwje", "money"},
        {"ghs_default", "bit"},
        {"ghs_pl", "int"},
        {"ghs_forbid", "bit"},
        {"ghs_lwje2", "money"},
        {"gt_name", "varchar (32)"},
        {"z_name", "varchar (32)"}}},
    {"jxc_ghstype", true, {
        {"id", "Counter"},
        {"gt_sn", "varchar (8)"},
        {"gt_name", "varchar (32)"},
        {"gt_default", "bit"}}},
    {"jxc_zone", true, {
        {"id", "Counter"},
        {"z_sn", "varchar (8)"},
        {"z_name", "varchar (32)"},
        {"z_default", "bit"}}},
    {"jxc_khxx", true, {
        {"id", "Counter"},
        {"kh_sn", "varchar (8)"},
        {"kh_name", "varchar (128)"},
        {"kh_jm", "varchar (128)"},
        {"kh_lxr", "varchar (32)"},
        {"kh_tele", "varchar (64)"},
        {"kh_address", "varchar (128)"},
        {"kh_note", "text"},
        {"kh_lwje", "money"},
        {"kh_default", "bit"},
        {"kh_pl", "int"},
        {"kh_forbid", "bit"},
        {"kt_name", "varchar (32)"},
        {"z_name", "varchar (32)"}}},
    {"jxc_khtype", true, {
        {"id", "Counter"},
        {"kt_sn", "varchar (8)"},
        {"kt_name", "varchar (32)"},
        {"kt_default", "bit"}}},
    {"jxc_dept", true, {
        {"id", "Counter"},
        {"de_sn", "varchar (8)"},
        {"de_name", "nvarchar (16)"}}},
    {"jxc_jhd", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"ghs_sn", "varchar (8)"},
        {"ck_sn", "varchar (8)"},
        {"j_jhrq", "varchar (16)"},
        {"j_yfje", "money"},
        {"j_sfje", "money"},
        {"u_sn", "varchar (8)"},
        {"j_note", "varchar (200)"},
        {"a_name", "varchar (32)"},
        {"j_status", "int"},
        {"j_checker", "varchar (32)"},
        {"j_chkrq", "varchar (16)"},
        {"j_yhje", "money"},
        {"j_th", "int"},
        {"j_jsfs", "int"}}},
    {"jxc_jhsp", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"jh_dj", "money"},
        {"jh_sl", "money"},
        {"jh_zje", "money"},
        {"g_sn", "varchar (32)"},
        {"a_name", "varchar (32)"},
        {"t_ph", "varchar (64)"},
        {"t_scrq", "varchar (16)"},
        {"g_xlh", "text"}}},
    {"jxc_thd", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"ghs_sn", "varchar (8)"},
        {"ck_sn", "varchar (8)"},
        {"th_thrq", "varchar (16)"},
        {"th_yfje", "money"},
        {"th_sfje", "money"},
        {"u_sn", "varchar (8)"},
        {"th_note", "varchar (200)"},
        {"th_status", "int"},
        {"th_checker", "varchar (32)"},
        {"th_chkrq", "varchar (16)"},
        {"th_jsfs", "int"},
        {"a_name", "varchar (32)"},
        {"th_qk", "bit"}}},
    {"jxc_thsp", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"g_sn", "varchar (32)"},
        {"th_dj", "money"},
        {"th_sl", "money"},
        {"th_zje", "money"},
        {"a_name", "varchar (32)"},
        {"t_ph", "varchar (64)"},
        {"t_scrq", "varchar (16)"},
        {"g_xlh", "text"}}},
    {"jxc_lsxsd", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"kh_sn", "varchar (8)"},
        {"ck_sn", "varchar (8)"},
        {"ls_xsrq", "varchar (32)"},
        {"ls_yfje", "money"},
        {"ls_sfje", "money"},
        {"u_sn", "varchar (8)"},
        {"ls_note", "varchar (200)"},
        {"ls_status", "int"},
        {"ls_checker", "varchar (32)"},
        {"ls_chkrq", "varchar (16)"},
        {"ls_jsfs", "int"},
        {"a_name", "varchar (32)"},
        {"gl_djh2", "varchar (16)"},
        {"ls_yhje", "money"},
        {"ls_th", "int"},
        {"ls_qk", "bit"},
        {"ls_fdmc", "varchar (32)"}}},
    {"jxc_lsxssp", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"g_sn", "varchar (32)"},
        {"ls_dj", "money"},
        {"ls_sl", "money"},
        {"ls_zje", "money"},
        {"a_name", "varchar (32)"},
        {"ls_dzl", "money"},
        {"ls_zhje", "money"},
        {"ls_dhdj", "money"},
        {"ls_dhbz", "int"},
        {"ghs_sn", "varchar (8)"},
        {"gl_djh2", "varchar (16)"},
        {"t_ph", "varchar (64)"},
        {"t_scrq", "varchar (16)"},
        {"ls_ygmc", "varchar (64)"},
        {"g_xlh", "text"}}},
    {"jxc_xsthd", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"kh_sn", "varchar (8)"},
        {"ck_sn", "varchar (8)"},
        {"th_xsrq", "varchar (32)"},
        {"th_yfje", "money"},
        {"th_sfje", "money"},
        {"u_sn", "varchar (8)"},
        {"th_note", "varchar (200)"},
        {"th_status", "int"},
        {"th_checker", "varchar (32)"},
        {"th_chkrq", "varchar (16)"},
        {"th_jsfs", "int"},
        {"a_name", "varchar (32)"},
        {"th_qk", "bit"},
        {"th_zt", "varchar (32)"},
        {"th_fdmc", "varchar (50)"},
        {"th_lr", "money"}}},
    {"jxc_xsthsp", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"g_sn", "varchar (32)"},
        {"th_dj", "money"},
        {"th_sl", "money"},
        {"th_zje", "money"},
        {"a_name", "varchar (20)"},
        {"th_dzl", "money"},
        {"th_zhje", "money"},
        {"t_ph", "varchar (64)"},
        {"t_scrq", "varchar (16)"},
        {"g_xlh", "text"}}},
    {"jxc_scrkd", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"ghs_sn", "varchar (8)"},
        {"de_sn", "varchar (8)"},
        {"ck_sn", "varchar (8)"},
        {"sc_rq", "varchar (16)"},
        {"sc_yfje", "money"},
        {"sc_sfje", "money"},
        {"sc_status", "int"},
        {"sc_checker", "varchar (32)"},
        {"sc_chkrq", "varchar (16)"},
        {"sc_flag", "int"},
        {"u_sn", "varchar (8)"},
        {"sc_note", "varchar (200)"},
        {"a_name", "varchar (32)"},
        {"sc_sn2", "varchar (16)"},
        {"sc_yhje", "money"}}},
    {"jxc_scrksp", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"sc_dj", "money"},
        {"sc_sl", "money"},
        {"sc_zje", "money"},
        {"sc_flag", "int"},
        {"g_sn", "varchar (32)"},
        {"a_name", "varchar (32)"},
        {"t_ph", "varchar (64)"},
        {"t_scrq", "varchar (16)"},
        {"g_xlh", "text"}}},
    {"jxc_bmlyd", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"ck_sn", "varchar (8)"},
        {"de_sn", "varchar (8)"},
        {"ly_rq", "varchar (20)"},
        {"ly_sl", "money"},
        {"ly_zje", "money"},
        {"ly_checker", "varchar (32)"},
        {"ly_chkrq", "varchar (16)"},
        {"ly_status", "int"},
        {"u_sn", "varchar (8)"},
        {"ly_note", "varchar (200)"},
        {"a_name", "varchar (32)"}}},
    {"jxc_bmlysp", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"g_sn", "varchar (32)"},
        {"ly_sl", "money"},
        {"ly_dj", "money"},
        {"ly_zje", "money"},
        {"ly_flag", "int"},
        {"a_name", "varchar (32)"},
        {"t_ph", "varchar (64)"},
        {"t_scrq", "varchar (16)"},
        {"g_xlh", "text"}}},
    {"jxc_kcpd", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"pd_sl", "money"},
        {"kc_sl", "money"},
        {"pd_rq", "varchar (16)"},
        {"pd_status", "int"},
        {"pd_note", "varchar (200)"},
        {"pd_checker", "varchar (32)"},
        {"pd_chkrq", "varchar (16)"},
        {"a_name", "varchar (32)"}}},
    {"jxc_kcpdsp", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"g_sn", "varchar (32)"},
        {"pd_sl", "money"},
        {"kc_sl", "money"},
        {"a_name", "varchar (32)"}}},
    {"jxc_goodslist", true, {
        {"id", "Counter"},
        {"gl_flag", "varchar (8)"},
        {"gl_djh", "varchar (16)"},
        {"gl_kdrq", "varchar (32)"},
        {"g_sn", "varchar (32)"},
        {"g_name", "varchar (64)"},
        {"g_jm", "varchar (32)"},
        {"dw_name", "varchar (64)"},
        {"gl_dj", "money"},
        {"gl_sl", "money"},
        {"gl_dzl", "money"},
        {"gl_zje", "money"},
        {"gl_lr", "money"},
        {"gl_kc", "money"},
        {"gl_pjjj", "money"},
        {"gl_kczje", "money"},
        {"gl_checker", "varchar (32)"},
        {"gl_chkrq", "varchar (16)"},
        {"u_name", "varchar (32)"},
        {"a_name", "varchar (32)"},
        {"ck_sn", "varchar (8)"},
        {"ck_name", "varchar (64)"},
        {"ghs_sn", "varchar (8)"},
        {"ghs_name", "varchar (64)"},
        {"gg_name", "varchar (64)"},
        {"color_name", "varchar (64)"},
        {"gl_sysl", "money"},
        {"gl_fdmc", "varchar (64)"},
        {"gl_note", "varchar (200)"},
        {"gl_dqkc", "money"},
        {"t_ph", "varchar (64)"},
        {"t_scrq", "varchar (16)"},
        {"g_xlh", "text"}}},
    {"jxc_ysyfk", true, {
        {"id", "Counter"},
        {"gl_djh", "varchar (16)"},
        {"k_rq", "varchar (32)"},
        {"k_fkfs", "varchar (32)"},
        {"k_yfje", "money"},
        {"k_sfje", "money"},
        {"k_qcje", "money"},
        {"k_yhje", "money"},
        {"k_ljje", "money"},
        {"k_flag", "int"},
        {"k_type", "varchar (4)"},
        {"k_djlx", "varchar (4)"},
        {"k_djtxt", "varchar (16)"},
        {"k_note", "varchar (200)"},
        {"u_sn", "varchar (8)"},
        {"a_name", "varchar (32)"},
        {"k_ghskh", "varchar (8)"}}},
    {"jxc_tempspxf", true, {
        {"id", "Counter"},
        {"g_sn", "varchar (32)"},
        {"ts_dj", "money"},
        {"ts_sl", "money"},
        {"ts_zje", "money"},
        {"a_name", "varchar (32)"},
        {"ts_dzl", "money"},
        {"ts_zhdj", "money"},
        {"ts_note", "varchar (200)"},
        {"ghs_sn", "varchar (8)"},
        {"t_ph", "varchar (64)"},
        {"t_scrq", "varchar (16)"},
        {"hy_sn", "varchar (8)"},
        {"g_xlh", "text"}}},
    {"jxc_import", true, {
        {"id", "Counter"},
        {"i_fieldid", "varchar (32)"},
        {"i_fieldname", "varchar (32)"},
        {"i_tablename", "varchar (32)"}}},
    {"jxc_importchk", true, {
        {"id", "Counter"},
        {"i_fieldid", "varchar (32)"},
        {"i_excelfield", "varchar (64)"},
        {"i_sele", "bit"},
        {"i_image", "int"}}},
    {"jxc_importdata", true, {
        {"id", "Counter"},
        {"id_exceldata", "varchar (128)"},
        {"id_status", "varchar (64)"},
        {"id_sele", "bit"},
        {"id_image", "int"}}},
    };
    return specs;
}

// Searches the list linearly by table name, ignoring case, and returns a pointer into the static
// list or nullptr. Tables built from literal SQL further down, such as jxc_importdoc or
// jxc_lsxssptemp, have no entry, so tableRoutine cannot be used on them.
const TableSpec *findTable(const QString &name)
{
    for (const TableSpec &t : tableSpecs())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString createTableSql(const TableSpec &t, const QString &suffix)
{
    // The suffix goes inside the brackets after the table name, so a suffix of _new gives
    // [jxc_dw_new]; the column list opens right after it.
    QString sql = QStringLiteral("create table [") + QLatin1String(t.name) + suffix + QStringLiteral("] (");
    bool first = true;
    for (const ColumnSpec &c : t.columns) {
        // The first column is always written as a fixed [id] Counter with no null clause, whatever
        // the spec says for it; the spec's entry only holds its place.
        if (first) {
            sql += QStringLiteral("[id] Counter ,");
            first = false;
            continue;
        }
        // Every other column is nullable and written as [name] type null followed by a separating
        // comma.
        sql += u'[' + QLatin1String(c.name) + QStringLiteral("] ") + QLatin1String(c.type) + QStringLiteral(" null ,");
    }
    // With a key, the constraint closes the list after the last comma. Without one, the trailing
    // comma is chopped, so jxc_skin becomes create table [jxc_skin] ([id] Counter ,[skin_name]
    // varchar (64) null ).
    if (t.primaryKey)
        sql += QStringLiteral("Constraint StatePrimary Primary key ([id])");
    else
        sql.chop(1);
    return sql + u')';
}

// Indexes for the ledgers' re-runs and the document look-ups; the layouts stay as they are.
// The stock ledger's goods/date index also carries the movement itself (kind, quantity,
// amount), so the movement summary sums a range from the index alone: a goods' rows lie
// scattered over the table. The running figures stay out of it, as every re-run rewrites them.
// The kind/date index serves reports over a year that keep few kinds.
// The partners' code/name indexes give the money summaries their rows in group order (code,
// then name), so the sums of a year's ledger rows are not sorted first.
// A document head's number is unique: two workstations saving at once cannot both take it;
// so are the codes the program draws (goods, classes, suppliers, customers). A barcode is
// unique once given: goods without one keep it empty, so the unique index leaves empty ones
// out, and scans look goods up through the plain index.
// A change here is a schema version step too (schema_versions.cpp).
const std::vector<IndexSpec> &indexSpecs()
{
    // The fields are, in order: table, columns, unique, filter, explicit name, and a last number
    // that this file does not read; omitted fields take the header's defaults. The two g_sptm
    // entries for jxc_goods would both be named ix_jxc_goods_g_sptm, so the filtered unique one
    // carries its own name. jxc_importdoc has no table spec, so its entry is applied by
    // createImportTable rather than by tableRoutine.
    static const std::vector<IndexSpec> specs = {
        {"jxc_goodslist", "g_sn,gl_kdrq,id,gl_flag,gl_sl,gl_zje"},
        {"jxc_goodslist", "gl_djh"},
        {"jxc_goodslist", "gl_kdrq"},
        {"jxc_goodslist", "gl_flag,gl_kdrq", false, nullptr, nullptr, 2},
        {"jxc_ysyfk", "k_ghskh,k_rq,id"},
        {"jxc_ysyfk", "gl_djh"},
        {"jxc_goods", "g_sn", true, nullptr, nullptr, 2},
        {"jxc_goods", "gc_sn"},
        {"jxc_goods", "g_sptm"},
        {"jxc_goods", "g_sptm", true, "g_sptm<>''", "ix_jxc_goods_g_sptm_given", 2},
        {"jxc_goodsclass", "gc_cid"},
        {"jxc_goodsclass", "gc_sn", true, nullptr, nullptr, 2},
        {"jxc_ghsxx", "ghs_sn", true, nullptr, nullptr, 2},
        {"jxc_khxx", "kh_sn", true, nullptr, nullptr, 2},
        {"jxc_khxx", "kh_sn,kh_name", false, nullptr, nullptr, 4},
        {"jxc_ghsxx", "ghs_sn,ghs_name", false, nullptr, nullptr, 4},
        {"jxc_jhd", "gl_djh", true},
        {"jxc_jhsp", "gl_djh"},
        {"jxc_thd", "gl_djh", true},
        {"jxc_thsp", "gl_djh"},
        {"jxc_lsxsd", "gl_djh", true},
        {"jxc_lsxssp", "gl_djh"},
        {"jxc_xsthd", "gl_djh", true},
        {"jxc_xsthsp", "gl_djh"},
        {"jxc_scrkd", "gl_djh", true},
        {"jxc_scrksp", "gl_djh"},
        {"jxc_bmlyd", "gl_djh", true},
        {"jxc_bmlysp", "gl_djh"},
        {"jxc_kcpd", "gl_djh", true},
        {"jxc_kcpdsp", "gl_djh"},
        {"jxc_tempspxf", "a_name"},
        {"jxc_plxx", "g_sn"},
        {"jxc_importdoc", "im_wbdh,im_djlx", true, nullptr, nullptr, 3},
    };
    return specs;
}

// Set codes are drawn as the largest + 1: two workstations adding a set at once.
const std::vector<IndexSpec> &registryIndexSpecs()
{
    // Holds one unique index on the set code; createRegistry applies it to the registry database,
    // not to a set's books.
    static const std::vector<IndexSpec> specs = {{"jxc_xtzt", "zt_sn", true, nullptr, nullptr, 2}};
    return specs;
}

// An explicit name only takes the suffix. Otherwise the name is ix_, the table, the suffix, an
// underscore and the columns with commas turned into underscores: jxc_ysyfk with k_ghskh,k_rq,id
// and no suffix gives ix_jxc_ysyfk_k_ghskh_k_rq_id. Because the suffix is part of the name, a
// suffixed copy's indexes are named apart from the original's.
QString indexName(const IndexSpec &ix, const QString &suffix)
{
    if (ix.name)
        return QLatin1String(ix.name) + suffix;
    return QStringLiteral("ix_") + QLatin1String(ix.table) + suffix + u'_' + QString(QLatin1String(ix.columns)).replace(u',', u'_');
}

QString createIndexSql(const IndexSpec &ix, const QString &suffix)
{
    // Builds, for example, create unique index ix_jxc_goods_g_sn on jxc_goods (g_sn). The table
    // gets the same suffix as the index name, and neither is bracketed.
    const QString sql = QStringLiteral("create %1index %2 on %3 (%4)")
                            .arg(ix.unique ? QStringLiteral("unique ") : QString(), indexName(ix, suffix),
                                 QLatin1String(ix.table) + suffix, QLatin1String(ix.columns));
    // Jet has no partial index: such a one is written in the plain SQL both engines take
    // (names are lower-case words, quoted nowhere).
    return ix.where ? sql + QStringLiteral(" where ") + QLatin1String(ix.where) : sql;
}

namespace {

// Tip texts, each seeded as one row of jxc_mryt. They are stored as UTF-8 bytes and converted with
// fromUtf8 when inserted.
const char *const kTips[] = {
        "同一个操作员不可以同时在不同的机器上登录，因为系统要记录下一些操作的操作员。单据的单号中也有操作员的编号，如果同时登录可能会造成单据号的重复。",
        "商品的自动编号规则：例如商品编号5400012，其中54是该商品的类别号，00012是该类商品的序号，由00001开始向后排。",
        "把某个常用的仓库、供货商、客户设置为默认的，可以提高工作效率。如：打开采购进货窗口，供货商名称显示的将是默认供货商，仓库显示的也将是默认仓库。",
        "普通供货商是指那些零散的，或者是因为某种原因不能记录下具体信息的商品供应商，统称为普通供货商。",
        "普通客户是指那些零散的，或者是因为某种原因不能记录下具体信息的客户,统称为普通客户。",
        "经办人和业务员指的是同一类型的员工，都是在员工设置中增加，如果增加了一个员工，在开单窗口的经办人后将会列出该员工。",
        "在程序正式使用前要进行期初建帐，首先确定程序没有进行过采购或销售等业务。在“系统设置”中点击“商品信息”按钮，在出现的窗口中选择建立商品期初帐。",
        "在系统设置中点击“系统维护”按钮，在打开的窗口中点击“修改密码”即可修改当前操作员的密码。",
        "系统中默认采用小单位，即以销售时的最小销售单位为准；采购进货时的进货单位也是以最小单位为准。",
        "在增加供货商或客户时可以输入期初应付或期初应收金额，如果该供货商或客户发生了业务将不能再修改期初应付或期初应收金额。",
        "系统对商品成本价，采用加权平均算法! ",
        "\"在统计报表中点击\"\"供应商统计\"\",可以查询供货商的供货情况,帐务情况以及该供货商所供商品的销售情况!",
        "\"在统计报表中点击\"\"客户销售统计\"\",可以查询客户的帐务情况以及该客户的商品销售情况! ",
        "\"在统计报表中点击\"\"商品销售统计\"\",可以查询不同商品的销售情况,包括销售数量,利润和毛利率等! ",
        "\"在统计报表中点击\"\"商品销售排行\"\",可以以列表和图表形式显示不同商品的销售排行情况,排行内容包括销售数量,销售总金额,利润和毛利率等!",
        "\"在统计报表中点击\"\"营业分析\"\",可以查询不同时间段内的营业状况,包括商品的采购,销售,调拨,报损报溢等! "
};

// Inserts the default rows for one freshly created table. The branch is chosen by an exact,
// case-sensitive match on the unsuffixed name, while the rows go into the suffixed table. A table
// with no branch here stays empty. tableRoutine calls this after the indexes exist, so the seeded
// rows already pass through the unique ones.
void seed(const QString &table, const QString &suffix)
{
    const QString t = table + suffix;
    // Takes everything after the table name, so each call's text carries its own column list and
    // values clause.
    auto ins = [&](const QString &columnsAndValues) {
        execSql(QStringLiteral("insert into ") + t + u' ' + columnsAndValues);
    };
    if (table == u"jxc_skin") {
        ins(QStringLiteral("(skin_name) values ('iMaginary')"));
    } else if (table == u"jxc_goodsclass") {
        // The class tree gets a single root row, with gc_pid 0 and gc_cid 1.
        ins(QStringLiteral("(gc_name,gc_pid,gc_cid) values ('所有类别',0,1)"));
    } else if (table == u"jxc_goods") {
        // The goods seed leaves g_sptm empty, and the filtered unique barcode index skips empty
        // values, so this row does not count against it. Its ghs_sn is 100001, the code of the
        // supplier seeded below.
        ins(QStringLiteral("(g_sn,g_name,g_jm,g_jj,g_sj,g_zdkc,g_tjsp,g_sccs,g_bz,g_kc,g_scjj,g_cbj,g_cgpl,g_xspl,"
                           "g_jy,g_sptm,g_pjjj,ghs_sn,gc_cid,gc_sn,dw_name,gg_name,color_name,g_dzll,g_hyj,g_tj,"
                           "g_tjqx,g_dxdz,g_iszp,g_zpjf,hj_name) values ('00000000','优惠商品','YHSP',0,0,0,0,'',"
                           "'在销售或进货有优惠时,平衡商品总额!',0,0,0,0,0,1,'',0,'100001',2,'','','','',1,0,0,0,0,0,0,'')"));
    } else if (table == u"jxc_color") {
        ins(QStringLiteral("(color_sn,color_name,color_jm,color_date,color_click) values ('100001','红色','FXG','2012-01-01',0)"));
        ins(QStringLiteral("(color_sn,color_name,color_jm,color_date,color_click) values ('100002','蓝色','MKE B','2012-01-01',0)"));
    } else if (table == u"jxc_dw") {
        ins(QStringLiteral("(dw_sn,dw_name) values ('100001','台')"));
        ins(QStringLiteral("(dw_sn,dw_name) values ('100002','套')"));
    } else if (table == u"jxc_ggxh") {
        ins(QStringLiteral("(gg_sn,gg_name) values ('100001','华硕')"));
        ins(QStringLiteral("(gg_sn,gg_name) values ('100002','捷波')"));
    } else if (table == u"jxc_ghsxx") {
        // The seeded supplier is the only row with ghs_default set to 1; the customer seed below
        // does the same with kh_default.
        ins(QStringLiteral("(ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_address,ghs_note,ghs_lwje,ghs_default,ghs_pl,"
                           "ghs_forbid,ghs_lwje2,gt_name,z_name) values ('100001','普通供货商','PTGHS','','','',"
                           "'普通供货商为一些零碎的,不固定的商品供货商',0,1,0,0,0,'','')"));
    } else if (table == u"jxc_ghstype") {
        const char *names[] = {"A级供货商", "B级供货商", "C级供货商"};
        // Codes are made by appending i + 1 to 10000, giving 100001, 100002 and 100003; this keeps
        // them six characters only while there are at most nine names.
        for (int i = 0; i < 3; ++i)
            ins(QStringLiteral("(gt_sn,gt_name,gt_default) values ('10000%1','%2',0)").arg(i + 1).arg(QString::fromUtf8(names[i])));
    } else if (table == u"jxc_zone") {
        const char *names[] = {"省会地区", "地市区域", "其他区域"};
        for (int i = 0; i < 3; ++i)
            ins(QStringLiteral("(z_sn,z_name,z_default) values ('10000%1','%2',0)").arg(i + 1).arg(QString::fromUtf8(names[i])));
    } else if (table == u"jxc_khxx") {
        ins(QStringLiteral("(kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,kh_address,kh_note,kh_lwje,kh_default,kh_pl,kh_forbid,"
                           "kt_name,z_name) values ('100001','普通客户','PTKH','','','','',0,1,0,0,'','')"));
    } else if (table == u"jxc_khtype") {
        const char *names[] = {"A级客户", "B级客户", "C级客户"};
        for (int i = 0; i < 3; ++i)
            ins(QStringLiteral("(kt_sn,kt_name,kt_default) values ('10000%1','%2',0)").arg(i + 1).arg(QString::fromUtf8(names[i])));
    } else if (table == u"jxc_admin") {
        // The single seeded operator has role code 100001, the code the jxc_role seed gives its
        // only role.
        ins(QStringLiteral("(a_sn,a_name,r_sn,a_pwd,a_zreoje) values ('100001','admin','100001','',0)"));
    } else if (table == u"jxc_company") {
        ins(QStringLiteral("(c_sn,c_name,c_jc,c_tele) values ('100001','深圳市岚舟科技有限公司','禾衡软件','0755-26712345')"));
    } else if (table == u"jxc_role") {
        // Each of the seven permission columns gets a string of 32 '1' characters, which fits
        // within their varchar (64).
        const QString all(32, u'1');
        ins(QStringLiteral("(r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) values ('100001','系统管理员','%1','%1','%1','%1','%1','%1','%1')")
                .arg(all));
    } else if (table == u"jxc_mryt") {
        // The tip text is passed as a bound parameter instead of being spliced into the SQL, so
        // the quote marks inside the tips need no escaping. Every tip starts with mr_state '0'.
        for (const char *tip : kTips)
            execSql(QStringLiteral("insert into ") + t + QStringLiteral(" (mr_ts,mr_state,mr_rq) values (?,'0','2011-1-1')"),
                    {QString::fromUtf8(tip)});
    } else if (table == u"jxc_xtcs") {
        // The parameter row is appended through an empty result set of the table.
        Recordset &rs = openSelect(QStringLiteral("select * from ") + t + QStringLiteral(" where 1>2"));
        // A blank row is added to the empty result set, filled field by field, and then posted as
        // one insert.
        rs.append();
        // Together with cs_ts below, these 32 pairs set every column of jxc_xtcs except id, so the
        // parameter row has no null fields.
        const std::pair<const char *, int> values[] = {
            {"cs_cgdj", 0}, {"cs_xsdj", 1}, {"cs_xgdj", 1}, {"cs_kc", 1}, {"cs_ysdh", 0}, {"cs_spbh", 1},
            {"cs_ct", 1}, {"cs_xt", 1}, {"cs_cgyh", 0}, {"cs_xsyh", 0}, {"cs_shdj", 0}, {"cs_shtc", 0},
            {"cs_xjyh", 0}, {"cs_cbjs", 0}, {"cs_xsws", 2}, {"cs_tx", 1}, {"cs_mryt", 1},
            {"cs_posfkws", 0}, {"cs_posblur", 0}, {"cs_poshooktoday", 0}, {"cs_barcode", 0},
            {"cs_barunique", 0}, {"cs_zerocost", 0}, {"cs_possk", 0}, {"cs_xsjgts", 0}, {"cs_djsh", 0},
            {"cs_djzddy", 0}, {"cs_djzddysl", 0}, {"cs_tmzdsc", 0}, {"cs_tmtype", 0}, {"cs_tmscff", 0},
            {"cs_posrq", 0}};
        for (const auto &[name, value] : values)
            rs.setValue(QLatin1String(name), value);
        rs.setValue(QStringLiteral("cs_ts"), QString(""));
        rs.post();
        F_DataModule->QuerySelect.close();
    } else if (table == u"jxc_dept") {
        const char *names[] = {"生产部", "设备部", "工程部", "其他部门"};
        for (int i = 0; i < 4; ++i)
            ins(QStringLiteral("(de_sn,de_name) values ('10000%1','%2')").arg(i + 1).arg(QString::fromUtf8(names[i])));
    } else if (table == u"jxc_hjxx") {
        ins(QStringLiteral("(hj_sn,hj_name,hj_wz,hj_flag) values ('100001','默认货架','默认位置','1')"));
    } else if (table == u"jxc_import") {
        // The column map the goods import reads; without it no column can be mapped.
        const std::pair<const char *, const char *> rows[] = {
            {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"}, {"gg_name", "规格型号"},
            {"color_name", "颜色"}, {"g_jj", "预设进价"}, {"g_sj", "预设售价"}, {"g_zdkc", "最低库存"},
            {"g_sccs", "生产厂商"}, {"g_bz", "备注"}};
        // Each pair is a jxc_goods column and its display title, and all ten rows carry
        // i_tablename jxc_goods.
        for (const auto &[field, title] : rows)
            ins(QStringLiteral("(i_fieldid,i_fieldname,i_tablename) values ('%1','%2','jxc_goods')")
                    .arg(QLatin1String(field), QString::fromUtf8(title)));
    }
}

// Rebuilds each named table through tableRoutine, without a suffix argument, in the order given
// and under one transaction. The commit is reached only if every table goes through without
// throwing.
void runRoutines(std::initializer_list<const char *> tables)
{
    Transaction tx(F_DataModule->ADOConn);
    for (const char *t : tables)
        tableRoutine(QLatin1String(t));
    tx.commit();
}

} // namespace

// Recreates one specified table from scratch. Any existing copy is dropped together with its rows,
// so calling this on a table that holds data loses that data.
void tableRoutine(const QString &table, const QString &suffix)
{
    const TableSpec *spec = findTable(table);
    // An unknown name throws SqlError before anything of that table is dropped.
    if (!spec)
        throw SqlError(QStringLiteral("没有表 %1 的定义").arg(table));
    dropTableIfExists(table + suffix);
    execSql(createTableSql(*spec, suffix));
    // Index specs are matched against the passed name, ignoring case, and each is created with the
    // same suffix as the table.
    for (const IndexSpec &ix : indexSpecs()) {
        if (table.compare(QLatin1String(ix.table), Qt::CaseInsensitive) != 0)
            continue;
        // Filtered indexes are executed through the connection's executeNative; all others go
        // through execSql.
        if (ix.where)
            F_DataModule->ADOConn.executeNative(createIndexSql(ix, suffix));
        else
            execSql(createIndexSql(ix, suffix));
    }
    // Seeding comes last, so the default rows are checked by the new unique indexes.
    seed(table, suffix);
}

// Drops, recreates and reseeds each of the 42 specified tables in one transaction, which takes the
// whole set of books back to its default rows.
void rebuildAllTables()
{
    runRoutines({"jxc_skin", "jxc_goodsclass", "jxc_goods", "jxc_color", "jxc_dw", "jxc_ggxh", "jxc_ghsxx",
                 "jxc_import", "jxc_importchk", "jxc_importdata", "jxc_ghstype", "jxc_zone", "jxc_khxx",
                 "jxc_khtype", "jxc_admin", "jxc_company", "jxc_goodslist", "jxc_jhsp", "jxc_jhd",
                 "jxc_tempspxf", "jxc_thd", "jxc_thsp", "jxc_log", "jxc_lsxssp", "jxc_lsxsd", "jxc_xsthsp",
                 "jxc_xsthd", "jxc_backup", "jxc_nj", "jxc_role", "jxc_mryt", "jxc_xtcs", "jxc_dept",
                 "jxc_ysyfk", "jxc_plxx", "jxc_hjxx", "jxc_scrkd", "jxc_scrksp", "jxc_bmlyd", "jxc_bmlysp",
                 "jxc_kcpd", "jxc_kcpdsp"});
}

// Rebuilds the document tables and the others in the list below. Goods, suppliers, customers,
// operators, roles, company data and parameters are left as they are. jxc_dept and jxc_hjxx come
// back holding only their default rows.
void rebuildBusinessTables()
{
    // The documents go, and with them what was imported: the same file may come in again.
    if (F_DataModule->ADOConn.hasTable(QStringLiteral("jxc_importdoc")))
        execSql(QStringLiteral("delete from jxc_importdoc"));
    // jxc_importdoc has no table spec, so its rows are deleted above instead of the table being
    // rebuilt. The existence check skips books where that table was never created.
    runRoutines({"jxc_importchk", "jxc_importdata", "jxc_goodslist", "jxc_jhsp", "jxc_jhd", "jxc_tempspxf",
                 "jxc_thd", "jxc_thsp", "jxc_log", "jxc_lsxssp", "jxc_lsxsd", "jxc_xsthsp", "jxc_xsthd",
                 "jxc_dept", "jxc_ysyfk", "jxc_plxx", "jxc_hjxx", "jxc_scrkd", "jxc_scrksp", "jxc_bmlyd",
                 "jxc_bmlysp", "jxc_kcpd", "jxc_kcpdsp"});
}

// Clears documents and partners but keeps the goods list, with every goods row's g_kc set to zero,
// all inside one outer transaction.
void rebuildKeepGoods()
{
    Transaction tx(F_DataModule->ADOConn);
    // g_kc is zeroed on every goods row, because these rows survive the rebuild while the document
    // tables are emptied.
    execSql(QStringLiteral("update jxc_goods set g_kc=0"));
    rebuildBusinessTables();
    // The supplier and customer tables and their type and zone lists are then recreated, which
    // leaves only the seeded default supplier and customer.
    runRoutines({"jxc_ghsxx", "jxc_ghstype", "jxc_zone", "jxc_khxx", "jxc_khtype"});
    tx.commit();
}

// Creates tables that have no spec, each from literal SQL and only when missing, so calling this
// on existing books keeps their rows.
void createExtraTables()
{
    // Pairs of a table name and its create statement; the name is used for the existence check.
    const char *const statements[][2] = {
        {"jxc_lsxssptemp",
         "create table [jxc_lsxssptemp] ([id] Counter ,[gl_djh] varchar (16) null ,[g_sn] varchar (32) null ,"
         "[ls_dj] money null ,[ls_sl] money null ,[ls_zje] money null ,[ls_dzl] money null ,[ls_zhje] money null ,"
         "[a_name] varchar (32) null ,[ls_flag] varchar (8) null ,Constraint StatePrimary Primary key ([id]))"},
        {"jxc_shdj",
         "create table [jxc_shdj] ([id] Counter ,[gl_djh] varchar (16) null ,[ghs_sn] varchar (8) null ,"
         "[sh_yfje] money null ,[sh_sfje] money null ,Constraint StatePrimary Primary key ([id]))"},
        {"jxc_wfjgd", "create table [jxc_wfjgd] ([id] Counter ,[de_sn] varchar (8) null ,Constraint StatePrimary Primary key ([id]))"},
        {"jxc_scjgd", "create table [jxc_scjgd] ([id] Counter ,[de_sn] varchar (8) null ,Constraint StatePrimary Primary key ([id]))"},
        {"jxc_scjgdwsh",
         "create table [jxc_scjgdwsh] ([id] Counter ,[de_sn] varchar (8) null ,Constraint StatePrimary Primary key ([id]))"},
    };
    Database &db = F_DataModule->ADOConn;
    Transaction tx(db);
    // The import register is created first, inside the same transaction.
    createImportTable(db);
    for (const auto &s : statements) {
        const QString table = QLatin1String(s[0]);
        if (db.hasTable(table))
            continue;
        execSql(QLatin1String(s[1]));
        // Only these two tables get an index, on gl_djh, named ix_<table>_gl_djh in the same
        // pattern indexName derives. The index is made only together with a new table.
        if (table == u"jxc_lsxssptemp" || table == u"jxc_shdj")
            execSql(QStringLiteral("create index [ix_%1_gl_djh] on [%1] (gl_djh)").arg(table));
    }
    tx.commit();
}

// Creates the import register and its indexes from indexSpecs. If the table already exists the
// function returns at once, so the indexes are built only together with the table.
void createImportTable(Database &db)
{
    if (db.hasTable(QStringLiteral("jxc_importdoc")))
        return;
    db.execute(QStringLiteral("create table [jxc_importdoc] ([id] Counter ,[im_wbdh] varchar (64) null ,[im_djlx] varchar (8) null ,"
                              "[gl_djh] varchar (16) null ,[im_time] varchar (32) null ,[a_name] varchar (32) null ,"
                              "Constraint StatePrimary Primary key ([id]))"));
    // With an empty suffix, the unique spec becomes create unique index
    // ix_jxc_importdoc_im_wbdh_im_djlx on jxc_importdoc (im_wbdh,im_djlx), so each pair of im_wbdh
    // and im_djlx can occur only once.
    for (const IndexSpec &ix : indexSpecs())
        if (QLatin1String(ix.table) == u"jxc_importdoc")
            db.execute(createIndexSql(ix));
}

// Creates the set table in a registry database, seeds the default set, indexes the table and
// records the registry's latest schema version, all in one transaction. There is no existence
// check, so it expects a registry that has no jxc_xtzt yet.
void createRegistry(Database &registry)
{
    Transaction tx(registry);
    registry.execute(QStringLiteral(
        "create table [jxc_xtzt] ([id] Counter ,[zt_sn] varchar (8) null ,[zt_name] varchar (64) null ,"
        "[zt_default] bit null ,[zt_forbid] bit null ,[zt_note] varchar (200) null ,[zt_dbname] varchar (64) null ,"
        "[zt_dbpwd] varchar (64) null ,Constraint StatePrimary Primary key ([id]))"));
    // The default set gets code 100001, is flagged as default and not forbidden, and names jxc.mdb
    // as its database file with an empty password field.
    registry.execute(QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd) "
                                    "values ('100001','默认帐套',1,0,'系统自带的帐套','jxc.mdb','')"));
    // The unique zt_sn index is built after the seed row, which has the only code in the table.
    for (const IndexSpec &ix : registryIndexSpecs())
        registry.execute(createIndexSql(ix));
    // The latest version is recorded because the table was just created in its newest form.
    recordVersion(registry, latestVersion(SetKind::Registry));
    tx.commit();
}

// Builds a fresh set of books: every specified table, then the extra tables, and finally the
// books' latest schema version and the set's identity in one last transaction.
void initAccountSet()
{
    // rebuildAllTables and createExtraTables each commit their own transaction, so a failure after
    // them leaves the tables in place with no version recorded.
    rebuildAllTables();
    createExtraTables();
    Database &db = F_DataModule->ADOConn;
    Transaction tx(db);
    recordVersion(db, latestVersion(SetKind::Books));
    // Runs in the same transaction as the version record, so the two are committed together.
    ensureSetIdentity(db);
    tx.commit();
}

} // namespace jxc::schema
