#include "stats/report_registry.h"

#include "db/number_text.h"

#include <map>

namespace jxc::stats {

namespace {

std::map<QString, ReportProducer> &registry()
{
    static std::map<QString, ReportProducer> r;
    return r;
}

QString cellText(const QVariant &v)
{
    if (v.isNull())
        return {};
    QString t;
    switch (v.typeId()) {
    case QMetaType::Double:
        t = numberText(v.toDouble());
        break;
    case QMetaType::QDate:
        t = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        break;
    default:
        t = v.toString();
    }
    t.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return t;
}

} // namespace

void registerReport(const QString &name, ReportProducer producer)
{
    registry()[name] = std::move(producer);
}

const ReportProducer *findReport(const QString &name)
{
    const auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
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
    static bool done = false;
    if (done)
        return;
    done = true;
    registerLedgerRowReports();
    registerMovementReports();
}

QString reportText(const ReportTable &table)
{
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
