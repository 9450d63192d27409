/*
 * Writes a grid's rows to an .xlsx workbook or a CSV file through one RowWriter interface:
 * writeModel feeds it the filtered rows of a RecordTableModel, and writeQuery feeds it the rows of
 * a statement that a BackgroundQuery worker streams. Each value first becomes an ExportCell
 * (empty, number, boolean or text) according to its column's kind, and each writer turns that cell
 * into its own format. A writer is opened on the partName file and receives header once. It then
 * gets cell calls in column order, with endRow closing each row, and ends with either discard or
 * finish, which closes it and renames the part file to the chosen path. The file-name provider and
 * the sheet row limit are process-wide settings kept here.
 */
#include "ui/grid_exporter.h"

#include "db/number_text.h"
#include "db/recordset.h"
#include "ui/background_query.h"
#include "ui/data_grid.h"
#include "ui/display_formats.h"
#include "ui/message_service.h"
#include "ui/query_progress.h"
#include "ui/record_table_model.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <xlsxwriter.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace jxc {

namespace {
// Set by setFileNameProvider; while it holds a function, askFileName returns that function's
// answer and shows no dialog.
GridExporter::FileNameProvider g_provider;
// Read by XlsxRows::endRow for every row; setSheetRows changes it.
int g_sheetRows = 0; // 0: as many as a sheet holds below its header

// An Empty cell is skipped by both writers, leaving a blank spreadsheet cell or an empty CSV
// field.
enum class CellKind { Empty, Number, Boolean, Text };

// For Number and Boolean the value sits in number, a boolean as 1 or 0; text is kept only for
// Text.
struct ExportCell {
    CellKind kind = CellKind::Empty;
    double number = 0;
    QString text;
};

// Chooses the cell type from the variant's type first and the column kind second. Examples: an int
// 3 in a Check column becomes boolean 1; a double 2.5 elsewhere becomes a number; the string "
// 12.50" in an Amount column is trimmed and becomes the number 12.5; "abc" in the same column
// stays text. A null or invalid value gives an empty cell.
ExportCell exportCell(const QVariant &v, ColumnKind kind)
{
    ExportCell cell;
    if (v.isNull() || !v.isValid())
        return cell;
    switch (v.typeId()) {
    case QMetaType::Bool:
        cell.kind = CellKind::Boolean;
        cell.number = v.toBool() ? 1 : 0;
        return cell;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        if (kind == ColumnKind::Check) {
            cell.kind = CellKind::Boolean;
            cell.number = v.toDouble() != 0 ? 1 : 0;
        } else {
            cell.kind = CellKind::Number;
            cell.number = v.toDouble();
        }
        return cell;
    default:
        break;
    }
    cell.text = v.toString();
    // A money or quantity column read back as text is still a number.
    if (kind == ColumnKind::Amount || kind == ColumnKind::Quantity || kind == ColumnKind::Number) {
        bool ok = false;
        const double d = cell.text.trimmed().toDouble(&ok);
        if (ok) {
            cell.kind = CellKind::Number;
            cell.number = d;
            return cell;
        }
    }
    cell.kind = CellKind::Text;
    return cell;
}

// Spreadsheet column width in characters; CJK characters take two.
double textWidth(const QString &text)
{
    // For "商品ab" the sum is 2+2+1+1 = 6; the callers add 2 characters of padding.
    double w = 0;
    for (QChar c : text)
        w += c.unicode() > 0x2e80 ? 2 : 1;
    return w;
}

// Returns the text bare unless it holds a comma, quote or line break, or has leading or trailing
// white space. In those cases the text is wrapped in quotes with each inner quote doubled, so a,b
// becomes "a,b" and say "hi" becomes "say ""hi""".
QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')
        && text.trimmed() == text)
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A file written a row at a time: the header, then each row's cells in column order.
class RowWriter
{
public:
    virtual ~RowWriter() = default;
    // Opens `file`; messages name `shown`, the file the user chose.
    virtual bool open(const QString &file, const QString &shown, QString *error) = 0;
    // Called once, right after open; when it returns false, both callers discard the part file.
    virtual bool header(const QStringList &captions) = 0;
    // Called for each column of a row, from 0 upward; a writer that fails here reports the failure
    // later through endRow or close.
    virtual void cell(int column, const ExportCell &cell, ColumnKind kind) = 0;
    virtual bool endRow() = 0; // false when the row could not be written
    // Must succeed before the part file is renamed; when it returns false, the writer has already
    // removed its file.
    virtual bool close(QString *error) = 0;
    virtual void discard() = 0; // gives the file up, removing it
};

