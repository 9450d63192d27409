#pragma once

#include "docflow/ui/doc_dialogs.h"
#include "docflow/ui/doc_window.h"

namespace jxc {

// 商品销售: the sale window, a configuration of the document window with the customer
// side, the discount columns and the kit issue (材料套料出库(F3)).
class TF_Spxs : public DocWindow
{
    Q_OBJECT
public:
    explicit TF_Spxs(QWidget *parent = nullptr);
    static DocWindowConfig windowConfig();

public slots:
    // 材料套料出库(F3): the kit dialog, the shortage question, the lines replaced, the note.
    void addNew() override;

protected:
    DocAddGoodsWindow *createAddWindow() override;
    DocLineDialog *createLineDialog() override;
    DocCheckDialog *createCheckDialog() override;
};

// 增加商品(商品销售): the add-goods window with the discount columns; goods out of stock
// may be picked only when selling at zero stock is allowed.
class TF_Spxs_Add : public DocAddGoodsWindow
{
    Q_OBJECT
public:
    TF_Spxs_Add(const DocumentFlow &flow, QWidget *parent = nullptr);
};

// 顾客退货: the customer return window.
class TF_Xsth : public DocWindow
{
    Q_OBJECT
public:
    explicit TF_Xsth(QWidget *parent = nullptr);
    static DocWindowConfig windowConfig();
};

} // namespace jxc
