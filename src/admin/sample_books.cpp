/*
 * Fills the open books with a year of sample business. Classes, goods, units and colours,
 * suppliers and customers come first. Then each day gets receipts, sales, returns, production and
 * department documents, plus two stock-takings in the year, each saved and audited through its
 * document flow; the account entries come last. One random engine seeded from the options makes
 * every draw (partners, goods, quantities, prices, dates) in a fixed order. Stock read back from
 * jxc_goods caps what sales, returns to suppliers and issues take out. Each day runs in its own
 * transaction, and the report counts what was made.
 */
#include "admin/sample_books.h"
#include "admin/sample_accounts.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/number_text.h"
#include "inbound/production.h"
#include "inbound/purchase_receipt.h"
#include "inventory/stock_taking.h"
#include "master/sample_data.h"
#include "outbound/department.h"
#include "outbound/sale.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

namespace jxc {

namespace {

// Sizes of the sample: goods per leaf class, partner counts, documents per day with their most
// lines, and returns per day, where a value of 1 or more means that many sure returns.
struct Scale {
    int goodsPerClass;
    int suppliers;
    int customers;
    int receiptsPerDay;
    int receiptLines;
    int salesPerDay;
    int saleLines;
    double purchaseReturnChance; // per day
    double customerReturnChance;
};

const Scale kSmall{6, 6, 12, 1, 4, 3, 3, 0.15, 0.2};
const Scale kLarge{125, 30, 100, 110, 15, 330, 10, 5, 8}; // about a million ledger rows

// Each top class has two leaves; leaf 0 draws goods and models from indices 0 to 2 and leaf 1 from
// 3 to 5, with units[leaf] as its unit.
struct ClassSeed {
    const char *top;
    const char *leaves[2];
    const char *goods[6];
    const char *units[2];
    const char *models[6]; // 规格型号 of each goods
    const char *colours[2];
};

const ClassSeed kClasses[] = {
    {"五金工具", {"手动工具", "电动工具"}, {"扳手", "螺丝刀", "钳子", "电钻", "角磨机", "卷尺"}, {"把", "台"},
     {"10寸", "6×100mm", "8寸", "13mm 600W", "100mm 800W", "5m"}, {"黑色", "银色"}},
    {"紧固件", {"螺丝", "螺母"}, {"十字螺丝", "自攻螺丝", "六角螺母", "法兰螺母", "垫片", "膨胀螺栓"}, {"盒", "包"},
     {"M4×20", "ST4.2×25", "M8", "M10", "Φ8", "M8×80"}, {"本色", "镀锌"}},
    {"电子元件", {"电阻", "电容"}, {"碳膜电阻", "金属膜电阻", "电解电容", "瓷片电容", "二极管", "三极管"}, {"个", "卷"},
     {"1/4W 10K", "1/4W 1K", "16V 100uF", "50V 104", "1N4007", "S8050"}, {"蓝色", "黑色"}},
    {"办公用品", {"纸张", "文具"}, {"复印纸", "便签纸", "签字笔", "订书机", "文件夹", "计算器"}, {"包", "个"},
     {"A4 70g", "76×76mm", "0.5mm", "12号", "A4", "12位"}, {"白色", "蓝色"}},
};

// Partners as a firm keeps them: a contact, a telephone and an address each.
struct PartnerSeed {
    const char *name;
    const char *contact;
    const char *tele;
    const char *address;
    const char *zone;
};

const PartnerSeed kSuppliers[] = {
    {"宏达五金", "王建国", "0755-26881234", "深圳市宝安区西乡街道宝源路88号", "地市区域"},
    {"恒通紧固件", "李明", "0769-22456789", "东莞市长安镇振安中路126号", "地市区域"},
    {"华强电子", "陈晓东", "0755-83216688", "深圳市福田区华强北路1002号", "地市区域"},
    {"晨光文具", "张丽", "020-87654321", "广州市天河区天河路385号", "省会地区"},
    {"永盛贸易", "刘志强", "0757-83345566", "佛山市禅城区季华五路22号", "地市区域"},
    {"金鼎工贸", "赵红梅", "0760-88231177", "中山市火炬开发区康乐大道9号", "其他区域"},
};
const PartnerSeed kCustomers[] = {
    {"东方商场", "孙伟", "020-83331288", "广州市越秀区北京路188号", "省会地区"},
    {"新华书店", "周敏", "020-83520011", "广州市越秀区北京路276号", "省会地区"},
    {"明珠电器", "吴海涛", "0756-2212345", "珠海市香洲区凤凰北路66号", "地市区域"},
    {"万家超市", "郑秀兰", "0755-25561234", "深圳市罗湖区东门中路1011号", "地市区域"},
    {"远大工程", "冯建华", "0752-2398765", "惠州市惠城区江北文昌一路7号", "地市区域"},
    {"利民五金", "何志勇", "0757-22678899", "佛山市顺德区大良街道南国东路3号", "地市区域"},
    {"星河科技", "许丽娟", "0755-86091234", "深圳市南山区科技园科苑路15号", "地市区域"},
    {"华联百货", "邓国平", "0754-88456123", "汕头市龙湖区长平路93号", "其他区域"},
    {"长江建材", "曹文斌", "0750-3212678", "江门市蓬江区建设路55号", "其他区域"},
    {"阳光学校", "彭老师", "020-34567890", "广州市海珠区新港中路397号", "省会地区"},
    {"海天物业", "曾庆华", "0668-2881234", "茂名市茂南区油城四路12号", "其他区域"},
    {"博雅书院", "罗静", "0763-3356789", "清远市清城区北江路8号", "其他区域"},
};

// Names repeat with a number once the list runs out; so do the other fields, on another floor.
SamplePartner samplePartner(const PartnerSeed *seeds, int count, int i, double opening, const QString &typeWord)
{
    // With the 12 customer seeds, i = 13 takes seed 1 in round 1: its name gets 2 appended and its
    // address 2楼, and the type letter is B because 13 % 3 is 1.
    const PartnerSeed &s = seeds[i % count];
    const int round = i / count;
    SamplePartner p;
    p.name = QString::fromUtf8(s.name) + (round == 0 ? QString() : QString::number(round + 1));
    p.contact = QString::fromUtf8(s.contact);
    p.tele = QString::fromUtf8(s.tele);
    p.address = QString::fromUtf8(s.address) + (round == 0 ? QString() : QStringLiteral("%1楼").arg(round + 1));
    p.zone = QString::fromUtf8(s.zone);
    p.opening = opening;
    p.type = QStringLiteral("%1级%2").arg(QChar(u'A' + i % 3)).arg(typeWord); // the seeded types
    return p;
}

// The units and colours of the sample goods go into their dictionaries, so that a goods can
// be opened and saved in the goods dialog unchanged.
void putInDictionaries()
{
    for (const ClassSeed &c : kClasses) {
        for (const char *unit : c.units)
            addSampleDictionaryEntry(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn"), QStringLiteral("dw_name"),
                                     QString::fromUtf8(unit));
        for (const char *colour : c.colours)
            addSampleDictionaryEntry(QStringLiteral("jxc_color"), QStringLiteral("color_sn"),
                                     QStringLiteral("color_name"), QString::fromUtf8(colour));
    }
}

// The audit of a document is done on its day or a few days later, never before it: the
// audit writes today's date, the sample books put the day it would have been done.
void dateAudit(const QString &headTable, const QString &checkDateCol, const QString &number, const QString &auditDay)
{
    // Only ledger rows already carrying an audit date are redated, so lines the audit left
    // unstamped stay empty.
    execSql(QStringLiteral("update %1 set %2=? where gl_djh=?").arg(headTable, checkDateCol), {auditDay, number});
    execSql(QStringLiteral("update jxc_goodslist set gl_chkrq=? where gl_djh=? and gl_chkrq<>''"), {auditDay, number});
}

class Generator
{
public:
    Generator(const SampleBooksOptions &o, const std::function<void(const QString &)> &progress)
        : m_scale(o.size == SampleBooksOptions::Size::Large ? kLarge : kSmall)
        , m_rng(o.seed)
        , m_progress(progress)
        , m_lastDay(o.lastDay.isEmpty() ? QDate::currentDate() : QDate::fromString(o.lastDay, QStringLiteral("yyyy-MM-dd")))
    {
        // An empty lastDay means today; a text not in yyyy-MM-dd form fails here, before anything
        // is written.
        if (!m_lastDay.isValid())
            throw SqlError(QStringLiteral("日期格式不对: %1").arg(o.lastDay));
    }

