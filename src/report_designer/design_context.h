#pragma once

#include "ui/report_template.h"
#include "ui/voucher_design.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace jxc {

class Recordset;

// What the designer is opened on: the template file, the layout that stands in when the
// file cannot be read, what the printing window hands the template (variables, the line
// dataset and its fields) and sample values of those for the preview.
struct DesignerContext {
    QString title;       // "商品销售单"
    QString path;        // the template file
    bool optionalFile = false; // a missing file is no fault (designed copies of list prints)
    ReportTemplate builtIn;
    std::vector<ReportVariableInfo> variables;
    QString dataset = kVoucherDataset;
    QStringList fields;
    QHash<QString, QString> sampleValues; // variable -> text
    std::shared_ptr<Recordset> sampleRows;
};

// A voucher kind's template with the variables its windows set, the fields of its lines
// (the line table's columns and the goods columns joined to them) and three sample lines.
DesignerContext voucherDesignContext(VoucherKind kind);
// A list print's designed copy under report/lists/.
DesignerContext listDesignContext(const ReportTemplate &builtIn);

// What a variable holds ("公司名称"); empty when unknown.
QString variableCaption(const QString &name);

} // namespace jxc
