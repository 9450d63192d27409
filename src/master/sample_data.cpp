/*
 * Builds master records for sample books by filling the same input structures the windows fill and
 * handing them to the class, goods and partner writers, so each record passes the same checks. A
 * class is created first and then renamed. Goods without a code get the class's next automatic
 * code. Suppliers and customers share one conversion to PartnerInput. A dictionary entry is
 * inserted only when its name is not yet in the table.
 */
#include "master/sample_data.h"

#include "master/goods_catalog.h"
#include "master/goods_class.h"
#include "master/partner_book.h"

#include "common/services.h"
#include "db/datamodule.h"

namespace jxc {

// The value is the id from createClass. A blank name keeps whatever name creation gave. A failed
// rename returns the rename's failure, although the class has already been created by then.
MasterResult addSampleClass(const QString &name, int parentId)
{
    const MasterResult made = createClass(parentId);
    if (!made || name.trimmed().isEmpty())
        return made;
    const MasterResult renamed = renameClass(made.value.toInt(), name);
    return renamed ? made : renamed;
}

MasterResult addSampleGoods(const SampleGoods &g)
{
    GoodsInput in;
    // The class id is passed as text to newGoodsCode. autoCode marks the code as drawn
    // automatically, the same flag the goods dialog sets when a proposal is left unchanged.
    in.sn = g.code.isEmpty() ? newGoodsCode(QString::number(g.classCid)) : g.code;
    in.autoCode = g.code.isEmpty();
    in.name = g.name;
    in.classCid = g.classCid;
    in.unit = g.unit;
    in.model = g.model;
    in.color = g.color;
    in.shelf = GoodsCatalog::firstShelf();
    in.purchasePrice = g.purchasePrice;
    in.salePrice = g.salePrice;
    in.stock = g.openingStock;
    return GoodsCatalog::add(in);
}

namespace {
PartnerInput partnerInput(const SamplePartner &p)
{
    PartnerInput in;
    in.name = p.name;
    in.contact = p.contact;
    in.tele = p.tele;
    in.address = p.address;
    in.zoneName = p.zone;
    in.typeName = p.type;
    in.amount = p.opening;
    return in;
}
} // namespace

MasterResult addSampleSupplier(const SamplePartner &p)
{
    return PartnerBook::suppliers().add(partnerInput(p));
}

MasterResult addSampleCustomer(const SamplePartner &p)
{
    return PartnerBook::customers().add(partnerInput(p));
}

MasterResult addSampleSupplier(const QString &name, double openingPayable)
{
    // Aggregate order is name, contact, tele, address, zone, opening. The four empty braces blank
    // contact through zone, and type keeps its default empty string.
    return addSampleSupplier(SamplePartner{name, {}, {}, {}, {}, openingPayable});
}

MasterResult addSampleCustomer(const QString &name, double openingReceivable)
{
    return addSampleCustomer(SamplePartner{name, {}, {}, {}, {}, openingReceivable});
}

void addSampleDictionaryEntry(const QString &table, const QString &codeCol, const QString &nameCol, const QString &name)
{
    // Table and column names are formatted into the SQL text, and only the name is bound. A
    // non-empty result from the top-1 lookup means the name exists, so nothing is inserted.
    // Example: asking for unit "箱" twice inserts one row.
    if (name.isEmpty()
        || !getSqlValue(QStringLiteral("select top 1 %1 from %2 where %1=?").arg(nameCol, table), {name}).isEmpty())
        return;
    // The new code comes from getNewSn over the same table and code column.
    execSql(QStringLiteral("insert into %1 (%2,%3) values (?,?)").arg(table, codeCol, nameCol),
            {getNewSn(table, codeCol), name});
}

} // namespace jxc
