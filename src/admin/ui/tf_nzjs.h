#pragma once

#include <QDialog>

class QLabel;
class QSpinBox;

namespace jxc {

class DataGrid;

// TF_Nzjs "年终结算": settles a year after a verified backup and lists the settled years.
class TF_Nzjs : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Nzjs(QWidget *parent = nullptr);

    void FormActivate();
    void btnOKClick();
    void btnExportClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPeriod();
    void reload();

    QSpinBox *m_year;
    QLabel *m_period;
    DataGrid *m_grid;
};

} // namespace jxc
