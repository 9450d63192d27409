#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace jxc {

class DataGrid;
class RecordTableModel;

// 导出 of a grid: its shown columns under their captions and the rows that pass its filter,
// in the grid's order. .xlsx through libxlsxwriter (numbers stay numbers, yes/no fields
// booleans, dates and other text stay text) or .csv (UTF-8 with a byte-order mark).
class GridExporter
{
public:
    static bool writeXlsx(const RecordTableModel &model, const QString &path, QString *error = nullptr);
    static bool writeCsv(const RecordTableModel &model, const QString &path, QString *error = nullptr);
    // By the file's suffix: ".csv" writes CSV, anything else an .xlsx workbook.
    static bool write(const RecordTableModel &model, const QString &path, QString *error = nullptr);

    // The save dialog, proposing an .xlsx file; "" when cancelled.
    static QString askFileName(QWidget *parent, const QString &suggestedName = QString());
    // Asks for the file and writes the grid; a failure is shown as a message.
    // Returns the file written, "" when nothing was written.
    static QString exportGrid(const DataGrid *grid, QWidget *parent, const QString &suggestedName = QString());

    // Replaces the save dialog (tests); an empty function restores it.
    using FileNameProvider = std::function<QString(QWidget *parent, const QString &suggestedName)>;
    static void setFileNameProvider(FileNameProvider provider);
};

} // namespace jxc
