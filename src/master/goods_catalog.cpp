/*
 * Backs the goods dialogs and the goods window: save validates the input and write stores it in
 * one transaction under the goods' numbering lock, inserting or updating jxc_goods, its ingredient
 * lines (jxc_plxx) and its opening-stock row (flag 'qc') in jxc_goodslist. While a goods is being
 * added, its ingredient lines are owned by "-1" and the operator's name, and write moves them onto
 * the new code. checkDelete runs the in-use tests, and remove runs them again inside its own
 * transaction before deleting. The remaining functions read records or build the SQL for the
 * window's lists, combos and price tags.
 */
#include "master/goods_catalog.h"

#include "common/ledger.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "master/goods_class.h"

namespace jxc {

const QString GoodsCatalog::kNewGoodsSn = QStringLiteral("-1");
// listSql and pickerSql hold this code as a literal ('00000000'), so a change here must be made
// there too.
const QString GoodsCatalog::kReservedSn = QStringLiteral("00000000");
const QString GoodsCatalog::kClassRequired = QStringLiteral("类别名称必须填写！");
const QString GoodsCatalog::kCodeRequired = QStringLiteral("商品编号必须填写！");
const QString GoodsCatalog::kNameRequired = QStringLiteral("商品名称必须填写！");
const QString GoodsCatalog::kUnitRequired = QStringLiteral("商品单位必须填写！");
const QString GoodsCatalog::kCodeExists = QStringLiteral("商品编号已经存在，请重新输入！");
const QString GoodsCatalog::kNoClassYet = QStringLiteral("请添加商品类别！");
const QString GoodsCatalog::kNoUnitYet = QStringLiteral("请添加商品单位！");
const QString GoodsCatalog::kHasBusiness = QStringLiteral("该商品已发生过业务，不能删除！");
const QString GoodsCatalog::kDeleteQuestion = QStringLiteral("您确定要删除该商品信息吗！");
const QString GoodsCatalog::kQtyPositive = QStringLiteral("配料数量必须大于0，重新输入！");
const QString GoodsCatalog::kIngredientQuestion = QStringLiteral("您确定要删除当前选中的配料吗！");
const QString GoodsCatalog::kIngredientNote = QStringLiteral("注：配料选择后，生产或销售产品时配料数量将从库存中减去");
const QString GoodsCatalog::kPictureNeedsCode = QStringLiteral("请选择商品类别！");

namespace {

// Every query, lock and transaction in this file goes through this one connection.
Database &books()
{
    return F_DataModule->ADOConn;
}

// True when the first value is not empty, so a matching row whose selected column is empty counts
// as not found.
bool found(const QString &sql, const QVariantList &params)
{
    return !getSqlValue(sql, params).isEmpty();
}

// Line tables of documents not yet posted (and parked sales): a goods named there is in use.
const char *const kDocumentLineTables[] = {"jxc_jhsp",   "jxc_thsp",   "jxc_lsxssp", "jxc_xsthsp",
                                           "jxc_scrksp", "jxc_bmlysp", "jxc_kcpdsp", "jxc_lsxssptemp"};

// The opening-stock row "期初数" from the goods record. The supplier is joined loosely: a
// goods whose supplier is unknown still gets its row, or the ledger would lose the stock.
void insertOpeningRow(const QString &sn)
{
    // The row has an empty gl_djh, so hasPostings does not count it. Its amount is g_jj*g_kc, and
    // a_name is the operator. Because it selects from jxc_goods, it must run after the goods row
    // is written.
    execSql(QStringLiteral(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,"
                "gl_dj,gl_sl,gl_zje,gl_lr,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,"
                "gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,g_xlh,gl_note,gl_kc,"
                "gl_pjjj,gl_kczje,gl_checker,gl_chkrq) "
                "select 'qc' as glflag,'','',d.g_sn,d.g_name,d.g_jm,d.dw_name,"
                "d.g_jj,d.g_kc,d.g_jj*d.g_kc,0 as lr,'',?,"
                "'','',d.ghs_sn,nz(g.ghs_name,''),d.gg_name,d.color_name,d.g_kc,'',"
                "0,'','期初数',d.g_kc,d.g_jj,d.g_jj*d.g_kc,'','' from "
                "jxc_goods d left join jxc_ghsxx g on d.ghs_sn=g.ghs_sn where d.g_sn=?"),
            {session().adminName, sn});
}

// An empty barcode is stored without a value.
QVariant barcodeValue(const QString &barcode)
{
    return barcode.isEmpty() ? QVariant() : QVariant(barcode);
}

void insertGoods(const QString &sn, const QString &name, const ClassNode &cls, const GoodsInput &in)
{
    // The purchase price also seeds the last purchase price (g_scjj), cost (g_cbj) and average
    // cost (g_pjjj). The literal 0s and 1 and the three nulls fill columns the dialog lacks, so
    // the value list must stay in step with the column list.
    const double jj = in.purchasePrice;
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_sj,g_zdkc,g_tjsp,g_sccs,g_bz,"
                           "g_kc,g_scjj,g_cbj,g_cgpl,g_xspl,g_jy,g_sptm,g_pjjj,ghs_sn,gc_cid,"
                           "gc_sn,dw_name,gg_name,color_name,g_clxs,g_tym,g_tcje,g_dzll,g_tjqx,"
                           "g_dxdz,g_tj,g_hyj,g_yjlx,hj_name,g_tssp,g_jgpl,g_plpl) values "
                           "(?,?,?,?,?,?,0,?,?,?,?,?,0,0,0,?,?,?,?,?,?,?,?,0,?,?,1,0,0,0,0,?,?,?,0,0)"),
            {sn, name, getPyJm(name).left(kShortCodeWidth), jj, in.salePrice, in.minStock, in.origin.trimmed(), in.note.trimmed(), in.stock,
             jj, jj, barcodeValue(in.barcode.value_or(QString()).trimmed()), jj, getDefaultGhsSn(), cls.cid, cls.sn, in.unit.trimmed(), in.model.trimmed(),
             in.color.trimmed(), QVariant(), QVariant(), QVariant(), in.shelf.trimmed(), in.composed ? 1 : 0});
}

