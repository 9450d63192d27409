/*
 * Extends the chooser into the panel of an entry tab. A label and a search box are inserted above
 * the grid, and 添加 and 修改 are inserted at the left end of the button row. Every change to the
 * search box filters the grid at once. Adding and modifying are only requested through signals,
 * and when the config forbids editing, both buttons are hidden and F8/F9 do nothing.
 */
#include "ui/partner_panel.h"

#include "ui/data_grid.h"
#include "ui/typed_char_filter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

PartnerPanel::PartnerPanel(const PartnerConfig &config, QWidget *parent)
    : PartnerChooser(config, config.panelColumns, parent)
    , m_label(new QLabel(config.searchLabel(), this))
    , m_search(new QLineEdit(this))
    , m_add(new QPushButton(config.addCaption(), this))
    , m_modify(new QPushButton(QStringLiteral("修改(F9)"), this))
{
    setObjectName(QStringLiteral("RzPanelPartner"));
    m_search->setObjectName(QStringLiteral("tkey"));
    m_search->setToolTip(config.hint);
    m_search->setPlaceholderText(config.hint);
    TypedCharFilter::install(m_search);
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_modify->setObjectName(QStringLiteral("btnModi"));
    // The buttons are hidden, not removed, so handleKey() has to check canEdit itself for F8 and
    // F9.
    m_add->setVisible(config.canEdit);
    m_modify->setVisible(config.canEdit);

    auto *top = new QHBoxLayout;
    top->addWidget(m_label);
    top->addWidget(m_search, 1);
    // Index 0 puts the search row above the grid that the base constructor added.
    m_layout->insertLayout(0, top);
    m_buttons->insertWidget(0, m_modify);
    // Inserting 修改 and then 添加 at index 0 leaves the order 添加, 修改, then the stretch, then 确定, 退出.
    m_buttons->insertWidget(0, m_add);

    // textChanged also fires on setText(), so the text copied in by attachTo() filters the grid as
    // well.
    connect(m_search, &QLineEdit::textChanged, this, &PartnerPanel::filterBy);
    connect(m_add, &QPushButton::clicked, this, &PartnerPanel::addRequested);
    connect(m_modify, &QPushButton::clicked, this, [this] {
        // Nothing is requested while the grid is empty, because there is no current code.
        if (!grid()->isEmpty())
            emit modifyRequested(currentCode());
    });
}

void PartnerPanel::attachTo(QLineEdit *box)
{
    TypedCharFilter::install(box);
    // textEdited fires only on user edits, so writing the chosen name into the box does not reopen
    // the panel.
    connect(box, &QLineEdit::textEdited, this, [this](const QString &text) {
        // showChooser() reloads the query before the text is copied, so the filter applies to the
        // fresh rows.
        showChooser();
        m_search->setText(text);
    });
    // Only the name goes into the box; the code is not used here.
    connect(this, &PartnerChooser::chosen, box, [box](const QString &, const QString &name) { box->setText(name); });
}

bool PartnerPanel::handleKey(int key)
{
    if (!isVisible())
        return false;
    switch (key) {
    case Qt::Key_F2:
        m_search->setFocus();
        // F2 focuses the box and applies its current text again.
        filterBy(m_search->text());
        return true;
    case Qt::Key_F8:
        if (config().canEdit)
            emit addRequested();
        // The key is reported as handled even when editing is off, so the window does not act on
        // it.
        return true;
    case Qt::Key_F9:
        if (config().canEdit && !grid()->isEmpty())
            emit modifyRequested(currentCode());
        return true;
    default:
        return PartnerChooser::handleKey(key);
    }
}

} // namespace jxc
