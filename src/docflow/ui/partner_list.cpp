/*
 * Fills a combo box with a kind's partners from the configured statement, each item's data its
 * code. An optional entry for all comes first with empty data, and an optional adding entry comes
 * last with the data "-1". Every selection, whether made in code or by the user, goes through
 * choose: the adding entry becomes a cleared choice plus addRequested, and anything else emits
 * chosen with the code and name. Key and wheel handling stop steps on the closed list at the last
 * partner.
 */
#include "docflow/ui/partner_list.h"

#include "db/datamodule.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace jxc {

namespace {
// The data of the adding entry: no code a partner can have.
const QString kAddCode = QStringLiteral("-1");
} // namespace

PartnerList::PartnerList(PartnerConfig config, QString allText, QString addText, QWidget *parent)
    : QComboBox(parent)
    , m_cfg(std::move(config))
    , m_all(std::move(allText))
    , m_add(std::move(addText))
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setMinimumContentsLength(8);
    connect(this, &QComboBox::activated, this, &PartnerList::choose);
}

void PartnerList::reload()
{
    const QString keep = code();
    // Blocks the box's signals while the items are rebuilt, so the rebuild and the restored choice
    // emit nothing.
    const QSignalBlocker quiet(this);
    clear();
    if (!m_all.isEmpty())
        addItem(m_all, QString());
    const Recordset rs = F_DataModule->ADOConn.query(m_cfg.sql);
    const int c = rs.fieldIndex(m_cfg.codeField), n = rs.fieldIndex(m_cfg.nameField);
    for (int r = 0; r < rs.recordCount(); ++r)
        addItem(rs.cellText(r, n), rs.cellText(r, c));
    if (!m_add.isEmpty())
        addItem(m_add, kAddCode);
    // A partner that has vanished, or no choice at all, falls back to the entry for all, or to no
    // selection when the list has none.
    if (keep.isEmpty() || findData(keep) < 0)
        setCurrentIndex(m_all.isEmpty() ? -1 : 0);
    else
        setCurrentIndex(findData(keep));
}

QString PartnerList::code() const
{
    const QString c = currentData().toString();
    return c == kAddCode ? QString() : c;
}

bool PartnerList::selectCode(const QString &code)
{
    const int i = code.isEmpty() ? -1 : findData(code);
    choose(i);
    return i >= 0;
}

bool PartnerList::selectName(const QString &name)
{
    const int i = findText(name);
    if (i < 0 || itemData(i).toString() == kAddCode || (!m_all.isEmpty() && i == 0)) {
        choose(-1);
        return false;
    }
    choose(i);
    return true;
}

int PartnerList::lastPartner() const
{
    // With both extra entries and five partners, count is 7 and the last partner sits at 5. With
    // no partners the result 0 lies below the first partner row 1, giving -1.
    const int last = count() - (m_add.isEmpty() ? 1 : 2);
    return last >= (m_all.isEmpty() ? 0 : 1) ? last : -1;
}

void PartnerList::choose(int index)
{
    if (index >= 0 && index < count() && itemData(index).toString() == kAddCode) {
        setCurrentIndex(-1);
        emit chosen({}, {});
        emit addRequested();
        return;
    }
    setCurrentIndex(index);
    emit chosen(code(), index >= 0 ? itemText(index) : QString());
}

void PartnerList::keyPressEvent(QKeyEvent *event)
{
    // Stepping down on the closed list ends at the last partner.
    const int key = event->key();
    if (!m_add.isEmpty() && (key == Qt::Key_Down || key == Qt::Key_PageDown || key == Qt::Key_End)
        && !(event->modifiers() & Qt::AltModifier)) {
        // PageDown and End aim at the final item, which is the adding entry, so they too stop at
        // the last partner.
        const int target = key == Qt::Key_Down ? currentIndex() + 1 : count() - 1;
        if (target > lastPartner()) {
            if (currentIndex() != lastPartner())
                choose(lastPartner());
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void PartnerList::wheelEvent(QWheelEvent *event)
{
    // Scrolling over the list never lands on the adding entry.
    if (!m_add.isEmpty() && event->angleDelta().y() < 0 && currentIndex() >= lastPartner()) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace jxc
