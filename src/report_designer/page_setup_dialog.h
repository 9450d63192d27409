#pragma once

#include "ui/report_template.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

namespace jxc {

// Paper, orientation and margins of a layout.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const ReportTemplate &layout, QWidget *parent = nullptr);
    // The dialog's choices put on a layout.
    void apply(ReportTemplate &layout) const;

private:
    QComboBox *m_paper;
    QComboBox *m_orientation;
    QDoubleSpinBox *m_margins[4];
};

} // namespace jxc
