// One workstation of the concurrency test: saves, audits and withdraws its share of the
// planned documents on the books the test names, and says on stderr what failed.
//   concurrency_worker PROGRAM_FOLDER SERVER_PREFIX WORKER

#include "plan.h"
#include "support/books_fixture.h"

#include "accounts/account_entries.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "inbound/purchase_receipt.h"
#include "outbound/sale.h"

#include <QCoreApplication>
#include <cstdio>

using namespace jxc;
using namespace jxc::test;

namespace {

QString create(const DocumentFlow &flow, const PlannedDocument &d)
{
    // Number, lines and head in one unit, as one window's entry would end up.
    QString number;
    retryOnConflict(F_DataModule->ADOConn, [&] {
        Transaction tx(F_DataModule->ADOConn);
        const QString n = flow.newNumber(d.date);
        for (const PlannedLine &l : d.lines)
            flow.putLine(LineTarget::NewLine, n, 0, l.goods, {l.price, l.qty, 1});
        number = flow.save({n, d.partner, d.date, QStringLiteral("0"), d.note(), 1});
        tx.commit();
    });
    return number;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: concurrency_worker PROGRAM_FOLDER SERVER_PREFIX WORKER\n");
        return 2;
    }
    AppSettings s;
    s.programFolder = args[1];
    s.databasePassword = QString::fromLatin1(kTestPassword);
    useTestEngine(s, args[2]);
    const int me = args[3].toInt();

    int failed = 0;
    try {
        TF_DataModule dm(s, true);
        // A file's writers take turns: wait for the others as long as they write.
        dm.ADOConn.setBusyTimeout(10 * 60 * 1000);
        session().adminName = QStringLiteral("w%1").arg(me);
        session().roleSn = QStringLiteral("100001");
        const PurchaseReceipt receipt;
        const Sale sale;
        const AccountEntries collection(EntryKind::Collection);
        const AccountEntries payment(EntryKind::Payment);
        for (int k = me; k < kDocuments; k += kWorkers) {
            const PlannedDocument d = planned(k);
            const DocumentFlow &flow = d.sale ? static_cast<const DocumentFlow &>(sale) : receipt;
            try {
                const QString number = create(flow, d);
                flow.checkDj(number);
                if (d.withdrawn)
                    flow.unCheck(number);
                if (d.auditedAgain)
                    flow.checkDj(number);
                if (d.entry != 0) {
                    const MasterResult r = (d.sale ? collection : payment).add({d.partner, d.date, d.entry, d.note()});
                    if (!r)
                        throw SqlError(r.message);
                }
            } catch (const SqlError &e) {
                ++failed;
                std::fprintf(stderr, "document %d: %s\n", k, e.fullText().toUtf8().constData());
            }
        }
    } catch (const SqlError &e) {
        std::fprintf(stderr, "worker %d: %s\n", me, e.fullText().toUtf8().constData());
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
