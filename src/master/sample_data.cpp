#include "master/sample_data.h"

#include "master/goods_catalog.h"
#include "master/goods_class.h"
#include "master/partner_book.h"

namespace jxc {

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
    in.sn = g.code.isEmpty() ? newGoodsCode(QString::number(g.classCid)) : g.code;
    in.name = g.name;
    in.classCid = g.classCid;
    in.unit = g.unit;
    in.model = g.model;
    in.shelf = GoodsCatalog::firstShelf();
    in.purchasePrice = g.purchasePrice;
    in.salePrice = g.salePrice;
    in.stock = g.openingStock;
    return GoodsCatalog::add(in);
}

MasterResult addSampleSupplier(const QString &name, double openingPayable)
{
    PartnerInput in;
    in.name = name;
    in.amount = openingPayable;
    return PartnerBook::suppliers().add(in);
}

MasterResult addSampleCustomer(const QString &name, double openingReceivable)
{
    PartnerInput in;
    in.name = name;
    in.amount = openingReceivable;
    return PartnerBook::customers().add(in);
}

} // namespace jxc
