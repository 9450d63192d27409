/*
 * Builds the four-row Recordset and the matching column list that the grid and export tests load,
 * plus a guard that swaps the session's xsws and cbjs values for the length of a test. The values
 * in each row must follow the order of the fields vector, and the columns name fields by their
 * field name, so adding a field means changing the field list, the row lambda and the column list
 * together. The guard reads the old values before writing the new ones and writes them back on
 * destruction, so nested guards unwind in reverse order.
 */
#pragma once
// Rows for the grid and export tests, as a query over the books would give them.
#include "common/session_context.h"
#include "db/recordset.h"
#include "ui/grid_column.h"

namespace jxc::test {

inline Recordset gridFixture()
{
    // Each entry gives a field name, a table, a source field and a type; zt carries no table or
    // source name and an Unknown type.
    std::vector<FieldInfo> fields{
        {"gl_djh", "jxc_jhd", "gl_djh", ColumnType::Text},  {"g_name", "jxc_goods", "g_name", ColumnType::Text},
        {"g_jm", "jxc_goods", "g_jm", ColumnType::Text},    {"zt", "", "", ColumnType::Unknown},
        {"rq", "jxc_jhd", "j_jhrq", ColumnType::Text},      {"sl", "jxc_jhsp", "jh_sl", ColumnType::Money},
        {"zje", "jxc_jhsp", "jh_zje", ColumnType::Money},   {"flag", "jxc_ghsxx", "ghs_default", ColumnType::Bit},
        {"note", "jxc_jhd", "j_note", ColumnType::Text},
    };
    // The lambda's parameters, and the vector it returns, follow the field order above; changing
    // one without the other puts values under the wrong fields.
    const auto row = [](const char *djh, const char *name, const char *jm, const char *zt, const char *rq, QVariant sl,
                        QVariant zje, bool flag, const char *note) {
        return std::vector<QVariant>{QString::fromUtf8(djh), QString::fromUtf8(name), QString::fromUtf8(jm),
                                     QString::fromUtf8(zt),  QString::fromUtf8(rq),   sl,
                                     zje,                    flag,                    QString::fromUtf8(note)};
    };
    // sl and zje mix qlonglong and double values across rows, so the tests' sums and sorts run
    // over both kinds; the first note holds a comma and quotes for the CSV test.
    std::vector<std::vector<QVariant>> rows{
        row("CJ130521010001", "螺丝刀", "LSD", "未审核", "2013-05-21", qlonglong(5), 100.5, true, "第一, \"急\""),
        row("CJ130521010002", "Screw Driver", "SD", "已审核", "2013-05-21", 2.5, qlonglong(20), false, ""),
        row("XS130521010001", "扳手", "BS", "未审核", "2013-05-21", qlonglong(1), 3.3333, false, "x"),
        row("XS130522010001", "锤子 abc", "CZ", "已审核", "2013-05-22", qlonglong(10), qlonglong(1000), true, "y"),
    };
    return Recordset(nullptr, std::move(fields), std::move(rows));
}

inline GridColumns gridFixtureColumns()
{
    // note is a hidden column, so the grid leaves it out of the shown columns until it is made
    // visible.
    return {
        GridColumn::text("gl_djh", "单据号"),         GridColumn::text("g_name", "商品名称"),
        GridColumn::text("g_jm", "简码"),             GridColumn::text("zt", "状态"),
        GridColumn::date("rq", "开单日期"),           GridColumn::quantity("sl", "数量", true),
        GridColumn::amount("zje", "总金额", true),    GridColumn::check("flag", "默认"),
        GridColumn::hidden("note"),
    };
}

// Restores the decimals settings a test changed.
class DecimalsGuard
{
public:
    // The old values are taken in the initializer list, before the body overwrites them.
    DecimalsGuard(int xsws, int cbjs)
        : m_xsws(session().xsws)
        , m_cbjs(session().cbjs)
    {
        session().xsws = xsws;
        session().cbjs = cbjs;
    }
    ~DecimalsGuard()
    {
        session().xsws = m_xsws;
        session().cbjs = m_cbjs;
    }

private:
    int m_xsws, m_cbjs;
};

} // namespace jxc::test
