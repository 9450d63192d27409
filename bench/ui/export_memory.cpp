// Resident memory of 导出 over a year of the movement detail of the million-row ledger.
// Not a benchmark of speed: run it under /usr/bin/time -v, a step at a time, so each figure
// is the step's own process.
//   jxc_export_memory fill FOLDER                 the books with the million-row ledger
//   jxc_export_memory stream FOLDER FILE          the statement streamed to FILE (.xlsx/.csv)
//   jxc_export_memory held FOLDER FILE            every row read into the grid's result first,
//                                                 then the grid's model written (the old way)
// Each step prints the rows it held and its peak resident size. JXC_EXPORT_PLAN=1 prints the
// engine's plan.
#include "db/app_settings.h"
#include "db/datamodule.h"
#include "db/schema.h"
#include "stats/movement.h"
#include "ui/background_query.h"
#include "ui/grid_exporter.h"
#include "ui/record_table_model.h"

#include "../bench_books.h"
#include "../million_ledger.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

using namespace jxc;

namespace {

GridColumns detailColumns()
{
    GridColumns out;
    for (const stats::MovementColumn &c : stats::movementDetailColumns()) {
        const QString caption = c.qualifiedCaption();
        switch (c.kind) {
        case stats::MovementColumn::Quantity:
            out << GridColumn::quantity(c.field, caption, c.sum);
            break;
        case stats::MovementColumn::Price:
        case stats::MovementColumn::Amount:
            out << GridColumn::amount(c.field, caption, c.sum);
            break;
        case stats::MovementColumn::Date:
            out << GridColumn::date(c.field, caption);
            break;
        default:
            out << GridColumn::text(c.field, caption);
            break;
        }
    }
    return out;
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s fill|stream|held FOLDER [FILE]\n", argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    AppSettings s;
    s.programFolder = QString::fromLocal8Bit(argv[2]);
    s.databasePassword = QStringLiteral("bench");
    QDir().mkpath(s.dataFolder());
    TF_DataModule dm(s, false);
    const QString books = s.dataFolder() + QStringLiteral("/jxc.mdb");
    try {
        if (mode == u"fill") {
            dm.ADOConn.open(books, s.databasePassword, Database::OpenMode::Create);
            schema::initAccountSet();
            millionledger::fill(dm.ADOConn, 1000);
            std::printf("filled %s\n", qPrintable(books));
            return 0;
        }
        if (argc < 4)
            return 2;
        dm.ADOConn.open(books, s.databasePassword);
        const QString file = QString::fromLocal8Bit(argv[3]);
        const stats::MovementStatement st = stats::movementDetailStatement(
            {QStringLiteral("2023-01-01"), QStringLiteral("2023-12-31"), QString(), QString()});
        std::printf("opened: peak resident %ld kB\n", peakKb());
        if (qEnvironmentVariableIsSet("JXC_EXPORT_PLAN")) {
            const QByteArray jet = st.sql.toUtf8();
            plain::printPlans(dm.ADOConn, {jet.constData()});
        }
        BackgroundQuery q;
        QString error;
        qint64 rows = 0;
        bool ok = false;
        if (mode == u"stream") {
            ok = GridExporter::writeQuery(q, st.sql, st.params, detailColumns(), file, &error);
        } else {
            q.start(st.sql, st.params, {}, 256);
            q.readAll();
            RecordTableModel model;
            model.setColumns(detailColumns());
            model.setRecordset(q.rows());
            rows = model.matchedRowCount();
            ok = GridExporter::write(model, file, &error);
        }
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("%s: %lld rows held, file %lld bytes, peak resident %ld kB\n", argv[1], rows,
                    QFileInfo(file).size(), peakKb());
    } catch (const SqlError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.fullText()));
        return 1;
    }
    return 0;
}
