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
    DocAddGoodsWindow *createAddWindow() override;
    DocLineDialog *createLineDialog() override;
    DocCheckDialog *createCheckDialog() override;
    QString createGoods() override;
};

// 增加商品(采购进货)
class TF_Cgjh_Add : public DocAddGoodsWindow
{
    Q_OBJECT
public:
    TF_Cgjh_Add(const DocumentFlow &flow, QWidget *parent = nullptr);
};

// 商品信息(采购进货): the default price follows the purchase price setting.
class TF_Cgjh_Sele : public DocLineDialog
{
    Q_OBJECT
public:
    TF_Cgjh_Sele(const DocumentFlow &flow, QWidget *parent = nullptr);

protected:
    double defaultPrice(const QString &goods) const override;
};

// 单据审核确认
class TF_Cgjh_Check : public DocCheckDialog
{
    Q_OBJECT
public:
    TF_Cgjh_Check(const DocumentFlow &flow, QWidget *parent = nullptr);
};

} // namespace jxc
