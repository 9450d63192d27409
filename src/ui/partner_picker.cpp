/*
 * Extends the chooser into a picker that serves several line edits. The target is the box most
 * recently typed into, or the one set with setTarget(). Each way out writes into the target, hides
 * the picker and emits queryRequested for it: a button word, 确定, or a double click.
 */
#include "ui/partner_picker.h"

#include "ui/data_grid.h"
#include "ui/typed_char_filter.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace jxc {

PartnerPicker::PartnerPicker(const PartnerConfig &config, QWidget *parent)
    : PartnerChooser(config, config.pickerColumns, parent)
    , m_all(new QPushButton(config.allCaption(), this))
    , m_current(new QPushButton(config.currentCaption(), this))
{
    setObjectName(QStringLiteral("RzPanel_Partner2"));
    m_all->setObjectName(QStringLiteral("btnAll"));
    m_current->setObjectName(QStringLiteral("btnCurrent"));
    m_buttons->insertWidget(0, m_current);
    m_buttons->insertWidget(0, m_all);
    connect(m_all, &QPushButton::clicked, this, [this] { putWord(this->config().allWord); });
    connect(m_current, &QPushButton::clicked, this, [this] { putWord(this->config().currentWord); });
}

void PartnerPicker::attachTo(QLineEdit *box)
{
    TypedCharFilter::install(box);
    // The first box attached becomes the target until another box is typed into.
    if (!m_target)
        m_target = box;
    connect(box, &QLineEdit::textEdited, this, [this, box](const QString &text) {
        // Typing makes this box the target, so the chosen name lands where the user typed.
        m_target = box;
        showChooser();
        // Either picker word filters nothing, because searchKey() maps it to an empty key.
        filterBy(text);
    });
}

void PartnerPicker::putWord(const QString &word)
{
    // QPointer turns null when the box is destroyed; the picker still hides and emits
    // queryRequested, with a null box.
    if (m_target)
        m_target->setText(word);
    hideChooser();
    emit queryRequested(m_target);
}

void PartnerPicker::accept()
{
    if (grid()->currentSourceRow() < 0)
        return;
    // The name is written before the base accept() hides the picker and emits chosen().
    // queryRequested follows after chosen().
    const QString name = currentName();
    if (m_target)
        m_target->setText(name);
    PartnerChooser::accept();
    emit queryRequested(m_target);
}

} // namespace jxc
