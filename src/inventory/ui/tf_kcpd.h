#pragma once

#include "docflow/ui/doc_window.h"

namespace jxc {

// 库存盘点: the stock-taking window. Its dialogs TF_Kcpd_Add and TF_Kcpd_Sele take the
// counted quantity of each goods; the book quantity is the stock when it was picked.
class TF_Kcpd : public DocWindow
{
    Q_OBJECT
public:
    explicit TF_Kcpd(QWidget *parent = nullptr);
    static DocWindowConfig windowConfig();
};

} // namespace jxc
