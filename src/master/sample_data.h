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
    QString color; // "" = none
    double purchasePrice = 0;
    double salePrice = 0;
    double openingStock = 0;
    QString code; // "" = the class's next automatic code
};
// The goods on the first shelf, minimum stock 0; value: its code.
MasterResult addSampleGoods(const SampleGoods &g);

// A partner as a firm enters it: who to ask for, how to call, where to deliver.
struct SamplePartner {
    QString name;
    QString contact;
    QString tele;
    QString address;
    QString zone;
    double opening = 0; // opening payable / receivable
    QString type;       // supplier or customer type
};

// Partners with an opening payable / receivable; value: the new code.
MasterResult addSampleSupplier(const SamplePartner &p);
MasterResult addSampleCustomer(const SamplePartner &p);
MasterResult addSampleSupplier(const QString &name, double openingPayable = 0);
MasterResult addSampleCustomer(const QString &name, double openingReceivable = 0);

// Puts a unit or colour into its dictionary unless it is there, so that the goods dialogs
// offer what the goods use.
void addSampleDictionaryEntry(const QString &table, const QString &codeCol, const QString &nameCol,
                              const QString &name);

} // namespace jxc
