#include "ui/grid_exporter.h"

#include "db/number_text.h"
#include "ui/data_grid.h"
#include "ui/display_formats.h"
#include "ui/message_service.h"
#include "ui/record_table_model.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <xlsxwriter.h>

namespace jxc {

namespace {
GridExporter::FileNameProvider g_provider;

enum class CellKind { Empty, Number, Boolean, Text };

struct ExportCell {
    CellKind kind = CellKind::Empty;
    double number = 0;
    QString text;
};

ExportCell exportCell(const RecordTableModel &model, int row, int column)
{
    const QVariant v = model.value(row, column);
    ExportCell cell;
    if (v.isNull() || !v.isValid())
        return cell;
    const ColumnKind kind = model.kindOf(column);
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
    double w = 0;
    for (QChar c : text)
        w += c.unicode() > 0x2e80 ? 2 : 1;
    return w;
}

QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')
        && text.trimmed() == text)
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}
} // namespace

bool GridExporter::writeXlsx(const RecordTableModel &model, const QString &path, QString *error)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("无法创建文件 %1").arg(path);
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format *header = workbook_add_format(book);
    format_set_bold(header);
    lxw_format *amount = workbook_add_format(book);
    const QByteArray amountFormat = (QStringLiteral("#,##0.") + QString(amountDecimals(), u'0')).toUtf8();
    format_set_num_format(amount, amountFormat.constData());

    const int columns = model.visibleColumnCount();
    const int rows = model.matchedRowCount();
    std::vector<double> widths(columns, 8);
    for (int c = 0; c < columns; ++c) {
        const QByteArray caption = model.visibleColumn(c).caption.toUtf8();
        worksheet_write_string(sheet, 0, lxw_col_t(c), caption.constData(), header);
        widths[c] = std::max(widths[c], textWidth(model.visibleColumn(c).caption) + 2);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const ExportCell cell = exportCell(model, r, c);
            const lxw_row_t row = lxw_row_t(r + 1);
            switch (cell.kind) {
            case CellKind::Empty:
                break;
            case CellKind::Number:
                worksheet_write_number(sheet, row, lxw_col_t(c), cell.number,
                                       model.kindOf(c) == ColumnKind::Amount ? amount : nullptr);
                break;
            case CellKind::Boolean:
                worksheet_write_boolean(sheet, row, lxw_col_t(c), int(cell.number), nullptr);
                break;
            case CellKind::Text: {
                const QByteArray text = cell.text.toUtf8();
                worksheet_write_string(sheet, row, lxw_col_t(c), text.constData(), nullptr);
                if (r < 200)
                    widths[c] = std::max(widths[c], std::min(textWidth(cell.text) + 2, 60.0));
                break;
            }
            }
        }
    }
    for (int c = 0; c < columns; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("写入文件 %1 失败：%2").arg(path, QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    return true;
}

bool GridExporter::writeCsv(const RecordTableModel &model, const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("无法创建文件 %1").arg(path);
        return false;
    }
    QString out;
    const int columns = model.visibleColumnCount();
    QStringList line;
    for (int c = 0; c < columns; ++c)
        line << csvField(model.visibleColumn(c).caption);
    out += line.join(u',') + QStringLiteral("\r\n");
    for (int r = 0; r < model.matchedRowCount(); ++r) {
        line.clear();
        for (int c = 0; c < columns; ++c) {
            const ExportCell cell = exportCell(model, r, c);
            switch (cell.kind) {
            case CellKind::Empty:
                line << QString();
                break;
            case CellKind::Number:
                line << numberText(cell.number);
                break;
            case CellKind::Boolean:
                line << (cell.number != 0 ? QStringLiteral("True") : QStringLiteral("False"));
                break;
            case CellKind::Text:
                line << csvField(cell.text);
                break;
            }
        }
        out += line.join(u',') + QStringLiteral("\r\n");
    }
    // The byte-order mark makes spreadsheet programs read the Chinese text as UTF-8.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + out.toUtf8();
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        if (error)
            *error = QStringLiteral("写入文件 %1 失败").arg(path);
        return false;
    }
    return true;
}

bool GridExporter::write(const RecordTableModel &model, const QString &path, QString *error)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return writeCsv(model, path, error);
    return writeXlsx(model, path, error);
}

QString GridExporter::askFileName(QWidget *parent, const QString &suggestedName)
{
    if (g_provider)
        return g_provider(parent, suggestedName);
    QString start = suggestedName;
    if (QFileInfo(start).isRelative())
        start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(start);
    QString selected;
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("导出"), start,
                                                QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"), &selected);
    if (path.isEmpty())
        return path;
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
    if (!write(*grid->model(), path, &error)) {
        showMsg(error, parent);
        return QString();
    }
    return path;
}

void GridExporter::setFileNameProvider(FileNameProvider provider)
{
    g_provider = std::move(provider);
}

} // namespace jxc
