#pragma once

#include "docflow/ui/doc_dialogs.h"

class QLabel;
class QLineEdit;

namespace jxc {

struct SaleLineValues {
    double price = 0; // 参考售价
    double rate = 1;  // 打折率
    double qty = 1;   // 数量
    double discountedPrice() const { return price * rate; }
    double total() const { return price * rate * qty; }
};

// The checks of the line dialog's OK, in their order: rate, quantity, then the below-cost
// and the negative-stock questions. `stockShown` is the stock the dialog opened with,
// `avgCost` the goods' moving-average cost now. True when the line may be written; every
// refusal and every No leaves nothing written.
bool acceptSaleLine(const SaleLineValues &v, double stockShown, double avgCost, QWidget *parent = nullptr);

// 商品信息(商品销售): the document line dialog with the sale's discount rate (tdzl), the
// computed discounted price and total, the sale price defaults and the sale's checks.
// Targets: NewScratch "spxs_add", Scratch "spxs_modi", EntryLine "spxs", PendingLine "spxs_modish".
class TF_Spxs_Sele : public DocLineDialog
{
    Q_OBJECT
public:
    TF_Spxs_Sele(const DocumentFlow &flow, QWidget *parent = nullptr);

    void activate() override;
    QLineEdit *rateEdit() const { return m_rate; }
    SaleLineValues saleValues() const;

public slots:
    void setLabelCaption();
    // 确定(F5): checks, writes by target and closes; stays open on a refusal.
    void btnOKClick() { save(); }

protected:
    LineValues values() const override;
    bool acceptLine(const LineValues &v) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_rate;
    QLabel *m_rateHint;
    QLabel *m_discounted;
    QLabel *m_total;
};

} // namespace jxc