QString cannotCreate(const QString &shown)
{
    return QStringLiteral("无法创建文件 %1").arg(shown);
}

QString cannotWrite(const QString &shown)
{
    return QStringLiteral("写入文件 %1 失败").arg(shown);
}

// The workbook in libxlsxwriter's constant-memory mode: each row goes to the sheet's
// temporary file when the next begins, strings are written inline (a shared-string table
// would grow with every distinct text). Rows past a sheet's last go on in a new sheet
// under the same header.
class XlsxRows : public RowWriter
{
public:
    // A workbook that was never closed, because the export was abandoned, is freed here without
    // being written.
    ~XlsxRows() override
    {
        if (m_book)
            lxw_workbook_free(m_book);
    }
    bool open(const QString &file, const QString &shown, QString *error) override
    {
        m_file = file;
        m_shown = shown;
        // The workbook is only written when closed: find out now that the file can be made.
        QFile probe(file);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (error)
                *error = cannotCreate(shown);
            return false;
        }
        probe.close();
        lxw_workbook_options options{};
        // Constant-memory mode makes the library move each finished row to a temporary file
        // instead of keeping the whole sheet in memory.
        options.constant_memory = LXW_TRUE;
        const QByteArray name = QFile::encodeName(file);
        m_book = workbook_new_opt(name.constData(), &options);
        if (!m_book) {
            QFile::remove(file);
            if (error)
                *error = cannotCreate(shown);
            return false;
        }
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        m_amount = workbook_add_format(m_book);
        // Amount cells use a pattern with thousands separators and the amount decimals setting:
        // with 2 decimals it is "#,##0.00", so 1234.5 shows as 1,234.50.
        const QByteArray amountFormat = (QStringLiteral("#,##0.") + QString(amountDecimals(), u'0')).toUtf8();
        format_set_num_format(m_amount, amountFormat.constData());
        return true;
    }
    bool header(const QStringList &captions) override
    {
        m_captions = captions;
        // Each column starts 8 characters wide and widens to fit its caption plus 2, so "商品名称"
        // gives 8+2 = 10.
        m_widths.assign(captions.size(), 8);
        for (int c = 0; c < captions.size(); ++c)
            m_widths[c] = std::max(m_widths[c], textWidth(captions[c]) + 2);
        return addSheet();
    }
    void cell(int column, const ExportCell &cell, ColumnKind kind) override
    {
        // A full sheet is replaced only on the first cell of the next row, so no empty sheet is
        // added after the last row.
        if (m_sheetFull) {
            m_sheetFull = false;
            if (!addSheet())
                m_failed = true;
        }
        // Row 0 of every sheet holds the header, so data row m_row is written one row below it.
        const lxw_row_t row = lxw_row_t(m_row + 1);
        const lxw_col_t col = lxw_col_t(column);
        lxw_error rc = LXW_NO_ERROR;
        switch (cell.kind) {
        case CellKind::Empty:
            break;
        case CellKind::Number:
            rc = worksheet_write_number(m_sheet, row, col, cell.number, kind == ColumnKind::Amount ? m_amount : nullptr);
            break;
        case CellKind::Boolean:
            rc = worksheet_write_boolean(m_sheet, row, col, int(cell.number), nullptr);
            break;
        case CellKind::Text: {
            const QByteArray text = cell.text.toUtf8();
            rc = worksheet_write_string(m_sheet, row, col, text.constData(), nullptr);
            // Widths are measured only over the first 200 data rows of the whole export and capped
            // at 60 characters, so one long text cannot stretch a column without bound and later
            // rows cost no measuring.
            if (m_rows < 200)
                m_widths[column] = std::max(m_widths[column], std::min(textWidth(cell.text) + 2, 60.0));
            break;
        }
        }
        if (rc != LXW_NO_ERROR)
            m_failed = true;
    }
    bool endRow() override
    {
        ++m_row;
        ++m_rows;
        // With setSheetRows(3), the third row of a sheet sets m_sheetFull and the fourth row
        // starts Sheet2 under the same header. With 0, the limit is the library's last row minus
        // the header row.
        if (m_row >= (g_sheetRows > 0 ? g_sheetRows : LXW_ROW_MAX - 1))
            m_sheetFull = true;
        return !m_failed;
    }
    bool close(QString *error) override
    {
        // Widths are final only at this point, so they are applied now, the same widths to every
        // sheet.
        for (lxw_worksheet *sheet : m_sheets)
            for (int c = 0; c < int(m_widths.size()); ++c)
                worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), m_widths[c], nullptr);
        // workbook_close writes the file and also frees the workbook, so the pointer is dropped
        // whatever the result.
        const lxw_error rc = workbook_close(m_book);
        m_book = nullptr;
        // A cell or sheet failure recorded earlier fails the export even when the close itself
        // succeeded.
        if (rc != LXW_NO_ERROR || m_failed) {
            if (error)
                *error = rc != LXW_NO_ERROR
                             ? QStringLiteral("写入文件 %1 失败：%2").arg(m_shown, QString::fromUtf8(lxw_strerror(rc)))
                             : cannotWrite(m_shown);
            QFile::remove(m_file);
            return false;
        }
        return true;
    }
    // Frees the workbook without writing it and removes the file that open created as a probe.
    void discard() override
    {
        if (m_book)
            lxw_workbook_free(m_book);
        m_book = nullptr;
        QFile::remove(m_file);
    }

