#pragma once

#include <QDialog>

class QListWidget;
class QTabWidget;

namespace jxc {

// 报表设计: one button per voucher template and the list of the list prints; each opens
// the report designer on its template with what the printing window hands over.
class TF_Bbsj : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Bbsj(QWidget *parent = nullptr);
    QTabWidget *tabs() const { return m_tabs; }
    QListWidget *lists() const { return m_lists; }

    void designList(int row);

private:
    QTabWidget *m_tabs;
    QListWidget *m_lists;
};

} // namespace jxc
