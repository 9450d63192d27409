#pragma once

#include "db/recordset.h"
#include "master/code_list.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace jxc {

class DataGrid;

// The four small dictionaries share one list window and one entry dialog.
enum class DictionaryKind { Colour, Unit, Shelf, Department };

// What the windows of a dictionary differ in beyond its CodeListKind.
struct DictionaryConfig {
    CodeList list = CodeList::colours();
    QString windowName;              // TF_Color
    QString entryName;               // TF_Color_Add
    QString entryCaption;            // 颜色
    QString codeCaption, nameCaption; // grid captions
    bool handBackNewRow = false;      // colours and units hand the new row back at once
    bool handBackAfterDelete = true;  // not departments
    bool keepsText = false;           // the entry box keeps its previous text (shelves, departments)
    bool canModify = false;           // departments have 修改

    static DictionaryConfig of(DictionaryKind kind);
};

// 增加 / 修改 of one row: a name box, 保存(F5) and 退出(Esc).
class CodeEntryDialog : public QDialog
{
    Q_OBJECT
public:
    // An empty code adds a row; else the row with this code gets the new name.
    CodeEntryDialog(DictionaryConfig config, QString code, const QString &name, QWidget *parent = nullptr);

    QLineEdit *nameEdit() const { return m_name; }
    const QString &savedCode() const { return m_saved; }

public slots:
    void save();

private:
    DictionaryConfig m_config;
    QString m_code;
    QString m_saved;
    QLineEdit *m_name;
};

// List window of a dictionary. When an opener gave a hand-back, 确定, a double click, a new
// colour or unit and a deletion hand the current row's name back to it.
class CodeListWindow : public QDialog
{
    Q_OBJECT
public:
    using HandBack = std::function<void(const QString &name)>;

    CodeListWindow(DictionaryKind kind, QString opener = {}, HandBack handBack = {}, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    const DictionaryConfig &config() const { return m_config; }
    const QString &opener() const { return m_opener; }
    QString currentName() const;

public slots:
    void reload();
    void addRow();
    void modifyRow();
    void deleteRow();
    void choose(); // 确定

protected:
    void showEvent(QShowEvent *event) override;

private:
    void handBackCurrent();
    void selectCode(const QString &code);

    DictionaryConfig m_config;
    QString m_opener;
    HandBack m_handBack;
    Recordset m_rows;
    DataGrid *m_grid;
};

} // namespace jxc