// Generic name, commission, preparation type, flags and counters are not on the dialog and
// stay as they are; so does the barcode when the caller does not give one.
void updateGoods(const QString &sn, const QString &name, const ClassNode &cls, const GoodsInput &in, bool stockFree)
{
    // The field list and params are built in the same order. The optional clauses below are
    // appended before the where clause, whose code is pushed last.
    QString sql = QStringLiteral("update jxc_goods set gc_cid=?,gc_sn=?,g_name=?,g_jm=?,gg_name=?,dw_name=?,"
                                 "color_name=?,g_zdkc=?,g_jj=?,g_sj=?,g_sccs=?,g_bz=?,hj_name=?,g_tssp=?");
    QVariantList params{cls.cid, cls.sn, name, getPyJm(name).left(kShortCodeWidth), in.model.trimmed(), in.unit.trimmed(),
                        in.color.trimmed(), in.minStock, in.purchasePrice, in.salePrice, in.origin.trimmed(),
                        in.note.trimmed(), in.shelf.trimmed(), in.composed ? 1 : 0};
    if (in.barcode) {
        sql += QStringLiteral(",g_sptm=?");
        params << barcodeValue(in.barcode->trimmed());
    }
    // Once a document is posted, stock, average cost and last purchase price are the ledger's.
    if (stockFree) {
        sql += QStringLiteral(",g_scjj=?,g_pjjj=?,g_kc=?");
        params << in.purchasePrice << in.purchasePrice << in.stock;
    }
    execSql(sql + QStringLiteral(" where g_sn=?"), params << sn);
}

// Used only while the stock is still editable. For stock 10 at price 2.5, both gl_zje and gl_kczje
// become 25. When no 'qc' row exists, one is inserted from the just-updated goods record.
void rewriteOpeningRow(const QString &sn, double stock, double price)
{
    const int rows = execSql(QStringLiteral("update jxc_goodslist set gl_sl=?,gl_dj=?,gl_zje=?,gl_sysl=?,gl_kc=?,"
                                            "gl_pjjj=?,gl_kczje=? where gl_flag='qc' and g_sn=?"),
                             {stock, price, stock * price, stock, stock, price, stock * price, sn});
    if (rows == 0)
        insertOpeningRow(sn);
}

} // namespace

QString GoodsCatalog::picturePath(const QString &programFolder, const QString &sn)
{
    // For the folder "D:/jxc" and the code "0101", this gives "D:/jxc/picture/0101.jpg".
    return programFolder + QStringLiteral("/picture/") + sn + QStringLiteral(".jpg");
}

