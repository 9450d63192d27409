// One workstation of the concurrency tests, on the books the test names; it says on stderr
// what failed.
//   concurrency_worker PROGRAM_FOLDER SERVER_PREFIX WORKER [STEP ARGS...]
// Steps:
//   documents (the default)  its share of the planned documents, entered as the document
//                            window enters them, audited, withdrawn; and money entries
//   masters                  goods, customers, suppliers and entries, as their dialogs add them
//   hold KIND NUMBER         audits the document inside a transaction, says "held" on stdout
//                            and keeps it open until a line arrives on stdin
//   audit KIND NUMBER        audits the document; prints its refusal, if any, on stdout
//   opening GOODS STOCK      the goods dialog's change of the opening stock; prints a refusal
// KIND: cj (purchase receipt), xs (sale), pd (stock-taking).

#include "plan.h"
#include "support/books_fixture.h"

#include "accounts/account_entries.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "inbound/purchase_receipt.h"
#include "inventory/stock_taking.h"
#include "master/goods_catalog.h"
#include "master/partner_book.h"
#include "outbound/sale.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace jxc;
using namespace jxc::test;

namespace {

// The document window's steps: the lines go under the key the window takes when it opens,
// one transaction each as the line dialog writes them, and the save draws the number.
QString enter(const DocumentFlow &flow, const PlannedDocument &d)
{
    const QString key = flow.draftKey();
    for (const PlannedLine &l : d.lines)
        flow.putLine(LineTarget::NewLine, key, 0, l.goods, {l.price, l.qty, 1});
    return flow.save({key, d.partner, d.date, QStringLiteral("0"), d.note(), 1});
}

// The entry dialog's steps: the number it shows when it opens, then the save.
void addEntry(const AccountEntries &entries, const EntryInput &in)
{
    entries.shownNumber();
    const MasterResult r = entries.add(in);
    if (!r)
        throw SqlError(r.message);
}

int documents(int me)
{
    int failed = 0;
    const PurchaseReceipt receipt;
    const Sale sale;
    const AccountEntries collection(EntryKind::Collection);
    const AccountEntries payment(EntryKind::Payment);
    for (int k = me; k < kDocuments; k += kWorkers) {
        const PlannedDocument d = planned(k);
        const DocumentFlow &flow = d.sale ? static_cast<const DocumentFlow &>(sale) : receipt;
        try {
            const QString number = enter(flow, d);
            flow.checkDj(number);
            if (d.withdrawn)
                flow.unCheck(number);
            if (d.auditedAgain)
                flow.checkDj(number);
            if (d.entry != 0)
                addEntry(d.sale ? collection : payment, {d.partner, d.date, d.entry, d.note()});
        } catch (const SqlError &e) {
            ++failed;
            std::fprintf(stderr, "document %d: %s\n", k, e.fullText().toUtf8().constData());
        }
    }
    return failed;
}

int masters(int me)
{
    int failed = 0;
    const auto fail = [&](const QString &what, const QString &why) {
        ++failed;
        std::fprintf(stderr, "%s: %s\n", what.toUtf8().constData(), why.toUtf8().constData());
    };
    session().cs_spbh = QStringLiteral("True"); // automatic goods codes
    const int cls = getSqlValue(QStringLiteral("select gc_cid from jxc_goodsclass where gc_name=?"), {QString::fromUtf8(kMasterClass)}).toInt();
    const PartnerBook customers = PartnerBook::customers();
    const PartnerBook suppliers = PartnerBook::suppliers();
    const AccountEntries receivable(EntryKind::Receivable);
    const AccountEntries payable(EntryKind::Payable);
    for (int i = 0; i < kMastersEach; ++i) {
        const QString tag = QStringLiteral("%1-%2").arg(me).arg(i);
        try {
            // The goods dialog: the code proposed for the class, the barcode typed.
            GoodsInput g;
            g.sn = GoodsCatalog::proposeCode(cls);
            g.autoCode = true;
            g.name = masterGoodsName(me, i);
            g.classCid = cls;
            g.unit = QStringLiteral("个");
            g.purchasePrice = 2;
            g.stock = 1;
            if (i < kSharedBarcodes)
                g.barcode = sharedBarcode(i);
            MasterResult r = GoodsCatalog::add(g);
            if (!r && r.field == u"barcode") {
                // Another desk's goods holds it: the operator clears the barcode and saves.
                g.barcode = QString();
                r = GoodsCatalog::add(g);
            }
            if (!r)
                fail(QStringLiteral("goods ") + tag, r.message);

            PartnerInput p;
            p.name = QStringLiteral("并发客户") + tag;
            p.amount = kOpeningAmount;
            if (const MasterResult c = customers.add(p); !c)
                fail(QStringLiteral("customer ") + tag, c.message);
            p.name = QStringLiteral("并发供货商") + tag;
            if (const MasterResult s = suppliers.add(p); !s)
                fail(QStringLiteral("supplier ") + tag, s.message);

            // Entries for the partners every desk shares.
            addEntry(receivable, {partnerCode(i % 10), QStringLiteral("2026-01-20"), kEntryAmount, tag});
            addEntry(payable, {partnerCode(i % 10), QStringLiteral("2026-01-20"), kEntryAmount, tag});
        } catch (const SqlError &e) {
            fail(tag, e.fullText());
        }
    }
    return failed;
}

std::unique_ptr<DocumentFlow> flowOf(const QString &kind)
{
    if (kind == u"cj")
        return std::make_unique<PurchaseReceipt>();
    if (kind == u"xs")
        return std::make_unique<Sale>();
    return std::make_unique<StockTaking>();
}

int hold(const QString &kind, const QString &number)
{
    Database &db = F_DataModule->ADOConn;
    Transaction tx(db);
    flowOf(kind)->checkDj(number);
    std::printf("held\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    tx.commit();
    return 0;
}

int audit(const QString &kind, const QString &number)
{
    try {
        flowOf(kind)->checkDj(number);
    } catch (const SqlError &e) {
        std::printf("%s\n", e.message().trimmed().toUtf8().constData());
    }
    return 0;
}

int opening(const QString &goods, double stock)
{
    std::optional<GoodsRecord> g = GoodsCatalog::find(goods);
    if (!g) {
        std::fprintf(stderr, "no goods %s\n", goods.toUtf8().constData());
        return 1;
    }
    GoodsInput in = *g;
    in.stock = stock;
    const MasterResult r = GoodsCatalog::modify(in);
    if (!r)
        std::printf("%s\n", r.message.toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: concurrency_worker PROGRAM_FOLDER SERVER_PREFIX WORKER [STEP ARGS...]\n");
        return 2;
    }
    AppSettings s;
    s.programFolder = args[1];
    s.databasePassword = QString::fromLatin1(kTestPassword);
    useTestEngine(s, args[2]);
    const int me = args[3].toInt();
    const QString step = args.value(4, QStringLiteral("documents"));

    try {
        TF_DataModule dm(s, true);
        // A file's writers take turns: wait for the others as long as they write.
        dm.ADOConn.setBusyTimeout(10 * 60 * 1000);
        session().adminName = QStringLiteral("w%1").arg(me);
        session().roleSn = QStringLiteral("100001");
        if (step == u"documents")
            return documents(me) == 0 ? 0 : 1;
        if (step == u"masters")
            return masters(me) == 0 ? 0 : 1;
        if (step == u"hold")
            return hold(args.value(5), args.value(6));
        if (step == u"audit")
            return audit(args.value(5), args.value(6));
        if (step == u"opening")
            return opening(args.value(5), args.value(6).toDouble());
        std::fprintf(stderr, "unknown step %s\n", step.toUtf8().constData());
        return 2;
    } catch (const SqlError &e) {
        std::fprintf(stderr, "worker %d: %s\n", me, e.fullText().toUtf8().constData());
        return 1;
    }
}
