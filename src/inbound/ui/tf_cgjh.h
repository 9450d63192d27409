#pragma once

#include "docflow/ui/doc_dialogs.h"
#include "docflow/ui/doc_window.h"

#include <QDialog>
#include <functional>

namespace jxc {

// 采购入库: the purchase receipt window.
class TF_Cgjh : public DocWindow
{
    Q_OBJECT
public:
    explicit TF_Cgjh(QWidget *parent = nullptr);
    static DocWindowConfig windowConfig();

    // The goods-creation dialog (TF_Cgjh_Goods_Add) when the goods module provides one:
    // it returns the code of the goods made, "" when none.
    static void setGoodsCreator(std::function<QString(QWidget *)> creator);

protected:
    QString createGoods() override;
};

// 采购退货: the purchase return window.
class TF_Cgth : public DocWindow
{
    Q_OBJECT
public:
    explicit TF_Cgth(QWidget *parent = nullptr);
    static DocWindowConfig windowConfig();
};

} // namespace jxc