QString GoodsCatalog::proposeCode(int classCid)
{
    // Returns "" when the session flag is off, the class is unknown or the class is the root.
    // Otherwise the class cid, as text, seeds newGoodsCode.
    if (!SessionContext::isOn(session().cs_spbh))
        return {};
    const std::optional<ClassNode> cls = findClass(classCid);
    if (!cls || cls->isRoot())
        return {};
    return newGoodsCode(QString::number(classCid));
}

MasterResult GoodsCatalog::save(GoodsMode mode, const GoodsInput &in)
{
    // The tests run in the dialog's order: class, then code (add only), then name, then unit. The
    // first one that fails is returned, tagged with its field. A modify may pass an empty code;
    // write then refuses it as not found.
    const bool adding = mode == GoodsMode::Add;
    const std::optional<ClassNode> cls = in.classCid > 0 ? findClass(in.classCid) : std::nullopt;
    if (!cls || cls->isRoot() || cls->sn.isEmpty())
        return MasterResult::refused(kClassRequired, QStringLiteral("class"));
    const QString sn = in.sn.trimmed();
    if (adding && sn.isEmpty())
        return MasterResult::refused(kCodeRequired, QStringLiteral("code"));
    const QString name = in.name.trimmed();
    if (name.isEmpty())
        return MasterResult::refused(kNameRequired, QStringLiteral("name"));
    if (in.unit.trimmed().isEmpty())
        return MasterResult::refused(kUnitRequired, QStringLiteral("unit"));

    MasterResult result;
    // A code or barcode another writer stored meanwhile without waiting (the unique index
    // refuses the second) runs the tests again: they then say why, or draw the next code.
    try {
        retryDrawn([&] { result = write(mode, in, *cls, sn, name); });
    } catch (const SqlError &e) {
        if (e.cause() != SqlError::Cause::Duplicate)
            throw;
        return MasterResult::refused(e.message(), QStringLiteral("code")); // lost every time: say so
    }
    return result;
}

MasterResult GoodsCatalog::write(GoodsMode mode, const GoodsInput &in, const ClassNode &cls, QString sn, const QString &name)
{
    const bool adding = mode == GoodsMode::Add;
    // Every refusal below returns before tx.commit, and no write has happened before any of them.
    Transaction tx(books());
    lockNumbering(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"));
    const auto taken = [](const QString &code) { return found(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), {code}); };
    // When the proposed code was taken meanwhile, the class's next code replaces it. If
    // newGoodsCode gives "", the proposed code is kept and the test below refuses it.
    if (adding && in.autoCode && taken(sn)) {
        const QString next = newGoodsCode(QString::number(cls.cid));
        if (!next.isEmpty())
            sn = next;
    }
    // "-1" owns the ingredient lines of adds in progress, so it is no goods code.
    if (adding && (sn == kNewGoodsSn || taken(sn)))
        return MasterResult::refused(kCodeExists, QStringLiteral("code"));
    // An audit of the goods waits until this ends, and this one sees the audits before it.
    if (!adding)
        books().lockKeys({ledger::goodsKey(sn)});
    // An unset barcode skips these tests entirely. On modify it also keeps the stored value,
    // because updateGoods then leaves g_sptm out.
    if (in.barcode) {
        const QString barcode = in.barcode->trimmed();
        // A stored barcode that is kept is not judged again (books from before the rule may
        // hold doubles; editing another field of such goods must still work).
        const bool changed = adding
            || barcode.compare(getSqlValue(QStringLiteral("select g_sptm from jxc_goods where g_sn=?"), {sn}), Qt::CaseInsensitive) != 0;
        if (changed) {
            if (const QString problem = barcodeProblem(barcode); !problem.isEmpty())
                return MasterResult::refused(problem + QStringLiteral("！"), QStringLiteral("barcode"));
            // On add, the excepted code is empty, so any holder refuses. On modify, the goods' own
            // row is excluded.
            if (const std::optional<BarcodeHolder> holder = barcodeHolder(barcode, adding ? QString() : sn))
                return MasterResult::refused(barcodeTaken(*holder) + QStringLiteral("，请重新输入！"), QStringLiteral("barcode"));
        }
    }
    // A composed add adopts this operator's "-1" lines; otherwise those lines are discarded. The
    // opening row comes after the insert because it reads the goods record.
    if (adding) {
        insertGoods(sn, name, cls, in);
        if (in.composed)
            execSql(QStringLiteral("update jxc_plxx set g_sn=? where g_sn=? and a_name=?"),
                    {sn, kNewGoodsSn, session().adminName});
        else
            execSql(QStringLiteral("delete from jxc_plxx where g_sn=? and a_name=?"), {kNewGoodsSn, session().adminName});
        insertOpeningRow(sn);
    } else {
        // A goods deleted by another workstation since the dialog opened is refused here, before
        // anything is written.
        if (!found(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), {sn}))
            return MasterResult::refused(QStringLiteral("该商品不存在！"));
        // Decided before the update. When postings exist, stock, costs and the opening row stay as
        // the ledger left them.
        const bool stockFree = stockEditable(sn);
        updateGoods(sn, name, cls, in, stockFree);
        // A goods that is no longer composed loses all of its lines, whichever operator entered
        // them.
        if (!in.composed)
            execSql(QStringLiteral("delete from jxc_plxx where g_sn=?"), {sn});
        if (stockFree)
            rewriteOpeningRow(sn, in.stock, in.purchasePrice);
    }
    tx.commit();
    return MasterResult::done(sn);
}

