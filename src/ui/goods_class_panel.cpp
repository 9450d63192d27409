/*
 * Wraps a GoodsClassTree with confirm and quit buttons into a panel that reloads its classes from
 * the database on request. Confirming or double-clicking hides the panel first and then emits the
 * current class's serial and name, so a receiver already finds the panel hidden.
 */
#include "ui/goods_class_panel.h"

#include "db/datamodule.h"
#include "ui/goods_class_tree.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

GoodsClassPanel::GoodsClassPanel(QWidget *parent)
    : QWidget(parent)
    , m_tree(new GoodsClassTree(this))
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_tree);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnClassOK"));
    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("btnClassExit"));
    for (QPushButton *b : {ok, quit}) {
        // With autoDefault off, pressing Enter in a dialog that hosts the panel does not press
        // these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // A stretch at the front pushes both buttons to the right.
    buttons->insertStretch(0);
    lay->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &GoodsClassPanel::choose);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &GoodsClassPanel::choose);
    connect(quit, &QPushButton::clicked, this, &QWidget::hide);
}

void GoodsClassPanel::reload()
{
    m_tree->load(F_DataModule->ADOConn.query(QStringLiteral("select * from jxc_goodsclass order by id")));
    // Selects the first top node after loading. An empty table leaves nothing current, and choose
    // then reports empty strings.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void GoodsClassPanel::choose()
{
    hide();
    emit chosen(m_tree->currentClassSn(), m_tree->currentClassName());
}

} // namespace jxc