private:
    // Sheets are named Sheet1, Sheet2 and so on; each begins with the captions in bold in row 0,
    // and the row counter restarts for it.
    bool addSheet()
    {
        const QByteArray name = QStringLiteral("Sheet%1").arg(m_sheets.size() + 1).toUtf8();
        m_sheet = workbook_add_worksheet(m_book, name.constData());
        if (!m_sheet)
            return false;
        m_sheets.push_back(m_sheet);
        m_row = 0;
        for (int c = 0; c < m_captions.size(); ++c) {
            const QByteArray caption = m_captions[c].toUtf8();
            worksheet_write_string(m_sheet, 0, lxw_col_t(c), caption.constData(), m_bold);
        }
        return true;
    }

    QString m_file, m_shown;
    lxw_workbook *m_book = nullptr;
    lxw_format *m_bold = nullptr, *m_amount = nullptr;
    std::vector<lxw_worksheet *> m_sheets;
    lxw_worksheet *m_sheet = nullptr;
    QStringList m_captions;
    std::vector<double> m_widths;
    qint64 m_row = 0;  // rows below the header of the current sheet
    qint64 m_rows = 0; // rows in all
    bool m_sheetFull = false, m_failed = false;
};

// CSV straight to the file, one line at a time.
class CsvRows : public RowWriter
{
public:
    bool open(const QString &file, const QString &shown, QString *error) override
    {
        m_shown = shown;
        m_file.setFileName(file);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (error)
                *error = cannotCreate(shown);
            return false;
        }
        // The byte-order mark makes spreadsheet programs read the Chinese text as UTF-8.
        return m_file.write("\xEF\xBB\xBF", 3) == 3;
    }
    // The header is a line like any other, so it goes out through endRow.
    bool header(const QStringList &captions) override
    {
        for (int c = 0; c < captions.size(); ++c) {
            if (c > 0)
                m_line += u',';
            m_line += csvField(captions[c]);
        }
        return endRow();
    }
    // The kind is not needed here, because numbers and booleans are already resolved in the
    // ExportCell.
    void cell(int column, const ExportCell &cell, ColumnKind) override
    {
        if (column > 0)
            m_line += u',';
        switch (cell.kind) {
        case CellKind::Empty:
            break;
        case CellKind::Number:
            m_line += numberText(cell.number);
            break;
        case CellKind::Boolean:
            // Booleans are written as the words True and False, unquoted.
            m_line += cell.number != 0 ? QStringLiteral("True") : QStringLiteral("False");
            break;
        case CellKind::Text:
            m_line += csvField(cell.text);
            break;
        }
    }
    // Each row is encoded and written as soon as it ends; a short write is reported as a failure.
    bool endRow() override
    {
        m_line += QStringLiteral("\r\n");
        const QByteArray bytes = m_line.toUtf8();
        m_line.clear();
        return m_file.write(bytes) == bytes.size();
    }
    bool close(QString *error) override
    {
        // Checking the device error as well as flush catches a failure in any earlier buffered
        // write.
        const bool ok = m_file.flush() && m_file.error() == QFileDevice::NoError;
        m_file.close();
        if (!ok) {
            if (error)
                *error = cannotWrite(m_shown);
            m_file.remove();
        }
        return ok;
    }
    void discard() override
    {
        m_file.close();
        m_file.remove();
    }

