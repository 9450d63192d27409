#pragma once
// Reads the sheets of an Excel workbook (.xls through FreeXL, .xlsx through
// libzip + pugixml) into plain tables, for the goods import.

#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <stdexcept>

namespace jxc {

struct SheetData {
    QString name;     // sheet name as in the workbook
    // First non-empty row, as text. Empty titles become "F1", "F2", ... by
    // 1-based position, like the Jet text driver.
    QStringList columns;
    // Following rows, each exactly columns.size() wide. Cells: QVariant() for
    // empty, qlonglong for integral numbers, double for other numbers, QString
    // for text. Booleans are qlonglong 1/0, error cells are empty, dates are
    // their Excel serial number (1900 date system).
    QVector<QVector<QVariant>> rows;
    // Formula cells of rows whose value the file does not hold: (row, column) as in rows,
    // the cell itself empty. A program that leaves the calculation to Excel writes no
    // result, or a 0 while asking for a recalculation on load; an error result (#REF! ...)
    // is no value either.
    QSet<QPair<int, int>> formulasWithoutValue;
    bool hasValueless(int row, int column) const { return formulasWithoutValue.contains({row, column}); }
};

// what() is UTF-8 text with a Chinese and an English part.
class SpreadsheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SpreadsheetFile {
public:
    // The format is decided by the file's first bytes, never by its extension.
    // Throws SpreadsheetError if the file is missing, unreadable, damaged or
    // not a workbook.
    static SpreadsheetFile open(const QString& path);

    QString path() const { return path_; }
    // Worksheets in workbook order (chart sheets are left out of .xlsx files).
    QStringList sheetNames() const { return names_; }

    // Case-insensitive lookup. The file is read again on every call, so the
    // object holds no open handle and copies are independent.
    // Throws SpreadsheetError naming the sheet when it does not exist.
    SheetData sheet(const QString& name) const;

private:
    enum class Format { Xls, Xlsx };

    SpreadsheetFile() = default;

    QString path_;
    Format format_ = Format::Xlsx;
    QStringList names_;
    QStringList xlsxParts_;        // zip entry of each sheet, parallel to names_
    QString xlsxSharedStrings_;    // zip entry of the shared strings, may be empty
    bool xlsxRecalcOnLoad_ = false; // cached formula results may be placeholders
};

} // namespace jxc