    SampleBooksReport run()
    {
        // Lines written directly below store session().adminName, so an empty one is filled in
        // first.
        if (session().adminName.isEmpty())
            session().adminName = QStringLiteral("admin");
        loadSessionParams();
        masterData();
        const QDate first = firstDay();
        for (QDate day = first; day <= m_lastDay; day = day.addDays(1)) {
            Transaction tx(F_DataModule->ADOConn);
            for (int i = 0; i < m_scale.receiptsPerDay; ++i)
                receipt(dateFor(day, first));
            for (int i = 0; i < m_scale.salesPerDay; ++i)
                sale(dateFor(day, first));
            // A value of 5 gives five returns each day, 0.15 gives one on 15% of days, and 2.5
            // would give two sure returns and a third at 50%.
            for (double r = m_scale.purchaseReturnChance; r > 0; r -= 1)
                if (r >= 1 || chance(r))
                    giveBack(m_purchaseReturn, dateFor(day, first), PurchaseReceipt::describe());
            for (double r = m_scale.customerReturnChance; r > 0; r -= 1)
                if (r >= 1 || chance(r))
                    giveBack(m_customerReturn, dateFor(day, first), Sale::describe());
            // The workshop and the departments: a few documents a week.
            for (const DocumentFlow *flow : {static_cast<const DocumentFlow *>(&m_production), static_cast<const DocumentFlow *>(&m_rework),
                                             static_cast<const DocumentFlow *>(&m_requisition), static_cast<const DocumentFlow *>(&m_deptReturn)})
                if (chance(flow->kind().stockSign * flow->kind().rowSign > 0 ? 0.15 : 0.05))
                    internal(*flow, dateFor(day, first));
            // Stock is counted at the half year and on the last day.
            if (day == m_lastDay || day == m_lastDay.addMonths(-6))
                count(day.toString(QStringLiteral("yyyy-MM-dd")));
            tx.commit();
            // Reported on each month's first day with the running totals, not the month's own
            // counts.
            if (m_progress && day.day() == 1)
                m_progress(QStringLiteral("%1: %2 张入库单, %3 张销售单")
                               .arg(day.toString(QStringLiteral("yyyy-MM")))
                               .arg(m_report.receipts)
                               .arg(m_report.sales));
        }
        // Runs after the day loop on the same engine, so its draws continue the same sequence.
        addSampleAccounts(m_lastDay, m_suppliers, m_customers, m_rng);
        // Counts all rows of jxc_goodslist, not just those made in this run.
        m_report.ledgerRows = getSqlValue(QStringLiteral("select count(*) from jxc_goodslist")).toLongLong();
        return m_report;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }

