#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace jxc {

// TF_Xtcs "系统设置": the company record and the parameters other windows follow.
class TF_Xtcs : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Xtcs(QWidget *parent = nullptr);

    void FormActivate();
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTabWidget *m_tabs;
    QLineEdit *m_name, *m_jc, *m_tele, *m_address;
    QCheckBox *m_xgdj, *m_kc, *m_ct, *m_xt, *m_spbh, *m_tx, *m_mryt;
    QSpinBox *m_xsws, *m_cbjs;
};

} // namespace jxc