private:
    QString m_shown;
    QFile m_file;
    QString m_line; // the row being written
};

// The comparison ignores case, so "report.CSV" counts as CSV; any other suffix, or none, means
// xlsx.
bool isCsv(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<RowWriter> rowWriter(bool csv)
{
    if (csv)
        return std::make_unique<CsvRows>();
    return std::make_unique<XlsxRows>();
}

// The whole file takes the chosen name in one step, replacing a file of that name (the save
// dialog asked before): until then the old file stays as it was.
bool finish(RowWriter &w, const QString &part, const QString &path, QString *error)
{
    if (!w.close(error))
        return false;
    // When the rename fails, the part file is removed, so neither a part file nor a partial file
    // is left behind.
    std::error_code failed;
    std::filesystem::rename(std::filesystem::path(part.toStdU16String()), std::filesystem::path(path.toStdU16String()),
                            failed);
    if (failed) {
        QFile::remove(part);
        if (error)
            *error = cannotWrite(path);
        return false;
    }
    return true;
}

// Writes only the model's visible columns and its matched rows, in model order, converting each
// cell by its column's kind.
bool writeModel(const RecordTableModel &model, const QString &path, bool csv, QString *error)
{
    const std::unique_ptr<RowWriter> w = rowWriter(csv);
    const QString part = GridExporter::partName(path);
    if (!w->open(part, path, error))
        return false;
    const int columns = model.visibleColumnCount();
    QStringList captions;
    for (int c = 0; c < columns; ++c)
        captions << model.visibleColumn(c).caption;
    bool ok = w->header(captions);
    // The loop stops at the first row that fails to write.
    for (int r = 0; ok && r < model.matchedRowCount(); ++r) {
        for (int c = 0; c < columns; ++c)
            w->cell(c, exportCell(model.value(r, c), model.kindOf(c)), model.kindOf(c));
        ok = w->endRow();
    }
    // A failed header or row discards the part file, and the chosen file is left as it was.
    if (!ok) {
        w->discard();
        if (error)
            *error = cannotWrite(path);
        return false;
    }
    return finish(*w, part, path, error);
}

// The kind of a column of a streamed statement, as the grid resolves it: Auto by the
// field's type; an expression by its first value that is not null within the first rows.
ColumnKind kindOfField(ColumnKind declared, ColumnType type, bool *judge)
{
    *judge = false;
    // A kind set on the column wins over the field's type.
    if (declared != ColumnKind::Auto)
        return declared;
    switch (type) {
    case ColumnType::Bit:
        return ColumnKind::Check;
    case ColumnType::Money:
    case ColumnType::Integer:
    case ColumnType::Real:
    case ColumnType::Counter:
        return ColumnKind::Number;
    case ColumnType::Text:
        return ColumnKind::Text;
    // For an unknown type the result is Text for now, with *judge set so the row callback can
    // decide from the values.
    case ColumnType::Unknown:
        break;
    }
    *judge = true;
    return ColumnKind::Text;
}

constexpr int kJudgedRows = 50; // the grid judges an expression by as many rows
} // namespace