QString GoodsCatalog::barcodeProblem(const QString &barcode)
{
    // Length is checked first, then each character must have a code from 33 to 126. So "6901 23"
    // is refused for its space (32), and any non-ASCII character is refused too. An empty barcode
    // passes.
    if (barcode.size() > kBarcodeWidth)
        return QStringLiteral("商品条码不能超过%1个字符").arg(kBarcodeWidth);
    for (const QChar c : barcode) {
        if (c.unicode() < 33 || c.unicode() > 126)
            return QStringLiteral("商品条码只能由字母、数字和符号组成");
    }
    return {};
}

std::optional<BarcodeHolder> GoodsCatalog::barcodeHolder(const QString &barcode, const QString &exceptSn)
{
    const QString code = barcode.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    // When doubles exist, the oldest holder by id is reported.
    const Recordset rs = books().query(
        QStringLiteral("select top 1 g_sn,g_name from jxc_goods where g_sptm=? and g_sn<>? order by id"), {code, exceptSn});
    if (rs.recordCount() == 0)
        return std::nullopt;
    return BarcodeHolder{rs.cellText(0, 0), rs.cellText(0, 1)};
}

QString GoodsCatalog::barcodeTaken(const BarcodeHolder &holder)
{
    return QStringLiteral("商品条码已被商品“%1”（%2）使用").arg(holder.name, holder.sn);
}

bool GoodsCatalog::hasPostings(const QString &sn)
{
    // Only rows with a document number count, so the 'qc' opening row written on add never makes a
    // goods look posted.
    return found(QStringLiteral("select top 1 g_sn from jxc_goodslist where gl_djh<>'' and g_sn=?"), {sn});
}

MasterResult GoodsCatalog::checkDelete(const QString &sn)
{
    // The tests run in this order: existence, reserved code, postings, unposted document lines,
    // open billing (jxc_tempspxf), and use as another goods' ingredient. Passing them all yields a
    // question, not done.
    if (!found(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), {sn}))
        return MasterResult::refused(QStringLiteral("该商品不存在！"));
    if (sn == kReservedSn)
        return MasterResult::refused(QStringLiteral("该商品为系统内置商品，不能删除！"));
    if (hasPostings(sn))
        return MasterResult::refused(kHasBusiness);
    Database &db = books();
    for (const char *table : kDocumentLineTables) {
        const QString t = QLatin1String(table);
        // A line table missing from the account set is skipped rather than queried.
        if (db.hasTable(t) && found(QStringLiteral("select top 1 g_sn from %1 where g_sn=?").arg(t), {sn}))
            return MasterResult::refused(QStringLiteral("该商品在未审核的单据中使用，不能删除！"));
    }
    if (found(QStringLiteral("select top 1 g_sn from jxc_tempspxf where g_sn=?"), {sn}))
        return MasterResult::refused(QStringLiteral("该商品正在开单中使用，不能删除！"));
    if (found(QStringLiteral("select top 1 g_sn from jxc_plxx where pl_gsn=?"), {sn}))
        return MasterResult::refused(QStringLiteral("该商品是其他商品的配料，不能删除！"));
    return MasterResult::ask(kDeleteQuestion);
}

