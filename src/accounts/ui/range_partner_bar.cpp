/*
 * Builds the money windows' search line and keeps track of the partner a search covers. Typing in
 * the box clears the chosen code. The picker's chosen signal stores the code and name through
 * choose(). searchCode() then reads the box and the code together, so typed text without a choice
 * stays distinct from an empty box. Return, F2, the search button, a quick date and the picker's
 * query request all end in searchRequested.
 */
#include "accounts/ui/range_partner_bar.h"

#include "ui/data_grid.h"
#include "ui/date_preset_menu.h"
#include "ui/date_range_edit.h"
#include "ui/partner_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace jxc {

RangePartnerBar::RangePartnerBar(PartnerConfig config, const QStringList &filterFields, QWidget *parent)
    : QWidget(parent)
    , m_range(new DateRangeEdit(this))
    , m_box(new QLineEdit(this))
{
    config.filterFields = filterFields;
    // Parented to the bar's parent rather than the bar, so it lies outside the bar's layout; it
    // starts hidden.
    m_picker = new PartnerPicker(config, parent);
    m_picker->setObjectName(QStringLiteral("RzPanel_Partner"));
    // The money windows' picker has no 查询全部 / 查询当前: an empty box means all partners.
    m_picker->allButton()->hide();
    m_picker->currentButton()->hide();
    m_picker->setMaximumHeight(260);
    m_picker->hide();
    m_range->presetMenu()->setObjectName(QStringLiteral("PopupMenu_Date"));
    m_box->setObjectName(QStringLiteral("tpartner"));
    m_box->setPlaceholderText(QStringLiteral("回车键开始查询"));
    m_box->setMinimumWidth(160);
    m_box->setMaximumWidth(260);
    m_picker->attachTo(m_box);
    auto *pick = new QToolButton(this);
    pick->setObjectName(QStringLiteral("btnPartner"));
    pick->setText(QStringLiteral("..."));
    auto *search = new QPushButton(QStringLiteral("查询(F2)"), this);
    search->setObjectName(QStringLiteral("btnSearch"));
    search->setAutoDefault(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_range);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(config.noun + QStringLiteral("名称："), this));
    layout->addWidget(m_box);
    layout->addWidget(pick);
    layout->addWidget(search);
    layout->addStretch();

    // A user edit drops the chosen code, so changed text no longer counts as that partner;
    // textEdited is not sent for setText.
    connect(m_box, &QLineEdit::textEdited, this, [this] { m_code.clear(); });
    connect(m_box, &QLineEdit::returnPressed, this, [this] {
        // While the picker is shown, Return takes its current partner instead of searching.
        if (m_picker->isVisible())
            m_picker->accept();
        else
            emit searchRequested();
    });
    connect(pick, &QToolButton::clicked, this, [this] {
        m_picker->setTarget(m_box);
        m_picker->showChooser();
        m_picker->filterBy(QString());
    });
    connect(m_picker, &PartnerPicker::chosen, this, &RangePartnerBar::choose);
    connect(m_picker, &PartnerPicker::queryRequested, this, &RangePartnerBar::searchRequested);
    connect(search, &QPushButton::clicked, this, &RangePartnerBar::searchRequested);
    connect(m_range, &DateRangeEdit::presetChosen, this, &RangePartnerBar::searchRequested);
}

QString RangePartnerBar::from() const
{
    return m_range->fromText();
}

QString RangePartnerBar::to() const
{
    return m_range->toText();
}

QString RangePartnerBar::chosenCode() const
{
    // Clearing the box after a choice keeps m_code, but this then returns empty.
    return m_box->text().trimmed().isEmpty() ? QString() : m_code;
}

QString RangePartnerBar::searchCode() const
{
    // A box cleared after a choice covers all partners again.
    if (m_box->text().trimmed().isEmpty())
        return {};
    // Typed text with no choice gives "-" rather than empty, so it is told apart from the
    // all-partners case.
    return m_code.isEmpty() ? QStringLiteral("-") : m_code;
}

void RangePartnerBar::choose(const QString &code, const QString &name)
{
    m_code = code;
    m_name = name;
}

void RangePartnerBar::reset()
{
    m_picker->hideChooser();
    m_range->setThisMonth();
    m_box->clear();
    m_code.clear();
    m_name.clear();
    m_picker->reload();
}

bool RangePartnerBar::handleKey(int key)
{
    // The shown picker sees each key first; only a key it does not handle can reach F2.
    if (m_picker->isVisible() && m_picker->handleKey(key))
        return true;
    if (key == Qt::Key_F2) {
        emit searchRequested();
        return true;
    }
    return false;
}

} // namespace jxc
