#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTableWidget;

namespace jxc {

class DataGrid;

// TF_Ztgl_Add "建立新帐套" and TF_Ztgl_Modi "修改帐套".
class TF_Ztgl_Edit : public QDialog
{
    Q_OBJECT
public:
    // An empty code adds a set.
    TF_Ztgl_Edit(QString sn, const QString &name, const QString &note, QWidget *parent = nullptr);
    void btnOKClick();

private:
    QString m_sn;
    QLineEdit *m_name;
    QLineEdit *m_note;
};

// TF_Ztgl_BackUp "帐套数据备份到文件" and TF_Ztgl_Restore "从备份文件恢复帐套数据".
class TF_Ztgl_Copy : public QDialog
{
    Q_OBJECT
public:
    TF_Ztgl_Copy(bool restore, QString sn, const QString &name, const QString &note, QWidget *parent = nullptr);
    void btnOKClick();

private:
    bool m_restore;
    QString m_sn;
    QLineEdit *m_path;
    QProgressBar *m_progress;
};

// TF_Ztgl_Kept "恢复时保留的原帐套": the sets restores kept under a dated name, each
// droppable while no program has it open.
class TF_Ztgl_Kept : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Ztgl_Kept(QWidget *parent = nullptr);
    void reload();
    void btnDropClick();

private:
    QTableWidget *m_list;
};

// TF_Ztgl "帐套管理": the registered account sets.
class TF_Ztgl : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Ztgl(QWidget *parent = nullptr);
    ~TF_Ztgl() override;

    void FormActivate();
    void btnAddClick();
    void btnModiClick();
    void btnDeleteClick();
    void backupClick();
    void restoreClick();
    void keptClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void reload();
    QString current(const char *field) const;

    DataGrid *m_grid;
};

} // namespace jxc