MasterResult GoodsCatalog::remove(const QString &sn)
{
    Transaction tx(books());
    // The tests run again inside the transaction, since the answer to the question may come long
    // after checkDelete. A refusal is returned unchanged.
    const MasterResult check = checkDelete(sn);
    if (!check)
        return check;
    // Ingredient lines go first, then the ledger rows, then the goods itself.
    execSql(QStringLiteral("delete from jxc_plxx where g_sn=?"), {sn});
    execSql(QStringLiteral("delete from jxc_goodslist where g_sn=?"), {sn}); // only its opening row is left
    execSql(QStringLiteral("delete from jxc_goods where g_sn=?"), {sn});
    tx.commit();
    return MasterResult::done(sn);
}

void GoodsCatalog::setDisabled(qint64 id, bool disabled)
{
    // g_jy is the flag that listSql (without disabled goods) and pickerSql filter on.
    execSql(QStringLiteral("update jxc_goods set g_jy=? where id=?"), {disabled ? 1 : 0, id});
}

MasterResult GoodsCatalog::setShortCode(qint64 id, const QString &typed)
{
    // The typed text passes through storedText and is then upper-cased. The stored value is
    // returned so the window can show it.
    const QString jm = storedText(typed).toUpper();
    execSql(QStringLiteral("update jxc_goods set g_jm=? where id=?"), {jm, id});
    return MasterResult::done(jm);
}

std::optional<GoodsRecord> GoodsCatalog::find(const QString &sn)
{
    // When several rows share the code, the first by id is read. className stays empty when the
    // class cannot be found.
    const Recordset rs = books().query(QStringLiteral("select * from jxc_goods where g_sn=? order by id"), {sn});
    if (rs.recordCount() == 0)
        return std::nullopt;
    GoodsRecord g;
    g.id = rs.integer(QStringLiteral("id"));
    g.sn = rs.text(QStringLiteral("g_sn"));
    g.name = rs.text(QStringLiteral("g_name"));
    g.jm = rs.text(QStringLiteral("g_jm"));
    g.classCid = int(rs.integer(QStringLiteral("gc_cid")));
    g.classSn = rs.text(QStringLiteral("gc_sn"));
    g.unit = rs.text(QStringLiteral("dw_name"));
    g.model = rs.text(QStringLiteral("gg_name"));
    g.color = rs.text(QStringLiteral("color_name"));
    g.shelf = rs.text(QStringLiteral("hj_name"));
    g.purchasePrice = rs.number(QStringLiteral("g_jj"));
    g.salePrice = rs.number(QStringLiteral("g_sj"));
    g.stock = rs.number(QStringLiteral("g_kc"));
    g.minStock = int(rs.integer(QStringLiteral("g_zdkc")));
    g.origin = rs.text(QStringLiteral("g_sccs"));
    g.note = rs.text(QStringLiteral("g_bz"));
    g.composed = rs.integer(QStringLiteral("g_tssp")) != 0;
    g.disabled = rs.integer(QStringLiteral("g_jy")) != 0;
    g.supplierSn = rs.text(QStringLiteral("ghs_sn"));
    g.averageCost = rs.number(QStringLiteral("g_pjjj"));
    g.lastPurchasePrice = rs.number(QStringLiteral("g_scjj"));
    g.costPrice = rs.number(QStringLiteral("g_cbj"));
    g.barcode = rs.text(QStringLiteral("g_sptm"));
    if (const std::optional<ClassNode> cls = findClass(g.classCid))
        g.className = cls->name;
    return g;
}

bool GoodsCatalog::classesExist()
{
    // Only classes whose gc_pid is not 0 count.
    return found(QStringLiteral("select top 1 gc_cid from jxc_goodsclass where gc_pid<>0"), {});
}

ComboItems GoodsCatalog::unitChoices()
{
    // The arguments are: table, column, the "add" entry with its value "0", and the list order.
    return fillComboBox(QStringLiteral("jxc_dw"), QStringLiteral("dw_name"), QStringLiteral("增加新单位..."),
                        QStringLiteral("0"), QStringLiteral("id desc"));
}

ComboItems GoodsCatalog::colorChoices()
{
    return fillComboBox(QStringLiteral("jxc_color"), QStringLiteral("color_name"), QStringLiteral("增加新颜色..."),
                        QStringLiteral("0"), QStringLiteral("id desc"));
}

ComboItems GoodsCatalog::shelfChoices()
{
    return fillComboBox(QStringLiteral("jxc_hjxx"), QStringLiteral("hj_name"), QStringLiteral("增加新货架..."),
                        QStringLiteral("0"), QStringLiteral("id"));
}

