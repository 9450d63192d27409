#pragma once

#include "common/services.h"
#include "master/master_result.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace jxc {

// Where a list value may be in use: "select top 1 <column> from <table> where <column>=?"
// + extra, with the value's code (byName false) or its name (byName true).
// A table the account set lacks counts as not using it.
struct UseProbe {
    QString table;
    QString column;
    bool byName = false;
    QString extra;
};

// A small list of code + name: colours, units, shelves, departments, supplier types,
// customer types and zones differ only by this description.
struct CodeListKind {
    QString table, codeCol, nameCol;
    QString defaultCol;       // "默认选择" flag, kept unique; "" when the list has none
    QString order;            // order of the window's list: "id" or "id desc"
    int maxLength = 0;        // the name box's limit (0: none)
    QString protectedCode, protectedMessage; // a row that cannot be deleted
    QVector<UseProbe> inUse;
    QString inUseMessage;
    QStringList ledgerFlags;  // stock-ledger kinds whose ghs_sn/ghs_name name a row (departments)
    QString nameRequired, deleteQuestion;
    QString caption, nameCaption, newEntry; // window caption, name label, the lists' "add" entry

    static CodeListKind colours();
    static CodeListKind units();
    static CodeListKind shelves();
    static CodeListKind departments();
    static CodeListKind supplierTypes();
    static CodeListKind customerTypes();
    static CodeListKind zones();
};

struct CodeListRow {
    qint64 id = 0;
    QString code, name;
    bool isDefault = false;
};

class CodeList
{
public:
    explicit CodeList(CodeListKind kind);
    static CodeList colours() { return CodeList(CodeListKind::colours()); }
    static CodeList units() { return CodeList(CodeListKind::units()); }
    static CodeList shelves() { return CodeList(CodeListKind::shelves()); }
    static CodeList departments() { return CodeList(CodeListKind::departments()); }
    static CodeList supplierTypes() { return CodeList(CodeListKind::supplierTypes()); }
    static CodeList customerTypes() { return CodeList(CodeListKind::customerTypes()); }
    static CodeList zones() { return CodeList(CodeListKind::zones()); }

    const CodeListKind &kind() const { return m_kind; }

    QString listSql() const;
    QVector<CodeListRow> rows() const; // in the window's order
    QString nameOf(const QString &code) const;
    // The name as it is stored: trimmed, cut to the box's limit, cleaned.
    QString storedName(const QString &typed) const;

    MasterResult add(const QString &name, bool isDefault = false) const; // value: the new code
    MasterResult modify(const QString &code, const QString &name, bool isDefault = false) const;
    MasterResult checkDelete(const QString &code) const; // refusal, or the question to ask
    MasterResult remove(const QString &code) const;

private:
    CodeListKind m_kind;
};

// The lists of the dialogs that pick from these tables.
ComboItems departmentChoices(); // departments (value de_sn), then "添加新部门..." (value "-1")
ComboItems pickChoices(const CodeList &list); // types and zones of the partner dialogs: an empty entry, then the names by id

} // namespace jxc
