#include "stats/report_registry.h"

#include "common/query_filters.h"
#include "db/number_text.h"

#include <map>

namespace jxc::stats {

namespace {

struct Entry {
    ReportProducer producer;
    PartnerCheck partnerCheck; // empty: the window offers no partner choice
};

std::map<QString, Entry> &registry()
{
    static std::map<QString, Entry> r;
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

void registerReport(const QString &name, ReportProducer producer, PartnerCheck partnerCheck)
{
    registry()[name] = {std::move(producer), std::move(partnerCheck)};
}

const ReportProducer *findReport(const QString &name)
{
    const auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second.producer;
}

QDate filterFrom(const ReportFilter &f)
{
    const QDate today = QDate::currentDate();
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
    const QString range = rangeRefusal(filterFrom(f).toString(QStringLiteral("yyyy-MM-dd")),
                                       filterTo(f).toString(QStringLiteral("yyyy-MM-dd")));
    if (!range.isEmpty())
        return range;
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
