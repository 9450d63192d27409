#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QTabWidget;

namespace jxc {

// TF_Backup "备份/恢复数据库" (backup with its settings, and restore of the set in use) and,
// in its simple form, TF_Backup2 "备份当前数据库" (backup only, for the guide).
class TF_Backup : public QDialog
{
    Q_OBJECT
public:
    enum class Form { Full, Simple };
    explicit TF_Backup(Form form, QWidget *parent = nullptr);

    void FormActivate();
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void backup();
    void restore();
    void choosePath();
    void chooseFile();

    Form m_form;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_path = nullptr;
    QCheckBox *m_auto = nullptr;
    QSpinBox *m_hours = nullptr;
    QCheckBox *m_exit = nullptr;
    QProgressBar *m_progress = nullptr;
    QFrame *m_note = nullptr;
    QLineEdit *m_file = nullptr;
    QProgressBar *m_progress1 = nullptr;
};

} // namespace jxc
