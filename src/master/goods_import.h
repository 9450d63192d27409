#pragma once

#include "common/services.h"
#include "master/master_result.h"

#include <QString>
#include <QVector>
#include <functional>

namespace jxc {

// The goods column a spreadsheet column title feeds, from the fixed map jxc_import; "" when
// the title is not in the map for that table.
QString getImportFieldId(const QString &title, const QString &table);

// One column of the opened spreadsheet (jxc_importchk).
struct ImportColumn {
    qint64 id = 0;
    QString excelField; // the column title as the sheet gives it
    QString fieldId;    // the goods column it feeds, "" for none
    bool used = false;
    int image = 0;
};

// One importable spreadsheet row (jxc_importdata).
struct ImportLine {
    qint64 id = 0;
    QString text; // "[" + code + "]" + name
    bool selected = false;
    int image = 1; // GoodsImport::LineImage
    QString status;
};

// The counters of one import run.
struct ImportSummary {
    int total = 0;     // rows that took part: imported, failed or left out by their check box
    int imported = 0;
    int cancelled = 0; // rows whose check box was cleared
    bool stopped = false; // the user ended the run before its last row
    int failed() const { return total - cancelled - imported; }
    QString message() const; // the closing report of the import
};

// The goods import wizard's work: the class the goods go to, the spreadsheet and its column
// map, the list of rows, and the import itself. Every value read from the sheet reaches the
// books as a bound parameter.
//
// A row takes part when its name cell is not empty and, without automatic codes, its code
// cell is not empty either; with automatic codes the code cell is not needed. The list and
// the import apply the same rule, so each taking part row meets its own list line.
class GoodsImport
{
public:
    enum LineImage { Waiting = 1, Imported = 2, Failed = 3 };

    static const QString kNotSpreadsheet; // 您没有安装Excel或导入文件不是Excel，不能进行导入操作！
    static const QString kNoData;         // 模板中没有数据，不能进行导入操作！
    static const QString kCodeEmpty;      // 导入失败,商品编号不能为空!
    static const QString kNameEmpty;      // 导入失败,商品名称不能为空!
    static const QString kUnitEmpty;      // 导入失败,单位不能为空!
    static const QString kCodeExists;     // 导入失败,商品编号已经存在!
    static const QString kNameExists;     // 导入失败,商品名称已经存在!
    static const QString kImportedText;   // 导入成功
    // The column title that feeds the barcode (g_sptm), offered even where jxc_import lacks it.
    static const QString kBarcodeTitle;   // 商品条码
    // Reasons of rows whose cells cannot be taken: title of the spreadsheet column.
    static QString notANumber(const QString &title);
    static QString formulaWithoutValue(const QString &title);
    static QString tooLong(const QString &title, int width);
    static const QString kFileFilter;     // the file dialog's filter: .xls and .xlsx
    static const QString kTemplatePath;   // the template under the program folder

    // The sheet a file is read through: its name without the extension.
    static QString sheetNameOf(const QString &path);
    static QString fieldsTitle(int columns); // 请选择要导入的字段（共N个字段）
    static QString listTitle(int lines);     // 选择要导入的 商品资料（共N条记录）

    // ---- the class: a real class without sub-classes
    static bool canImportInto(int classCid);
    bool setClass(int classCid); // false (and no class kept) when the class cannot take goods
    int classCid() const { return m_classCid; }
    QString classSn() const { return m_classSn; }
    QString className() const { return m_className; }

    // ---- options of the pages
    void setAutoCode(bool on) { m_autoCode = on; }
    bool autoCode() const { return m_autoCode; }
    void setSelectAll(bool on) { m_selectAll = on; }
    bool selectAll() const { return m_selectAll; }
    void setUniqueNames(bool on) { m_uniqueNames = on; }
    bool uniqueNames() const { return m_uniqueNames; }

    // ---- the column map
    static void clearColumns();
    // Reads the sheet's column titles into jxc_importchk, each mapped when jxc_import knows
    // it. Refused with kNotSpreadsheet when the file cannot be read through its sheet.
    // Value: the number of columns.
    MasterResult openFile(const QString &path);
    bool hasFile() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString sheet() const { return m_sheet; }
    static QVector<ImportColumn> columns();
    static ComboItems fieldChoices(); // goods columns by jxc_import's titles, in its order
    // Clearing a column's check box also clears its goods column.
    static void setColumn(qint64 id, bool used, const QString &fieldId = {});

    // ---- the list of rows
    // Empties jxc_importdata and lists the rows that take part, each "[code]name", waiting,
    // selected as 全选 says. Value: the number of lines; refused when the sheet cannot be read.
    MasterResult buildList();
    static QVector<ImportLine> lines();
    static void selectAllLines(bool on);
    static void setLineSelected(qint64 id, bool on);
    static bool anyLineSelected();

    // ---- the import
    // Told before each row how many of the list's lines are done; false ends the run there.
    using Progress = std::function<bool(int done, int total)>;
    // Refused with kNoData for an empty list; else value: the closing report. Each row is
    // imported whole or not at all; a row whose cells cannot be taken (a price that is no
    // number, a formula without its value, a text longer than its column) fails with the
    // reason and the run goes on. A database error ends the run at its row (thrown); the
    // rows before stay imported. A line already imported by an earlier run is left as it
    // is and not counted again.
    MasterResult run(const Progress &progress = {});
    const ImportSummary &summary() const { return m_summary; }

    // Closes the work-table queries (Q_Import, Q_Importchk, Q_ImportData).
    static void closeQueries();

private:
    QString m_path;
    QString m_sheet;
    int m_classCid = 0;
    QString m_classSn;
    QString m_className;
    bool m_autoCode = true;
    bool m_selectAll = true;
    bool m_uniqueNames = false;
    ImportSummary m_summary;
};

} // namespace jxc
