#include "admin/sample_books.h"
#include "admin/sample_accounts.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/number_text.h"
#include "inbound/purchase_receipt.h"
#include "master/sample_data.h"
#include "outbound/sale.h"

#include <QDate>
#include <QSet>
#include <random>

namespace jxc {

namespace {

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

struct ClassSeed {
    const char *top;
    const char *leaves[2];
    const char *goods[6];
    const char *units[2];
};

const ClassSeed kClasses[] = {
    {"五金工具", {"手动工具", "电动工具"}, {"扳手", "螺丝刀", "钳子", "电钻", "角磨机", "卷尺"}, {"把", "台"}},
    {"紧固件", {"螺丝", "螺母"}, {"十字螺丝", "自攻螺丝", "六角螺母", "法兰螺母", "垫片", "膨胀螺栓"}, {"盒", "包"}},
    {"电子元件", {"电阻", "电容"}, {"碳膜电阻", "金属膜电阻", "电解电容", "瓷片电容", "二极管", "三极管"}, {"个", "卷"}},
    {"办公用品", {"纸张", "文具"}, {"复印纸", "便签纸", "签字笔", "订书机", "文件夹", "计算器"}, {"包", "个"}},
};

const char *const kSuppliers[] = {"宏达五金", "恒通紧固件", "华强电子", "晨光文具", "永盛贸易", "金鼎工贸"};
const char *const kCustomers[] = {"东方商场", "新华书店", "明珠电器", "万家超市", "远大工程", "利民五金",
                                  "星河科技", "华联百货", "长江建材", "阳光学校", "海天物业", "博雅书院"};

// Names repeat with a number once the list runs out.
QString cycleName(const char *const *names, int count, int i)
{
    const QString base = QString::fromUtf8(names[i % count]);
    return i < count ? base : base + QString::number(i / count + 1);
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
        if (!m_lastDay.isValid())
            throw SqlError(QStringLiteral("日期格式不对: %1").arg(o.lastDay));
    }

    SampleBooksReport run()
    {
        if (session().adminName.isEmpty())
            session().adminName = QStringLiteral("admin");
        loadSessionParams();
        masterData();
        const QDate first = m_lastDay.addDays(-364);
        for (QDate day = first; day <= m_lastDay; day = day.addDays(1)) {
            Transaction tx(F_DataModule->ADOConn);
            for (int i = 0; i < m_scale.receiptsPerDay; ++i)
                receipt(dateFor(day, first));
            for (int i = 0; i < m_scale.salesPerDay; ++i)
                sale(dateFor(day, first));
            for (double r = m_scale.purchaseReturnChance; r > 0; r -= 1)
                if (r >= 1 || chance(r))
                    giveBack(m_purchaseReturn, dateFor(day, first), PurchaseReceipt::describe());
            for (double r = m_scale.customerReturnChance; r > 0; r -= 1)
                if (r >= 1 || chance(r))
                    giveBack(m_customerReturn, dateFor(day, first), Sale::describe());
            tx.commit();
            if (m_progress && day.day() == 1)
                m_progress(QStringLiteral("%1: %2 张入库单, %3 张销售单")
                               .arg(day.toString(QStringLiteral("yyyy-MM")))
                               .arg(m_report.receipts)
                               .arg(m_report.sales));
        }
        addSampleAccounts(m_lastDay, m_suppliers, m_customers, m_rng);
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
        if (chance(0.05))
            d = std::max(first, day.addDays(-pick(1, 20)));
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    }

    static QString must(const MasterResult &r)
    {
        if (!r.ok)
            throw SqlError(r.message);
        return r.value;
    }