    // Most documents carry their own day; a few are entered later, dated back.
    QString dateFor(const QDate &day, const QDate &first)
    {
        QDate d = day;
        // A back-dated document stays no earlier than the first day of the books.
        if (chance(0.05))
            d = std::max(first, day.addDays(-pick(1, 20)));
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    }

    // Turns a refusal into an SqlError, so the surrounding transaction never reaches commit.
    static QString must(const MasterResult &r)
    {
        if (!r.ok)
            throw SqlError(r.message);
        return r.value;
    }

    void masterData()
    {
        // Master data goes in its own transaction, before any day's documents.
        Transaction tx(F_DataModule->ADOConn);
        for (const ClassSeed &c : kClasses) {
            const int top = must(addSampleClass(QString::fromUtf8(c.top))).toInt();
            ++m_report.classes;
            for (int leaf = 0; leaf < 2; ++leaf) {
                const int cid = must(addSampleClass(QString::fromUtf8(c.leaves[leaf]), top)).toInt();
                ++m_report.classes;
                // With goodsPerClass 6, i = 0 to 2 name goods[leaf*3] to goods[leaf*3+2] and i = 3
                // to 5 repeat them with 2号; the small scale makes 4 × 2 × 6 = 48 goods, the large
                // 4 × 2 × 125 = 1000.
                for (int i = 0; i < m_scale.goodsPerClass; ++i) {
                    SampleGoods g;
                    g.classCid = cid;
                    g.name = QString::fromUtf8(c.goods[leaf * 3 + i % 3]);
                    if (i >= 3)
                        g.name += QStringLiteral("%1号").arg(i / 3 + 1);
                    g.unit = QString::fromUtf8(c.units[leaf]);
                    g.model = QString::fromUtf8(c.models[leaf * 3 + i % 3]);
                    g.color = QString::fromUtf8(c.colours[pick(0, 1)]);
                    // Cost runs from 0.50 to 50.00, and the sale price adds 20 to 60%, so 10.00
                    // with a pick of 25 sells at 14.50.
                    g.purchasePrice = pick(50, 5000) / 100.0;
                    g.salePrice = roundDecimal(g.purchasePrice * (1.2 + pick(0, 40) / 100.0), 2, RoundMode::HalfAwayFromZero);
                    // 30% of goods start with 1 to 50 on hand, the rest with none.
                    g.openingStock = chance(0.3) ? pick(1, 50) : 0;
                    const QString code = must(addSampleGoods(g));
                    m_goods.push_back({code, g.purchasePrice, g.salePrice});
                    ++m_report.goods;
                }
            }
        }
        putInDictionaries();
        for (int i = 0; i < m_scale.suppliers; ++i) {
            m_suppliers << must(addSampleSupplier(
                samplePartner(kSuppliers, int(std::size(kSuppliers)), i, chance(0.3) ? pick(100, 5000) : 0, QStringLiteral("供货商"))));
            ++m_report.suppliers;
        }
        for (int i = 0; i < m_scale.customers; ++i) {
            m_customers << must(addSampleCustomer(
                samplePartner(kCustomers, int(std::size(kCustomers)), i, chance(0.3) ? pick(100, 5000) : 0, QStringLiteral("客户"))));
            ++m_report.customers;
        }
        // The partners' opening amounts stand at the start of the books, before their year of
        // business, not on the day the books were made.
        execSql(QStringLiteral("update jxc_ysyfk set k_rq=? where k_djtxt=?"),
                {firstDay().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("期初金额")});
        tx.commit();
    }

