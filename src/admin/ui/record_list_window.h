#pragma once

#include "master/master_result.h"

#include <QDialog>
#include <functional>

class QPushButton;

namespace jxc {

class DataGrid;

// A list window of the administration over one shared query (Q_Admin, Q_Role): opened when
// the window shows, closed when it closes, reloaded keeping the row worked on; deleting asks
// the logic's refusals first, then its question. "增加", "修改" (also a double click on a
// row), "删除" and "退出" are made here; the window places them.
class RecordListWindow : public QDialog
{
    Q_OBJECT
public:
    DataGrid *grid() const { return m_grid; }
    virtual void FormActivate();
    virtual void btnAddClick() = 0;
    virtual void btnModiClick() = 0;
    virtual void btnDeleteClick() = 0;

protected:
    using Step = std::function<MasterResult(const QString &key)>;

    RecordListWindow(const QString &name, const QString &caption, QString queryName, QString keyField,
                     std::function<QString()> listSql, QWidget *parent);

    void showEvent(QShowEvent *event) override;
    void done(int r) override;

    // Reopens the query; selects the row whose key is `select`, else the first.
    void reload(const QString &select = {});
    QString currentKey() const; // "" when no row is selected
    void deleteCurrent(const Step &check, const Step &remove);

    DataGrid *m_grid;
    QPushButton *m_btnAdd;
    QPushButton *m_btnModi;
    QPushButton *m_btnDelete;
    QPushButton *m_btnExit;

private:
    QString m_queryName;
    QString m_keyField;
    std::function<QString()> m_listSql;
};

} // namespace jxc
