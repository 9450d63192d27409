// Jet statements printed for PostgreSQL: the text each construct becomes, and every
// statement the system runs printing without error.
#include "support/books_fixture.h"
#include "support/jet_statements.h"

#include "db/jet_translator.h"
#include "db/sql_error.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

using namespace jxc;

namespace {

// A few tables with the column kinds the printer treats apart.
class SmallSchema : public SchemaInfo
{
public:
    // Tables are keyed in lower case. Each column list keeps its declaration order, which is the
    // order columns() hands back.
    SmallSchema()
    {
        // gl_kdrq in jxc_goodslist is declared Text, so the date functions and the date literal in
        // the cases below work on a text column.
        m_tables[QStringLiteral("jxc_goods")] = {{QStringLiteral("id"), ColumnType::Counter},
                                                 {QStringLiteral("g_sn"), ColumnType::Text},
                                                 {QStringLiteral("g_name"), ColumnType::Text},
                                                 {QStringLiteral("g_jm"), ColumnType::Text},
                                                 {QStringLiteral("g_kc"), ColumnType::Real},
                                                 {QStringLiteral("g_cbj"), ColumnType::Money},
                                                 {QStringLiteral("g_jy"), ColumnType::Bit}};
        m_tables[QStringLiteral("jxc_goodslist")] = {{QStringLiteral("id"), ColumnType::Counter},
                                                     {QStringLiteral("g_sn"), ColumnType::Text},
                                                     {QStringLiteral("gl_kdrq"), ColumnType::Text},
                                                     {QStringLiteral("gl_sl"), ColumnType::Real},
                                                     {QStringLiteral("gl_pjjj"), ColumnType::Money},
                                                     {QStringLiteral("gl_zje"), ColumnType::Money}};
    }
    // The name is lowered before lookup, so JXC_GOODS and jxc_goods find the same table.
    bool hasTable(const QString &table) const override { return m_tables.contains(table.toLower()); }
    // An unknown table yields an empty list, so any column asked of it is Unknown. Column names
    // match regardless of case.
    ColumnType columnType(const QString &table, const QString &column) const override
    {
        for (const auto &[name, type] : m_tables.value(table.toLower()))
            if (name.compare(column, Qt::CaseInsensitive) == 0)
                return type;
        return ColumnType::Unknown;
    }
    // Returns the names in declaration order, or an empty list for an unknown table.
    QStringList columns(const QString &table) const override
    {
        QStringList out;
        for (const auto &c : m_tables.value(table.toLower()))
            out << c.first;
        return out;
    }

private:
    QHash<QString, std::vector<std::pair<QString, ColumnType>>> m_tables;
};

// name becomes the test name, jet is the input statement, and postgres is the exact text
// translateText must return for it.
struct Case {
    const char *name;
    const char *jet;
    const char *postgres;
};

const Case kCases[] = {
    {"top n is a limit", "select top 2 g_sn from jxc_goods order by g_sn desc",
     "SELECT g_sn FROM jxc_goods ORDER BY g_sn DESC LIMIT 2"},
    {"iif is a case", "select iif(g_kc>5,'多','少') from jxc_goods",
     "SELECT (CASE WHEN (g_kc>5) THEN '多' ELSE '少' END) FROM jxc_goods"},
    {"ampersand skips nulls and writes numbers as Jet", "select g_sn & '-' & g_cbj from jxc_goods",
     "SELECT CAST(concat(jxc_str(g_sn),jxc_str('-'),jxc_str(g_cbj)) AS citext) FROM jxc_goods"},
    {"plus on text joins and keeps null", "select 'd'+g_jm from jxc_goods",
     "SELECT CAST(('d' || g_jm) AS citext) FROM jxc_goods"},
    {"plus on two text columns joins and keeps null", "select g_name+g_jm,g_kc+g_cbj from jxc_goods",
     "SELECT CASE WHEN ((g_name IS NULL) OR (g_jm IS NULL)) THEN NULL ELSE CAST(concat(jxc_str(g_name),jxc_str(g_jm)) AS citext) END,(g_kc+g_cbj) FROM jxc_goods"},
    {"plus on numbers adds", "select g_kc+1 from jxc_goods", "SELECT (g_kc+1) FROM jxc_goods"},
    {"division is real", "select gl_zje/gl_sl from jxc_goodslist",
     "SELECT (CAST(gl_zje AS double precision)/gl_sl) FROM jxc_goodslist"},
    {"integer division and mod", "select 7\\2, 7 mod 4 from jxc_goods",
     "SELECT (CAST(jxc_round(7) AS bigint)/CAST(jxc_round(2) AS bigint)),(7 % 4) FROM jxc_goods"},
    {"power", "select 2^10 from jxc_goods", "SELECT power(2,10) FROM jxc_goods"},
    {"len left right mid", "select len(g_sn),left(g_sn,4),right(g_sn,4),mid(g_sn,3,2),mid(g_sn,3) from jxc_goods",
     "SELECT char_length(jxc_str(g_sn)),CAST(left(jxc_str(g_sn),4) AS citext),"
     "CAST(right(jxc_str(g_sn),greatest(4,0)) AS citext),CAST(substr(jxc_str(g_sn),3,2) AS citext),"
     "CAST(substr(jxc_str(g_sn),3) AS citext) FROM jxc_goods"},
    {"abs and half-even round", "select abs(g_kc),round(g_kc),round(g_kc,2) from jxc_goods",
     "SELECT abs(g_kc),jxc_round(g_kc),jxc_round(g_kc,2) FROM jxc_goods"},
    {"isnull and nz", "select isnull(g_cbj),nz(g_cbj),nz(g_cbj,0) from jxc_goods",
     "SELECT (g_cbj IS NULL),jxc_nz(g_cbj),coalesce(g_cbj,0) FROM jxc_goods"},
    {"format now date", "select format(g_kc,'0.00'),format(g_kc),now(),date() from jxc_goods",
     "SELECT jxc_format(g_kc,'0.00'),jxc_format(g_kc),to_char(LOCALTIMESTAMP,'YYYY-MM-DD HH24:MI:SS'),"
     "to_char(LOCALTIMESTAMP,'YYYY-MM-DD') FROM jxc_goods"},
    {"year month day", "select year(gl_kdrq),month(gl_kdrq),day(gl_kdrq) from jxc_goodslist",
     "SELECT jxc_year(gl_kdrq),jxc_month(gl_kdrq),jxc_day(gl_kdrq) FROM jxc_goodslist"},
    {"conversions", "select cstr(g_kc),val(g_sn),cint(g_kc),int(g_kc),fix(g_kc),ccur(g_kc) from jxc_goods",
     "SELECT jxc_str(g_kc),jxc_val(g_sn),CAST(jxc_round(jxc_val(g_kc)) AS integer),CAST(floor(jxc_val(g_kc)) AS bigint),"
     "CAST(trunc(jxc_val(g_kc)) AS bigint),jxc_cur(jxc_val(g_kc)) FROM jxc_goods"},
    {"aggregates", "select count(distinct g_sn),sum(gl_sl),first(gl_kdrq),last(gl_kdrq) from jxc_goodslist",
     "SELECT count(DISTINCT g_sn),sum(gl_sl),jxc_first(gl_kdrq),jxc_last(gl_kdrq) FROM jxc_goodslist"},
    {"select into makes a table", "select g_sn,g_name into tmp_goods from jxc_goods",
     "CREATE TABLE tmp_goods AS SELECT g_sn,g_name FROM jxc_goods"},
    {"date literal as the stored text", "select count(*) from jxc_goodslist where gl_kdrq>=#3/15/2024#",
     "SELECT count(*) FROM jxc_goodslist WHERE (gl_kdrq>='2024-03-15')"},
    {"alias of the list used later", "select gl_pjjj*gl_sl as glcbj, gl_zje-glcbj as xslr from jxc_goodslist",
     "SELECT (gl_pjjj*gl_sl) AS glcbj,(gl_zje-(gl_pjjj*gl_sl)) AS xslr FROM jxc_goodslist"},
    {"parameters are numbered with dollars", "select g_name from jxc_goods where g_sn=? and g_kc>?",
     "SELECT g_name FROM jxc_goods WHERE ((g_sn=$1) AND (g_kc>$2))"},
    {"names quoted only where needed", "select [order],[User],[单价],g_sn from [jxc goods]",
     "SELECT \"order\",\"user\",\"单价\",g_sn FROM \"jxc goods\""},
    {"text compares as citext, no collation", "select g_sn from jxc_goods where g_name='BANANA' and g_sn in ('a','b')",
     "SELECT g_sn FROM jxc_goods WHERE ((g_name='BANANA') AND (g_sn IN ('a','b')))"},
    {"like ignores case, no escape character", "select g_sn from jxc_goods where g_name like 'APP%' or g_jm not like 'x\\%'",
     "SELECT g_sn FROM jxc_goods WHERE ((g_name ILIKE 'APP%' ESCAPE '') OR (g_jm NOT ILIKE 'x\\%' ESCAPE ''))"},
    {"money written with four decimals", "insert into jxc_goods (g_sn,g_cbj) values ('1',2.34567)",
     "INSERT INTO jxc_goods (g_sn,g_cbj) VALUES ('1',jxc_cur(2.34567))"},
    {"bit written and compared as boolean", "update jxc_goods set g_jy=1 where g_jy=0 or g_jy=true",
     "UPDATE jxc_goods SET g_jy=jxc_bit(1) WHERE ((g_jy=jxc_bit(0)) OR (g_jy=jxc_bit(TRUE)))"},
    {"create table types",
     "create table jxc_t (id counter, je money, flag bit, n int, name varchar(20), bz text, rq datetime, x double, d decimal)",
     "CREATE TABLE jxc_t (id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,je numeric(19,4),flag boolean DEFAULT FALSE,"
     "n integer,name citext,bz citext,rq text,x double precision,d numeric)"},
    {"alter table adds a column", "alter table jxc_goods add column g_bz varchar(50)",
     "ALTER TABLE jxc_goods ADD COLUMN g_bz citext"},
    {"union members with their own limit", "select top 1 g_sn from jxc_goods union select top 1 g_sn from jxc_goodslist",
     "(SELECT g_sn FROM jxc_goods LIMIT 1) UNION (SELECT g_sn FROM jxc_goodslist LIMIT 1)"},
    {"sub-select in from gets a name", "select count(*) from (select distinct g_sn from jxc_goodslist)",
     "SELECT count(*) FROM (SELECT DISTINCT g_sn FROM jxc_goodslist) AS jxc_derived1"},
    {"named sub-select keeps its name", "select b.sl from (select g_sn,sum(gl_sl) as sl from jxc_goodslist group by g_sn) b",
     "SELECT b.sl FROM (SELECT g_sn,sum(gl_sl) AS sl FROM jxc_goodslist GROUP BY g_sn) b"},
    {"delete through an alias", "delete from jxc_goods a where a.g_sn='1'", "DELETE FROM jxc_goods WHERE (jxc_goods.g_sn='1')"},
};

// Empty on purpose: gtest needs a named fixture class to run each Case as a separate test.
class PostgresPrinting : public ::testing::TestWithParam<Case>
{
};

// Each case gets a fresh schema and translator, so nothing carries over from one case to the next.
TEST_P(PostgresPrinting, PrintsTheConstruct)
{
    SmallSchema schema;
    jet::Translator tr(schema, jet::makePostgresPrinter());
    // Both sides are compared as std::string, so a mismatch prints the UTF-8 text in the failure
    // message.
    EXPECT_EQ(tr.translateText(QString::fromUtf8(GetParam().jet)).toStdString(), GetParam().postgres);
}

// The test name is built from Case::name. gtest needs these names to be distinct, so two cases
// whose names differ only in punctuation or spaces would clash.
INSTANTIATE_TEST_SUITE_P(Constructs, PostgresPrinting, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             std::string n = info.param.name;
                             // Every character that is not a letter or digit becomes '_', so "top
                             // n is a limit" becomes top_n_is_a_limit. The cast to unsigned char
                             // keeps std::isalnum defined for the UTF-8 bytes above 127.
                             for (char &c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

TEST(PostgresPrinter, LiftedLiteralsComeBeforeTheCallersParameters)
{
    SmallSchema schema;
    jet::Translator tr(schema, jet::makePostgresPrinter());
    // translate moves the text literal '1001' into ts.lifted as $1, so the caller's ? becomes $2.
    // The caller's parameters are bound after the lifted values. translateText, used in the table
    // above, prints literals in place instead.
    const jet::TranslatedStatement ts = tr.translate(QStringLiteral("select g_name from jxc_goods where g_sn='1001' and g_kc>?"));
    EXPECT_EQ(ts.translation->target, QStringLiteral("SELECT g_name FROM jxc_goods WHERE ((g_sn=$1) AND (g_kc>$2))"));
    ASSERT_EQ(ts.lifted.size(), 1u);
    EXPECT_EQ(ts.lifted[0].toString(), QStringLiteral("1001"));
}

TEST(PostgresPrinter, RefusesWhatItCannotPrint)
{
    SmallSchema schema;
    jet::Translator tr(schema, jet::makePostgresPrinter());
    // Each statement must throw SqlError with a message that contains the given text, so extra
    // context around it is allowed. The cases are an unknown function, left given one argument,
    // and a table with two counter columns.
    const struct {
        const char *jet;
        const char *message;
    } cases[] = {
        {"select dlookup('a','b') from jxc_goods", "不支持的 SQL 函数: dlookup"},
        {"select left(g_sn) from jxc_goods", "函数 left 的参数个数不对"},
        {"create table jxc_t (a counter, b counter)", "不支持的 SQL 结构: a second key column b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.jet);
        try {
            tr.translateText(QString::fromUtf8(c.jet));
            // Reached only when no exception was thrown. The loop then goes on to the next case.
            ADD_FAILURE() << "printed";
        } catch (const SqlError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
}

// The named subclass only labels the test. Setup comes from test::BooksFixture.
class PostgresStatements : public test::BooksFixture
{
};

TEST_F(PostgresStatements, EveryStatementPrints)
{
    const std::vector<test::JetStatement> all = test::loadJetStatements();
    ASSERT_FALSE(all.empty());
    // Opened before the registry translator below is constructed over ADOConnZT.
    openZtConn();
    // Books statements and registry statements print against different connections, picked per
    // statement by s.registry.
    jet::Translator books(F_DataModule->ADOConn, jet::makePostgresPrinter());
    jet::Translator registry(F_DataModule->ADOConnZT, jet::makePostgresPrinter());
    const QString functions = QString::fromUtf8(jet::kPostgresJetFunctions);
    // Text that belongs to the SQLite form must not reach PostgreSQL output: ?N parameters, jet_
    // names, COLLATE NOCASE and square brackets. Both patterns are static, so each is compiled
    // once for the whole run.
    static const QRegularExpression sqliteOnly(QStringLiteral("\\?\\d|\\bjet_|COLLATE NOCASE|\\["));
    // Captures the name of each jxc_ function call, for example jxc_round from jxc_round(g_kc), so
    // it can be checked against the installed functions.
    static const QRegularExpression ours(QStringLiteral("\\b(jxc_[a-z_]+)\\("));
    QSet<QString> called;
    for (const test::JetStatement &s : all) {
        SCOPED_TRACE(s.label.toStdString());
        try {
            // Only the printed text is checked here. Lifted values are left unchecked.
            const QString target = (s.registry ? registry : books).translate(s.sql).translation->target;
            EXPECT_FALSE(target.isEmpty());
            EXPECT_FALSE(target.contains(sqliteOnly)) << target.toStdString();
            // Collects every jxc_ call in the statement into a set, so a name used by many
            // statements is checked once.
            for (const auto &m : ours.globalMatch(target))
                called << m.captured(1);
        } catch (const SqlError &e) {
            // A statement that fails to print is recorded and the loop goes on, so one run lists
            // every failing statement.
            ADD_FAILURE() << e.what();
        }
    }
    // every function the statements call is one the connection installs
    EXPECT_FALSE(called.isEmpty());
    // Each collected name must be declared in kPostgresJetFunctions as "FUNCTION name(" or
    // "AGGREGATE name(". The opening parenthesis stops a name from matching a longer one that
    // begins with it.
    for (const QString &f : called)
        EXPECT_TRUE(functions.contains(QStringLiteral("FUNCTION ") + f + u'(')
                    || functions.contains(QStringLiteral("AGGREGATE ") + f + u'('))
            << f.toStdString();
}

} // namespace