    void masterData()
    {
        Transaction tx(F_DataModule->ADOConn);
        for (const ClassSeed &c : kClasses) {
            const int top = must(addSampleClass(QString::fromUtf8(c.top))).toInt();
            ++m_report.classes;
            for (int leaf = 0; leaf < 2; ++leaf) {
                const int cid = must(addSampleClass(QString::fromUtf8(c.leaves[leaf]), top)).toInt();
                ++m_report.classes;
                for (int i = 0; i < m_scale.goodsPerClass; ++i) {
                    SampleGoods g;
                    g.classCid = cid;
                    g.name = QString::fromUtf8(c.goods[leaf * 3 + i % 3]);
                    if (i >= 3)
                        g.name += QStringLiteral("%1号").arg(i / 3 + 1);
                    g.unit = QString::fromUtf8(c.units[leaf]);
                    g.model = QStringLiteral("规格%1").arg(pick(1, 9) * 10);
                    g.purchasePrice = pick(50, 5000) / 100.0;
                    g.salePrice = roundDecimal(g.purchasePrice * (1.2 + pick(0, 40) / 100.0), 2, RoundMode::HalfAwayFromZero);
                    g.openingStock = chance(0.3) ? pick(1, 50) : 0;
                    const QString code = must(addSampleGoods(g));
                    m_goods.push_back({code, g.purchasePrice, g.salePrice});
                    ++m_report.goods;
                }
            }
        }
        for (int i = 0; i < m_scale.suppliers; ++i) {
            m_suppliers << must(addSampleSupplier(cycleName(kSuppliers, 6, i), chance(0.3) ? pick(100, 5000) : 0));
            ++m_report.suppliers;
        }
        for (int i = 0; i < m_scale.customers; ++i) {
            m_customers << must(addSampleCustomer(cycleName(kCustomers, 12, i), chance(0.3) ? pick(100, 5000) : 0));
            ++m_report.customers;
        }
        tx.commit();
    }

    // A goods not yet on the document (a document names each goods once).
    int distinctGoods(QSet<int> &used)
    {
        int i = pick(0, int(m_goods.size()) - 1);
        while (used.contains(i))
            i = (i + 1) % int(m_goods.size());
        used.insert(i);
        return i;
    }

    // The paid amount and settlement mode an operator would enter.
    std::pair<double, int> settle(double due)
    {
        const int mode = chance(0.6) ? 1 : 0;
        double paid = due;
        if (chance(0.4))
            paid = roundDecimal(due * pick(0, 9) / 10.0, 2, RoundMode::HalfAwayFromZero);
        return {paid, mode};
    }

    void receipt(const QString &date)
    {
        const QString supplier = m_suppliers[pick(0, int(m_suppliers.size()) - 1)];
        const QString n = m_purchase.newNumber(date);
        const int lines = pick(1, m_scale.receiptLines);
        double due = 0;
        QSet<int> used;
        for (int i = 0; i < lines; ++i) {
            const Goods &g = m_goods[distinctGoods(used)];
            const double qty = pick(5, 100);
            const double price = roundDecimal(g.cost * (0.9 + pick(0, 20) / 100.0), 2, RoundMode::HalfAwayFromZero);
            execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,?,?,?,?,?)"),
                    {n, price, qty, qty * price, g.code, session().adminName});
            due += qty * price;
        }
        const auto [paid, mode] = settle(due);
        m_purchase.save({n, supplier, date, numberText(paid), QString(), mode});
        m_purchase.checkDj(n);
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
            const double stock = getSqlValue(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {g.code}).toDouble();
            const double qty = std::min<double>(pick(1, 20), std::floor(stock));
            if (qty <= 0)
                continue; // what is not in stock is not offered
            const double rate = chance(0.2) ? 0.9 : 1.0;
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_ph) "
                                   "values (?,?,?,?,?,?,?,?,'')"),
                    {n, g.price, qty, g.price * rate * qty, g.code, session().adminName, rate, g.price * rate * qty});
            due += g.price * rate * qty;
            ++written;
        }
        if (written == 0)
            return;
        const auto [paid, mode] = settle(due);
        m_sale.save({n, customer, date, numberText(paid), QString(), mode});
        m_sale.checkDj(n);
        ++m_report.sales;
    }

    // A return of part of one audited line of `from` (a receipt or a sale) dated on or
    // before the day, to the same partner at the same price; goods sent back to a supplier
    // only as far as they are in stock.
    void giveBack(const DocumentFlow &flow, const QString &date, const DocKind &from)
    {
        const qint64 maxId = getSqlValue(QStringLiteral("select max(id) from %1").arg(from.lineTable)).toLongLong();
        if (maxId <= 0)
            return;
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
        double qty = std::min<double>(pick(1, 3), line.number(QStringLiteral("sl")));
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
        const double refund = chance(0.5) ? due : 0;
        flow.save({n, line.text(QStringLiteral("partner")), date, numberText(refund), QString(), 1});
        flow.checkDj(n);
        ++m_report.returns;
    }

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
    std::vector<Goods> m_goods;
    QStringList m_suppliers;
    QStringList m_customers;
    SampleBooksReport m_report;
};

} // namespace

SampleBooksReport makeSampleBooks(const SampleBooksOptions &options, const std::function<void(const QString &)> &progress)
{
    return Generator(options, progress).run();
}

} // namespace jxc
