#pragma once

#include "master/master_result.h"

#include <QString>

namespace jxc {

// Short ways to master data with every default its window would fill in, for generators of
// sample books. Each goes through the same checks and writers as the windows.

// A class below the parent (the root by default); value: its class id.
MasterResult addSampleClass(const QString &name, int parentId = 1);

struct SampleGoods {
    int classCid = 0;
    QString name;
    QString unit;
    QString model; // 规格型号
    double purchasePrice = 0;
    double salePrice = 0;
    double openingStock = 0;
    QString code; // "" = the class's next automatic code
};
// The goods on the first shelf, no colour, minimum stock 0; value: its code.
MasterResult addSampleGoods(const SampleGoods &g);

// Partners with an opening payable / receivable; value: the new code.
MasterResult addSampleSupplier(const QString &name, double openingPayable = 0);
MasterResult addSampleCustomer(const QString &name, double openingReceivable = 0);

} // namespace jxc