bool GridExporter::writeXlsx(const RecordTableModel &model, const QString &path, QString *error)
{
    return writeModel(model, path, false, error);
}

bool GridExporter::writeCsv(const RecordTableModel &model, const QString &path, QString *error)
{
    return writeModel(model, path, true, error);
}

bool GridExporter::write(const RecordTableModel &model, const QString &path, QString *error)
{
    return writeModel(model, path, isCsv(path), error);
}

bool GridExporter::writeQuery(BackgroundQuery &runner, const QString &sql, const QVariantList &params,
                              const GridColumns &columns, const QString &path, QString *error)
{
    // Cleared first so that a cancelled export, which sets no message, returns with *error empty.
    if (error)
        error->clear();
    const std::unique_ptr<RowWriter> w = rowWriter(isCsv(path));
    const QString part = partName(path);
    if (!w->open(part, path, error))
        return false;
    GridColumns shown;
    QStringList captions;
    // Hidden columns are left out completely: neither their captions nor their cells reach the
    // file.
    for (const GridColumn &c : columns) {
        if (c.visible) {
            shown << c;
            captions << c.caption;
        }
    }
    if (!w->header(captions)) {
        w->discard();
        if (error)
            *error = cannotWrite(path);
        return false;
    }

    // Touched only in the worker while the statement runs; read here after it ended.
    struct Stream {
        std::vector<int> source; // field of each shown column, -1 when the statement has none
        std::vector<ColumnKind> kinds;
        std::vector<char> judge;
        qint64 rows = 0;
        bool writeFailed = false;
    } st;
    // Every column starts as Text with no source field, so a column whose field the statement
    // lacks exports as empty cells.
    const int n = int(shown.size());
    st.source.assign(n, -1);
    st.kinds.assign(n, ColumnKind::Text);
    st.judge.assign(n, 0);
    // Called with the statement's fields before any row arrives. It matches each shown column to a
    // field by name, ignoring case, and resolves the column's kind. A column without a matching
    // field is passed on as Text, so it is never judged.
    const auto shape = [&](const std::vector<FieldInfo> &fields) {
        for (int c = 0; c < n; ++c) {
            const QString name = shown[c].field.toLower();
            for (int f = 0; f < int(fields.size()); ++f) {
                if (fields[f].name.toLower() == name) { // the first of equal names, as in a Recordset
                    st.source[c] = f;
                    break;
                }
            }
            bool judge = false;
            st.kinds[c] = kindOfField(shown[c].kind, st.source[c] >= 0 ? fields[st.source[c]].type : ColumnType::Text,
                                      &judge);
            st.judge[c] = judge;
        }
    };
    RowWriter *out = w.get();
    // Called for each row in the worker. Values are indexed by field position, and a column
    // without a field, or whose field lies beyond the row's values, gets the null QVariant.
    const auto row = [&st, n, out](std::vector<QVariant> &&values) {
        static const QVariant none;
        for (int c = 0; c < n; ++c) {
            const QVariant &v = st.source[c] >= 0 && st.source[c] < int(values.size()) ? values[st.source[c]] : none;
            // A column still to be judged takes its kind from its first non-null value within the
            // first 50 rows: a bool gives Check, an int, long long or double gives Number,
            // anything else Text. If those 50 values are all null, the column stays Text.
            if (st.judge[c] && st.rows < kJudgedRows && !v.isNull()) {
                st.kinds[c] = v.typeId() == QMetaType::Bool ? ColumnKind::Check
                              : (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                                 || v.typeId() == QMetaType::Double)
                                  ? ColumnKind::Number
                                  : ColumnKind::Text;
                st.judge[c] = 0;
            }
            out->cell(c, exportCell(v, st.kinds[c]), st.kinds[c]);
        }
        ++st.rows;
        // A failed write returns false to the runner and is remembered, so the check below reports
        // a write error rather than a cancel.
        if (!out->endRow()) {
            st.writeFailed = true;
            return false;
        }
        return true;
    };
    runner.stream(sql, params, shape, row);
    // If stream returns while the worker is still running, a local event loop runs until stopped,
    // so the progress notice repaints and its cancel button can be clicked.
    if (runner.isBusy()) {
        QEventLoop loop;
        QObject::connect(&runner, &BackgroundQuery::stopped, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A write failure gives the write message and a failed statement gives the runner's error. Any
    // other outcome, such as a cancel, gives an empty message.
    if (st.writeFailed || runner.outcome() != BackgroundQuery::Outcome::Finished) {
        w->discard();
        if (error)
            *error = st.writeFailed                                         ? cannotWrite(path)
                     : runner.outcome() == BackgroundQuery::Outcome::Failed ? runner.error()
                                                                            : QString();
        return false;
    }
    return finish(*w, part, path, error);
}

QString GridExporter::askFileName(QWidget *parent, const QString &suggestedName)
{
    if (g_provider)
        return g_provider(parent, suggestedName);
    QString start = suggestedName;
    // A bare name such as "导出.xlsx" is proposed inside the user's documents folder.
    if (QFileInfo(start).isRelative())
        start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(start);
    QString selected;
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("导出"), start,
                                                QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"), &selected);
    if (path.isEmpty())
        return path;
    // A name typed without a suffix takes one from the chosen filter: the CSV filter gives .csv,
    // and otherwise .xlsx is added.
    if (QFileInfo(path).suffix().isEmpty())
        path += selected.contains(QLatin1String("csv")) ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    return path;
}

QString GridExporter::exportGrid(const DataGrid *grid, QWidget *parent, const QString &suggestedName)
{
    const QString path = askFileName(parent, suggestedName.isEmpty() ? QStringLiteral("导出.xlsx") : suggestedName);
    if (path.isEmpty())
        return path;
    QString error;
    // The failure is shown over parent and an empty path is returned, so callers can treat "" as
    // nothing written.
    if (!write(*grid->model(), path, &error)) {
        showMsg(error, parent);
        return QString();
    }
    return path;
}

QString GridExporter::exportQuery(DataGrid *grid, const QString &sql, const QVariantList &params, QWidget *parent,
                                  const QString &suggestedName, const GridColumns &columns)
{
    const QString path = askFileName(parent, suggestedName.isEmpty() ? QStringLiteral("导出.xlsx") : suggestedName);
    if (path.isEmpty())
        return path;
    // Without given columns, the grid's visible columns are used, with their captions and kinds.
    GridColumns shown = columns;
    if (shown.isEmpty()) {
        const RecordTableModel *model = grid->model();
        for (int c = 0; c < model->visibleColumnCount(); ++c)
            shown << model->visibleColumn(c);
    }
    // A connection of its own: the grid's statement stays where it paused. The window may
    // go while the rows are written: the export stops with it.
    BackgroundQuery runner;
    // The QPointer follows the notice: if the notice is deleted while the export runs, the delete
    // below gets null and does nothing.
    const QPointer<QueryProgress> progress = new QueryProgress(&runner, grid, QStringLiteral("正在导出，请稍候…"));
    progress->setObjectName(QStringLiteral("exportProgress"));
    // parent may be deleted during writeQuery's event loop; the guarded pointer then yields null
    // instead of a dangling widget.
    const QPointer<QWidget> owner = parent;
    // If the grid is destroyed while rows are written, the runner is cancelled and writeQuery
    // returns an empty error, so no message is shown.
    QObject::connect(grid, &QObject::destroyed, &runner, &BackgroundQuery::cancel);
    QString error;
    const bool written = writeQuery(runner, sql, params, shown, path, &error);
    delete progress.data();
    if (!written) {
        if (!error.isEmpty())
            showMsg(error, owner.data());
        return QString();
    }
    return path;
}

void GridExporter::setSheetRows(int rows)
{
    g_sheetRows = rows;
}

void GridExporter::setFileNameProvider(FileNameProvider provider)
{
    // Storing an empty function switches the dialog back on, because askFileName only uses the
    // provider when one is set.
    g_provider = std::move(provider);
}

} // namespace jxc
