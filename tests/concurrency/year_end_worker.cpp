// The other desk of the year-end race test: on the books the test names, it settles a year,
// enters a purchase receipt or a payable, and prints "ready" just before, then what came of
// it: "ok" or the refusal. Exit code 0 unless something else failed.
//   year_end_worker PROGRAM_FOLDER SERVER_PREFIX settle YEAR
//   year_end_worker PROGRAM_FOLDER SERVER_PREFIX receipt DATE
//   year_end_worker PROGRAM_FOLDER SERVER_PREFIX payable DATE

#include "year_end_desk.h"
#include "support/books_fixture.h"

#include "accounts/account_entries.h"
#include "admin/year_end.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "inbound/purchase_receipt.h"

#include <QCoreApplication>
#include <cstdio>

using namespace jxc;

namespace {

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: year_end_worker PROGRAM_FOLDER SERVER_PREFIX settle YEAR|receipt DATE|payable DATE\n");
        return 2;
    }
    AppSettings s;
    s.programFolder = args[1];
    s.databasePassword = QString::fromLatin1(test::kTestPassword);
    test::useTestEngine(s, args[2]);
    const QString action = args[3], arg = args[4];
    try {
        TF_DataModule dm(s, true);
        // A file's writers take turns: wait for the other desk as long as it writes.
        dm.ADOConn.setBusyTimeout(10 * 60 * 1000);
        session().adminName = QStringLiteral("desk2");
        session().roleSn = QStringLiteral("100001");
        say(QStringLiteral("ready"));
        if (action == u"settle") {
            const admin::AdminOutcome r = admin::settleYear(arg.toInt(), {}, QStringLiteral("2026-02-01"));
            say(r.ok() ? QStringLiteral("ok") : r.error);
        } else if (action == u"receipt") {
            try {
                test::enterReceipt(PurchaseReceipt(), arg, QStringLiteral("10010001"), 10, 4);
                say(QStringLiteral("ok"));
            } catch (const SqlError &e) {
                say(e.message());
            }
        } else if (action == u"payable") {
            const MasterResult r = AccountEntries(EntryKind::Payable).add({QStringLiteral("100002"), arg, 25, QString()});
            say(r ? QStringLiteral("ok") : r.message);
        } else {
            return 2;
        }
    } catch (const SqlError &e) {
        std::fprintf(stderr, "%s\n", e.fullText().toUtf8().constData());
        return 1;
    }
    return 0;
}
