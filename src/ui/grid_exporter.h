#pragma once

#include "ui/grid_column.h"

#include <QString>
#include <QVariantList>
#include <functional>

class QWidget;

namespace jxc {

class BackgroundQuery;
class DataGrid;
class RecordTableModel;

// 导出 of a grid: its shown columns under their captions and the rows that pass its filter,
// in the grid's order. .xlsx through libxlsxwriter (numbers stay numbers, yes/no fields
// booleans, dates and other text stay text) or .csv (UTF-8 with a byte-order mark).
// Both are written a row at a time: the workbook keeps no more than the row being written
// (its sheet goes to a temporary file, strings inline), the CSV goes straight to the file.
// A file is written under a ".part" name beside the chosen one and takes that name only
// when it is whole, so a failed or cancelled export leaves nothing under it.
class GridExporter
{
public:
    static bool writeXlsx(const RecordTableModel &model, const QString &path, QString *error = nullptr);
    static bool writeCsv(const RecordTableModel &model, const QString &path, QString *error = nullptr);
    // By the file's suffix: ".csv" writes CSV, anything else an .xlsx workbook.
    static bool write(const RecordTableModel &model, const QString &path, QString *error = nullptr);

    // The rows of a statement written as the engine yields them, none held beyond the one
    // being written: the statement runs on `runner`'s own connection, each row goes to the
    // file in its worker. The columns are taken as a grid takes them (caption, kind, Auto
    // judged from the fields). Handles events until it ends, so a QueryProgress on `runner`
    // shows and its 取消 stops it. True when the file is whole under `path`; false with
    // *error when it failed, with *error empty when cancelled.
    static bool writeQuery(BackgroundQuery &runner, const QString &sql, const QVariantList &params,
                           const GridColumns &columns, const QString &path, QString *error = nullptr);

    // The save dialog, proposing an .xlsx file; "" when cancelled.
    static QString askFileName(QWidget *parent, const QString &suggestedName = QString());
    // Asks for the file and writes the grid; a failure is shown as a message.
    // Returns the file written, "" when nothing was written.
    static QString exportGrid(const DataGrid *grid, QWidget *parent, const QString &suggestedName = QString());
    // 导出 of a grid whose rows are read on demand (a BackgroundQuery): asks for the file, then
    // runs the grid's statement again on a connection of its own and streams it (writeQuery)
    // with the notice and 取消 over the grid; the grid itself reads no further rows. The
    // columns are the grid's shown ones unless given. A failure is shown as a message.
    // Returns the file written, "" when nothing was written.
    static QString exportQuery(DataGrid *grid, const QString &sql, const QVariantList &params, QWidget *parent,
                               const QString &suggestedName = QString(), const GridColumns &columns = {});

    // Replaces the save dialog (tests); an empty function restores it.
    using FileNameProvider = std::function<QString(QWidget *parent, const QString &suggestedName)>;
    static void setFileNameProvider(FileNameProvider provider);
    // Rows a sheet takes below its header before the next sheet begins (tests); 0 restores
    // the workbook's own limit.
    static void setSheetRows(int rows);
    // The name a file is written under until it is whole.
    static QString partName(const QString &path) { return path + QStringLiteral(".part"); }
};

} // namespace jxc