    QDate firstDay() const { return m_lastDay.addDays(-364); }

    // A goods not yet on the document (a document names each goods once).
    int distinctGoods(QSet<int> &used)
    {
        // Probes forward from a random index, wrapping round; it needs a goods not yet in `used`
        // or the loop never ends, so a document's lines must stay below the number of goods.
        int i = pick(0, int(m_goods.size()) - 1);
        while (used.contains(i))
            i = (i + 1) % int(m_goods.size());
        used.insert(i);
        return i;
    }

    // The paid amount and settlement mode an operator would enter. 按实付款结算 (mode 0)
    // books the unpaid rest as a discount, so it goes only with the amount shown paid or
    // the odd cents dropped; a larger rest stays owed (mode 1).
    std::pair<double, int> settle(double due)
    {
        // For a due of 123.456: 123.46 paid in full (45%, mode 0 or 1 at even odds), 123.00 in
        // mode 0 (15%), or 0 to 90% of the due in mode 1 (40%).
        const double shown = roundDecimal(due, 2, RoundMode::HalfAwayFromZero);
        const double r = std::uniform_real_distribution<double>(0, 1)(m_rng);
        if (r < 0.45)
            return {shown, chance(0.5) ? 0 : 1};
        if (r < 0.6)
            return {std::floor(shown), 0}; // less than one yuan off
        return {roundDecimal(due * pick(0, 9) / 10.0, 2, RoundMode::HalfAwayFromZero), 1};
    }

    // The day the document is audited: its own or up to three days later, not past the
    // last day of the books.
    QString auditDay(const QString &date)
    {
        // 70% are audited on the day, the rest 1 to 3 days later, then clamped to the last day.
        const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).addDays(chance(0.7) ? 0 : pick(1, 3));
        return std::min(d, m_lastDay).toString(QStringLiteral("yyyy-MM-dd"));
    }

