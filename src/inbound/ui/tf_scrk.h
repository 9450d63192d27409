#pragma once

#include "docflow/ui/doc_window.h"

namespace jxc {

// 生产入库: the production receipt window.
class TF_Scrk : public DocWindow
{
    Q_OBJECT
public:
    explicit TF_Scrk(QWidget *parent = nullptr);
    static DocWindowConfig windowConfig();
};

// 次品返工: the defect rework window; the receipt's dialogs with the rework's captions.
class TF_Sctk : public DocWindow
{
    Q_OBJECT
public:
    explicit TF_Sctk(QWidget *parent = nullptr);
    static DocWindowConfig windowConfig();
};

} // namespace jxc
