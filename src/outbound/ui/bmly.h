#pragma once

#include "docflow/ui/doc_window.h"

namespace jxc {

// 部门领用: the department requisition window, with the kit requisition (F3).
class TF_Bmly : public DocWindow
{
    Q_OBJECT
public:
    explicit TF_Bmly(QWidget *parent = nullptr);
    static DocWindowConfig windowConfig();

public slots:
    void addNew() override; // 材料套料领用(F3)
};

// 部门退回: the department return window; the requisition's dialogs, no kit.
class TF_Bmth : public DocWindow
{
    Q_OBJECT
public:
    explicit TF_Bmth(QWidget *parent = nullptr);
    static DocWindowConfig windowConfig();
};

} // namespace jxc