    void receipt(const QString &date)
    {
        const QString supplier = m_suppliers[pick(0, int(m_suppliers.size()) - 1)];
        // The number is drawn before the lines, which are inserted straight into jxc_jhsp under
        // it; only then is the head saved.
        const QString n = m_purchase.newNumber(date);
        const int lines = pick(1, m_scale.receiptLines);
        double due = 0;
        QSet<int> used;
        for (int i = 0; i < lines; ++i) {
            const Goods &g = m_goods[distinctGoods(used)];
            const double qty = pick(5, 100);
            // The unit price varies from 90 to 110% of cost: cost 10.00 with a pick of 5 gives
            // 9.50.
            const double price = roundDecimal(g.cost * (0.9 + pick(0, 20) / 100.0), 2, RoundMode::HalfAwayFromZero);
            execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,?,?,?,?,?)"),
                    {n, price, qty, qty * price, g.code, session().adminName});
            due += qty * price;
        }
        // The due is the unrounded sum of qty × price; settle rounds it.
        const auto [paid, mode] = settle(due);
        m_purchase.save({n, supplier, date, numberText(paid), QString(), mode});
        // checkDj audits the document; dateAudit then replaces the audit date it wrote with the
        // chosen day.
        m_purchase.checkDj(n);
        dateAudit(QStringLiteral("jxc_jhd"), QStringLiteral("j_chkrq"), n, auditDay(date));
        ++m_report.receipts;
    }

    void sale(const QString &date)
    {
        const QString customer = m_customers[pick(0, int(m_customers.size()) - 1)];
        const QString n = m_sale.newNumber(date);
        const int lines = pick(1, m_scale.saleLines);
        double due = 0;
        int written = 0;
        QSet<int> used;
        for (int i = 0; i < lines; ++i) {
            const Goods &g = m_goods[distinctGoods(used)];
            // Stock is read per line, so the same day's earlier receipts and sales in this
            // transaction are already counted.
            const double stock = getSqlValue(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {g.code}).toDouble();
            // Fractional stock is floored: 7.5 on hand with a pick of 12 sells 7.
            const double qty = std::min<double>(pick(1, 20), std::floor(stock));
            if (qty <= 0)
                continue; // what is not in stock is not offered
            // One line in five sells at rate 0.9; the amount and the discounted amount both carry
            // the rate.
            const double rate = chance(0.2) ? 0.9 : 1.0;
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_ph) "
                                   "values (?,?,?,?,?,?,?,?,'')"),
                    {n, g.price, qty, g.price * rate * qty, g.code, session().adminName, rate, g.price * rate * qty});
            due += g.price * rate * qty;
            ++written;
        }
        // No line was inserted, so nothing is saved or counted.
        if (written == 0)
            return;
        const auto [paid, mode] = settle(due);
        m_sale.save({n, customer, date, numberText(paid), QString(), mode});
        m_sale.checkDj(n);
        dateAudit(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_chkrq"), n, auditDay(date));
        ++m_report.sales;
    }

    // A return of part of one audited line of `from` (a receipt or a sale) dated on or
    // before the day, to the same partner at the same price; goods sent back to a supplier
    // only as far as they are in stock.
    void giveBack(const DocumentFlow &flow, const QString &date, const DocKind &from)
    {
        // A random id from 1 to maxId picks where the search starts. The query takes the first
        // audited line at or after it that is dated on or before `date`, so a draw past the last
        // such line makes no return.
        const qint64 maxId = getSqlValue(QStringLiteral("select max(id) from %1").arg(from.lineTable)).toLongLong();
        if (maxId <= 0)
            return;
        // When `from` has a rate column the return price is price × rate; otherwise it is the
        // price alone.
        const QString rateExpr = from.rateCol.isEmpty() ? QStringLiteral("1") : QStringLiteral("b.") + from.rateCol;
        Recordset line = F_DataModule->ADOConn.query(
            QStringLiteral("select top 1 b.g_sn,b.%1*%2 as dj,b.%3 as sl,c.%4 as partner,d.g_kc from %5 b,%6 c,jxc_goods d "
                           "where b.gl_djh=c.gl_djh and b.g_sn=d.g_sn and c.%7=1 and c.%8<=? and b.id>=? order by b.id")
                .arg(from.priceCol, rateExpr, from.qtyCol, from.partnerCol, from.lineTable, from.headTable, from.statusCol,
                     from.dateCol),
            {date, pick(1, int(maxId))});
        if (line.isEmpty())
            return;
        line.first();
        // At most 1 to 3 units, and never more than the original line's quantity.
        double qty = std::min<double>(pick(1, 3), line.number(QStringLiteral("sl")));
        // Returns that take stock out are capped at whole units on hand.
        if (flow.kind().takesOut())
            qty = std::min(qty, std::floor(line.number(QStringLiteral("g_kc"))));
        if (qty <= 0)
            return;
        const QString n = flow.newNumber(date);
        LineValues v;
        v.price = line.number(QStringLiteral("dj"));
        v.qty = qty;
        flow.putLine(LineTarget::NewLine, n, 0, line.text(QStringLiteral("g_sn")), v);
        const double due = roundDecimal(v.amount(), 2, RoundMode::HalfAwayFromZero);
        // Half the returns are refunded in full, the rest not at all; mode 1 is saved either way.
        const double refund = chance(0.5) ? due : 0;
        flow.save({n, line.text(QStringLiteral("partner")), date, numberText(refund), QString(), 1});
        flow.checkDj(n);
        ++m_report.returns;
    }

    // A production receipt or rework, or a department requisition or return, of one or two
    // goods at their average cost; nothing leaves that is not in stock.
    void internal(const DocumentFlow &flow, const QString &date)
    {
        const QString n = flow.newNumber(date);
        QSet<int> used;
        for (int i = pick(1, 2); i > 0; --i) {
            const Goods &g = m_goods[distinctGoods(used)];
            // Up to 30 for flows that add stock, up to 10 for the others.
            double qty = pick(1, flow.kind().stockSign > 0 ? 30 : 10);
            if (flow.kind().takesOut())
                qty = std::min(qty, std::floor(getSqlValue(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {g.code}).toDouble()));
            if (qty > 0)
                flow.putLine(LineTarget::NewLine, n, 0, g.code, {g.cost, qty, 1});
        }
        // When each drawn goods was out of stock, no line exists and no document is saved.
        if (flow.lineCount(n) == 0)
            return;
        const QString dept = QStringLiteral("10000%1").arg(pick(1, 4)); // the seeded departments
        // Internal documents are saved with no paid amount and mode 0.
        flow.save({n, dept, date, QString(), QString(), 0});
        flow.checkDj(n);
        dateAudit(flow.kind().headTable, flow.kind().checkDateCol, n, auditDay(date));
        ++m_report.stockDocuments;
    }

    // A stock-taking of a few goods on hand: some found short, some over, some as booked.
    void count(const QString &date)
    {
        const QString n = m_stockTaking.newNumber(date);
        QSet<int> used;
        // Six lines: i = 0 and 3 are short by 1 to 3, i = 1 and 4 over by 1 to 3, and i = 2 and 5
        // as booked. A count never goes below 0, so stock 2 short by 3 counts 0.
        for (int i = 0; i < 6; ++i) {
            const Goods &g = m_goods[distinctGoods(used)];
            const double stock = std::floor(getSqlValue(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {g.code}).toDouble());
            const double counted = std::max(0.0, stock + (i % 3 == 0 ? -pick(1, 3) : i % 3 == 1 ? pick(1, 3) : 0));
            m_stockTaking.putLine(LineTarget::NewLine, n, 0, g.code, {0, counted, 1});
        }
        m_stockTaking.save({n, QString(), date, QString(), QStringLiteral("定期盘点"), 0});
        m_stockTaking.checkDj(n);
        // Stock-takings keep the count's own day as their audit day.
        dateAudit(QStringLiteral("jxc_kcpd"), QStringLiteral("pd_chkrq"), n, date);
        ++m_report.stockDocuments;
    }

    // cost is the purchase price and price the sale price the goods were created with.
    struct Goods {
        QString code;
        double cost;
        double price;
    };

    Scale m_scale;
    std::mt19937 m_rng;
    std::function<void(const QString &)> m_progress;
    QDate m_lastDay;
    PurchaseReceipt m_purchase;
    Sale m_sale;
    PurchaseReturn m_purchaseReturn;
    CustomerReturn m_customerReturn;
    ProductionReceipt m_production;
    DefectRework m_rework;
    DeptRequisition m_requisition;
    DeptReturn m_deptReturn;
    StockTaking m_stockTaking;
    std::vector<Goods> m_goods;
    QStringList m_suppliers;
    QStringList m_customers;
    SampleBooksReport m_report;
};

} // namespace

// A fresh Generator per call, so two calls with the same options start from the same seed.
SampleBooksReport makeSampleBooks(const SampleBooksOptions &options, const std::function<void(const QString &)> &progress)
{
    return Generator(options, progress).run();
}

} // namespace jxc
