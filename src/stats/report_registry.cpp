/*
 * Keeps a report registry keyed by name, where each entry holds a table producer and a stream,
 * each built from the other, plus an optional statement maker and partner check. registerReport
 * wraps a table producer in a stream that replays its rows. registerStreamedReport wraps a stream
 * in a producer that gathers rows through a TableSink. registerStatementReport goes through
 * registerStreamedReport and then stores its statement maker in the same entry. The find functions
 * return pointers into the static map, and registerAllReports fills it only on its first call.
 */
#include "stats/report_registry.h"

#include "common/query_filters.h"
#include "db/datamodule.h"
#include "db/number_text.h"

#include <map>

namespace jxc::stats {

namespace {

struct Entry {
    ReportProducer producer;
    ReportStream stream;
    StatementMaker statement; // empty unless the rows are one statement's
    PartnerCheck partnerCheck; // empty: the window offers no partner choice
};

std::map<QString, Entry> &registry()
{
    static std::map<QString, Entry> r;
    return r;
}

// Tabs and line breaks become spaces so that one value cannot split a reportText column or line,
// e.g. "a\tb" prints as "a b".
QString cellText(const QVariant &v)
{
    QString t = reportValueText(v);
    t.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return t;
}

// Gathers a streamed report's rows into a table.
class TableSink : public ReportSink
{
public:
    explicit TableSink(ReportTable &t)
        : m_table(t)
    {
    }
    void begin(const QStringList &header) override { m_table.header = header; }
    // The cells are copied because a sink's row is valid only during the call.
    void row(const std::vector<QVariant> &cells) override { m_table.rows.push_back(cells); }

private:
    ReportTable &m_table;
};

} // namespace

QString reportValueText(const QVariant &v)
{
    // Null is tested before the type switch, so a null number prints empty rather than as zero.
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
        return numberText(v.toDouble());
    case QMetaType::LongLong:
    // Int and LongLong both widen to qint64 and take numberText's integer form.
    case QMetaType::Int:
        return numberText(qint64(v.toLongLong()));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

void registerReport(const QString &name, ReportProducer producer, PartnerCheck partnerCheck)
{
    ReportStream stream = [producer](const ReportFilter &f, ReportSink &sink) {
        const ReportTable t = producer(f);
        sink.begin(t.header);
        for (const auto &row : t.rows)
            sink.row(row);
    };
    // operator[] replaces any earlier entry of the same name, and its statement stays empty.
    registry()[name] = {std::move(producer), std::move(stream), {}, std::move(partnerCheck)};
}

void registerStreamedReport(const QString &name, ReportStream stream, PartnerCheck partnerCheck)
{
    ReportProducer producer = [stream](const ReportFilter &f) {
        ReportTable t;
        TableSink sink(t);
        stream(f, sink);
        return t;
    };
    registry()[name] = {std::move(producer), std::move(stream), {}, std::move(partnerCheck)};
}

void registerStatementReport(const QString &name, StatementMaker statement, PartnerCheck partnerCheck)
{
    registerStreamedReport(
        name,
        [statement](const ReportFilter &f, ReportSink &sink) {
            const ReportStatement st = statement(f);
            streamStatement(st.sql, st.params, st.columns, sink);
        },
        std::move(partnerCheck));
    // This must follow registerStreamedReport, because that call assigns the whole entry with an
    // empty statement.
    registry()[name].statement = std::move(statement);
}

const StatementMaker *findReportStatement(const QString &name)
{
    const auto it = registry().find(name);
    // Null both for an unknown name and for a report registered without a statement.
    return it == registry().end() || !it->second.statement ? nullptr : &it->second.statement;
}

const ReportProducer *findReport(const QString &name)
{
    const auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second.producer;
}

const ReportStream *findReportStream(const QString &name)
{
    const auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second.stream;
}

void streamStatement(const QString &sql, const QVariantList &params, const std::vector<StreamColumn> &columns,
                     ReportSink &sink)
{
    // Only the printed columns are read: a statement may select many more.
    F_DataModule->ADOConn.forEachRowOf(
        sql, params,
        [&](const std::vector<FieldInfo> &fields) {
            // Each column maps to the first result field whose name matches ignoring case, or -1
            // where none does; the header keeps every caption either way.
            std::vector<int> index(columns.size(), -1);
            QStringList header;
            for (size_t c = 0; c < columns.size(); ++c) {
                header << columns[c].caption;
                for (size_t f = 0; f < fields.size(); ++f)
                    if (fields[f].name.compare(columns[c].field, Qt::CaseInsensitive) == 0) {
                        index[c] = int(f);
                        break;
                    }
            }
            sink.begin(header);
            return index;
        },
        [&](const std::vector<QVariant> &cells) { sink.row(cells); });
}

QDate filterFrom(const ReportFilter &f)
{
    const QDate today = QDate::currentDate();
    // Without a start date, e.g. on the 17th of a month, the range starts on the 1st of that
    // month.
    return f.from.isValid() ? f.from : QDate(today.year(), today.month(), 1);
}

QDate filterTo(const ReportFilter &f)
{
    return f.to.isValid() ? f.to : QDate::currentDate();
}

QString reportRefusal(const QString &name, const ReportFilter &f)
{
    const auto it = registry().find(name);
    if (it == registry().end())
        return {};
    // The range is checked before the partner, so a reversed range is reported even when the
    // partner is also refused.
    const QString range = rangeRefusal(filterFrom(f).toString(QStringLiteral("yyyy-MM-dd")),
                                       filterTo(f).toString(QStringLiteral("yyyy-MM-dd")));
    if (!range.isEmpty())
        return range;
    // A partner of only spaces counts as none and never reaches the check.
    if (f.partner.trimmed().isEmpty())
        return {};
    if (!it->second.partnerCheck)
        return QStringLiteral("统计 %1 不按往来单位查询，不能用 --partner").arg(name);
    return it->second.partnerCheck(f.partner);
}

QStringList reportNames()
{
    QStringList names;
    for (const auto &[name, producer] : registry())
        names << name;
    return names;
}

void registerAllReports()
{
    // Later calls return here, so no group registers its reports twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerLedgerRowReports();
    registerMovementReports();
    registerViewReports();
}

QString reportText(const ReportTable &table)
{
    // The header line and every row line, the last included, end with a newline.
    QString text = table.header.join(u'\t') + u'\n';
    for (const auto &row : table.rows) {
        QStringList cells;
        cells.reserve(int(row.size()));
        for (const QVariant &v : row)
            cells << cellText(v);
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

} // namespace jxc::stats
