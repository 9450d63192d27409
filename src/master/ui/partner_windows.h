#pragma once

#include "db/recordset.h"
#include "master/code_list.h"
#include "master/partner_book.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;

namespace jxc {

class DataGrid;
class NumberEdit;

// The class names of a partner kind's windows: "TF_Ghsgl" / "TF_Khgl".
QString partnerWindowName(const PartnerKind &kind);

// TF_Ghsgl_Type, TF_Khgl_Type and TF_Zone ("基本资料设置"): a type or zone list with its edit
// panel. 退出 hands the current row's name back to the dialog that opened the window.
class TypeWindow : public QDialog
{
    Q_OBJECT
public:
    using HandBack = std::function<void(const QString &name)>;

    TypeWindow(CodeList list, const QString &windowName, HandBack handBack = {}, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    QWidget *editPanel() const { return m_panel; }

public slots:
    void reload();
    void startAdd();
    void startModify();
    void saveEntry(); // the panel's 确定
    void deleteRow();
    void leave();     // 退出

private:
    void showPanel(bool adding);

    CodeList m_list;
    HandBack m_handBack;
    Recordset m_rows;
    DataGrid *m_grid;
    QWidget *m_panel;
    QLineEdit *m_name;
    QCheckBox *m_default;
    QWidget *m_add, *m_modify;
    bool m_adding = true;
};

// TF_Ghsgl_Add / TF_Ghsgl_Modi and TF_Khgl_Add / TF_Khgl_Modi.
class PartnerDialog : public QDialog
{
    Q_OBJECT
public:
    // An empty code adds a partner.
    PartnerDialog(PartnerBook book, const QString &code = {}, QWidget *parent = nullptr);

    bool adding() const { return m_code.isEmpty(); }
    const QString &savedCode() const { return m_saved; }

public slots:
    bool save(); // 确定(F5)
    void openTypes();
    void openZones();

private:
    CodeList typeList() const;
    void fillLists();

    PartnerBook m_book;
    QString m_code;
    QString m_saved;
    QLineEdit *m_name, *m_contact, *m_tele, *m_address, *m_note;
    NumberEdit *m_amount;
    QCheckBox *m_default, *m_forbid;
    QComboBox *m_type, *m_zone;
};

// TF_Ghsgl_Search / TF_Khgl_Search: name, contact, telephone and address, all to match.
class PartnerSearchDialog : public QDialog
{
    Q_OBJECT
public:
    PartnerSearchDialog(const PartnerKind &kind, QWidget *parent = nullptr);
    // column suffix ("name", "lxr", "tele", "address") -> trimmed text, empty ones left out
    QList<QPair<QString, QString>> conditions() const;

private:
    QLineEdit *m_name, *m_contact, *m_tele, *m_address;
};

// TF_Ghsgl ("供货商信息") and TF_Khgl ("客户信息"): one window, two configurations.
class PartnerWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PartnerWindow(PartnerBook book, QWidget *parent = nullptr);

    const PartnerBook &book() const { return m_book; }
    DataGrid *grid() const { return m_grid; }
    QMenu *gridMenu() const { return m_menu; }

public slots:
    void reload();
    void quickSearch(); // 查询(F2)
    void showAll();     // 全部
    void findPartners(); // 查找
    void applySearch(const QList<QPair<QString, QString>> &conditions);
    void addPartner();
    void modifyPartner();
    void deletePartner();
    void setCurrentForbidden(bool forbidden);
    void exportList();
    void printList(); // 打印: the rows the grid shows

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool locate(const QString &code);
    void showRows(Recordset *rows);

    PartnerBook m_book;
    Recordset m_rows, m_found;
    DataGrid *m_grid;
    QLineEdit *m_key;
    QMenu *m_menu;
    QAction *m_forbid;
};

} // namespace jxc