QString GoodsCatalog::firstShelf()
{
    return getSqlValue(QStringLiteral("select top 1 hj_name from jxc_hjxx order by id"));
}

QString GoodsCatalog::listSql(bool withDisabled)
{
    // The inner join on gc_sn leaves out goods whose class row is missing.
    return QStringLiteral("select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn")
        + (withDisabled ? QString() : QStringLiteral(" and a.g_jy=0"))
        + QStringLiteral(" and a.g_sn<>'00000000' order by a.id");
}

QString GoodsCatalog::pickerSql()
{
    return QStringLiteral("select * from jxc_goods where g_sn<>'00000000' and g_jy=0 order by g_sn");
}

BoundSql GoodsCatalog::priceTagSql(qint64 id)
{
    // The company's short name is bound as the column company for the tag layout.
    return {QStringLiteral("select a.*,b.gc_name,? as company from jxc_goods a,jxc_goodsclass b "
                           "where a.gc_sn=b.gc_sn and a.id=?"),
            {session().companyShortName, id}};
}

BoundSql GoodsCatalog::priceTagsSql()
{
    return {QStringLiteral("select a.*,b.gc_name,? as company from jxc_goods a,jxc_goodsclass b "
                           "where a.gc_sn=b.gc_sn order by a.id"),
            {session().companyShortName}};
}

BoundSql GoodsCatalog::ingredientLinesSql(const QString &composedSn)
{
    // The inner join drops lines whose ingredient goods no longer exists.
    const QString head = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name from jxc_plxx a,jxc_goods b where "
                                        "a.pl_gsn=b.g_sn and a.g_sn=? ");
    // Lines of adds in progress are kept apart per operator, so two workstations adding goods do
    // not see each other's lines.
    if (composedSn == kNewGoodsSn)
        return {head + QStringLiteral("and a.a_name=? order by a.id"), {composedSn, session().adminName}};
    return {head + QStringLiteral("order by a.id"), {composedSn}};
}

QVector<IngredientLine> GoodsCatalog::ingredientLines(const QString &composedSn)
{
    const BoundSql q = ingredientLinesSql(composedSn);
    Recordset rs = books().query(q.sql, q.params);
    QVector<IngredientLine> out;
    for (rs.first(); !rs.eof(); rs.next()) {
        IngredientLine l;
        l.id = rs.integer(QStringLiteral("id"));
        l.goodsSn = rs.text(QStringLiteral("g_sn"));
        l.ingredientSn = rs.text(QStringLiteral("pl_gsn"));
        l.name = rs.text(QStringLiteral("g_name"));
        l.unit = rs.text(QStringLiteral("dw_name"));
        l.model = rs.text(QStringLiteral("gg_name"));
        l.qty = rs.number(QStringLiteral("pl_sl"));
        out.append(l);
    }
    return out;
}

MasterResult GoodsCatalog::addIngredient(const QString &composedSn, const QString &ingredientSn, double qty)
{
    // Written as !(qty > 0), so a NaN quantity is refused along with zero and negatives.
    if (!(qty > 0))
        return MasterResult::refused(kQtyPositive, QStringLiteral("qty"));
    // An empty or blank composed code means the goods is still being added, so the line is owned
    // by "-1". Returns the owner that was used.
    const QString owner = composedSn.trimmed().isEmpty() ? kNewGoodsSn : composedSn.trimmed();
    if (!found(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), {ingredientSn}))
        return MasterResult::refused(QStringLiteral("请选择配料商品！"));
    // Compared after trimming the owner, so " 0101" cannot list "0101" as its own ingredient.
    if (owner == ingredientSn)
        return MasterResult::refused(QStringLiteral("商品不能作为自身的配料！"));
    execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,a_name) values (?,?,?,?)"),
            {owner, ingredientSn, qty, session().adminName});
    return MasterResult::done(owner);
}

MasterResult GoodsCatalog::modifyIngredient(qint64 lineId, double qty)
{
    if (!(qty > 0))
        return MasterResult::refused(kQtyPositive, QStringLiteral("qty"));
    // The line id is not checked; an unknown id updates nothing.
    execSql(QStringLiteral("update jxc_plxx set pl_sl=? where id=?"), {qty, lineId});
    return MasterResult::done();
}

void GoodsCatalog::removeIngredient(qint64 lineId)
{
    execSql(QStringLiteral("delete from jxc_plxx where id=?"), {lineId});
}

} // namespace jxc
