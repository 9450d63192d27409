#pragma once

#include "accounts/account_entries.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;

namespace jxc {

class DataGrid;
class NumberEdit;
class RangePartnerBar;

// TF_Yskdj_Sele and its three twins: one entry, added for the chosen partner or modified.
class EntryDialog : public QDialog
{
    Q_OBJECT
public:
    // Adding: the partner's code; modifying: the entry's row id (code left empty).
    EntryDialog(EntryKind kind, const QString &partner, qint64 rowId, QWidget *parent = nullptr);

    bool adding() const { return m_rowId == 0; }
    qint64 savedId() const { return m_saved; }

public slots:
    bool save(); // 确定(F5)

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    AccountEntries m_entries;
    QString m_partner;
    qint64 m_rowId;
    qint64 m_saved = 0;
    QLineEdit *m_name, *m_balance, *m_number, *m_note;
    QDateEdit *m_date;
    NumberEdit *m_amount;
};

// TF_Yskdj ("应收款登记"), TF_Ysksk ("收款登记"), TF_Yfkdj ("应付款登记") and TF_Yfkfk ("付款登记"):
// one window, four configurations. Lists the kind's entries of a date range, of one partner
// or all, and adds, modifies and deletes them.
class EntryWindow : public QDialog
{
    Q_OBJECT
public:
    explicit EntryWindow(EntryKind kind, QWidget *parent = nullptr);

    const EntryKindSpec &kind() const { return m_entries.kind(); }
    RangePartnerBar *bar() const { return m_bar; }
    DataGrid *grid() const { return m_grid; }

public slots:
    void activate(); // as the window opens
    void search();   // 查询(F2)
    void addEntry();
    void modifyEntry();
    void deleteEntry();
    void printList();
    void exportList();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void locate(qint64 id);

    AccountEntries m_entries;
    RangePartnerBar *m_bar;
    DataGrid *m_grid;
    Recordset m_rows;
};

} // namespace jxc
