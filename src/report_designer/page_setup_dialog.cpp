/*
 * Edits a layout's paper size, orientation and four margins in a form. The constructor only reads
 * the layout it is given, and apply writes the current choices onto a layout the caller passes in.
 * The caller can therefore choose to write them back or drop them.
 */
#include "report_designer/page_setup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

namespace jxc {

namespace {
// These are the fixed papers offered, in list order. Each combo item stores its id as int data,
// and apply reads that data back.
constexpr QPageSize::PageSizeId kPapers[] = {QPageSize::A4, QPageSize::A5, QPageSize::A3, QPageSize::B5, QPageSize::Letter};
}

PageSetupDialog::PageSetupDialog(const ReportTemplate &layout, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("页面设置"));
    auto *form = new QFormLayout(this);
    m_paper = new QComboBox;
    m_paper->setObjectName(QStringLiteral("cbPaper"));
    for (QPageSize::PageSizeId id : kPapers) {
        const QSizeF mm = QPageSize(id).size(QPageSize::Millimeter);
        m_paper->addItem(QStringLiteral("%1（%2×%3 mm）").arg(QPageSize::name(id)).arg(mm.width()).arg(mm.height()), int(id));
    }
    // A custom size cannot be rebuilt from an id. It is listed only when the layout already has
    // one, and apply then leaves pageSize untouched.
    if (layout.pageSize.id() == QPageSize::Custom) {
        const QSizeF mm = layout.pageSize.size(QPageSize::Millimeter);
        m_paper->addItem(QStringLiteral("自定义（%1×%2 mm）").arg(mm.width()).arg(mm.height()), int(QPageSize::Custom));
    }
    // findData returns -1 for an id that is neither in kPapers nor custom, and the first paper,
    // A4, is selected instead.
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(int(layout.pageSize.id()))));
    m_orientation = new QComboBox;
    m_orientation->setObjectName(QStringLiteral("cbOrientation"));
    m_orientation->addItem(QStringLiteral("纵向"), int(QPageLayout::Portrait));
    m_orientation->addItem(QStringLiteral("横向"), int(QPageLayout::Landscape));
    // Any orientation other than landscape is shown as portrait.
    m_orientation->setCurrentIndex(layout.orientation == QPageLayout::Landscape ? 1 : 0);
    form->addRow(QStringLiteral("纸张："), m_paper);
    form->addRow(QStringLiteral("方向："), m_orientation);
    const char *names[] = {"spinMarginLeft", "spinMarginTop", "spinMarginRight", "spinMarginBottom"};
    const QString captions[] = {QStringLiteral("左边距："), QStringLiteral("上边距："), QStringLiteral("右边距："),
                                QStringLiteral("下边距：")};
    const double values[] = {layout.margins.left(), layout.margins.top(), layout.margins.right(), layout.margins.bottom()};
    // The three parallel arrays follow the order left, top, right, bottom, the same order in which
    // apply passes m_margins to QMarginsF.
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QDoubleSpinBox;
        m_margins[i]->setObjectName(QLatin1String(names[i]));
        // A stored margin above 100 mm is clamped by the spin box when shown, and apply writes the
        // clamped value.
        m_margins[i]->setRange(0, 100);
        m_margins[i]->setDecimals(1);
        m_margins[i]->setSuffix(QStringLiteral(" mm"));
        m_margins[i]->setValue(values[i]);
        form->addRow(captions[i], m_margins[i]);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void PageSetupDialog::apply(ReportTemplate &layout) const
{
    const auto id = QPageSize::PageSizeId(m_paper->currentData().toInt());
    // For Custom, the layout's current pageSize stays as it is.
    if (id != QPageSize::Custom)
        layout.pageSize = QPageSize(id);
    layout.orientation = QPageLayout::Orientation(m_orientation->currentData().toInt());
    layout.margins = QMarginsF(m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(), m_margins[3]->value());
}

} // namespace jxc
