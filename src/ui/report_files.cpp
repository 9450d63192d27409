/*
 * Works out where print templates are stored and builds reports from them. folder() picks the
 * report directory, the path helpers place voucher and list templates inside it, and readable()
 * maps a path to the file that is actually read. voucher() and the list() overloads start from a
 * built-in layout and load a template file over it; gridList() also binds a grid's rows as the
 * voucher dataset.
 */
#include "ui/report_files.h"

#include "db/datamodule.h"
#include "db/install_paths.h"
#include "ui/data_grid.h"
#include "ui/list_layout.h"
#include "ui/message_service.h"
#include "ui/record_table_model.h"
#include "ui/report.h"
#include "ui/voucher_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace jxc {

QString ReportFiles::folder()
{
    // Falls back to the executable's directory when there is no data module or its program folder
    // setting is empty.
    const QString program = F_DataModule ? F_DataModule->settings().programFolder : QString();
    return QDir(program.isEmpty() ? QCoreApplication::applicationDirPath() : program).filePath(QStringLiteral("report"));
}

QString ReportFiles::readable(const QString &path)
{
    // The program folder is the report folder's parent, and readableFile receives the path
    // relative to it.
    const QString program = QFileInfo(folder()).path();
    return install::readableFile(program, QDir(program).relativeFilePath(path));
}

QString ReportFiles::voucherPath(VoucherKind kind)
{
    return QDir(folder()).filePath(voucherSpec(kind).base + kExtension);
}

QString ReportFiles::listPath(const QString &name)
{
    return QDir(folder()).filePath(QStringLiteral("lists/") + name + kExtension);
}

Report ReportFiles::voucher(VoucherKind kind, QWidget *parent)
{
    Report report(VoucherLayout::build(kind));
    const QString path = readable(voucherPath(kind));
    QString error;
    if (!report.loadFromFile(path, &error)) {
        // The message says whether the file exists but failed to load or is absent.
        const QString why = QFileInfo::exists(path) ? QStringLiteral("无法使用") : QStringLiteral("不存在");
        showMsg(QStringLiteral("打印模板文件“%1”%2，将按系统内置的格式打印！").arg(QDir::toNativeSeparators(path), why),
                parent);
    }
    return report;
}

Report ReportFiles::list(const ListLayoutSpec &spec)
{
    return list(ListLayout::build(spec));
}

std::optional<Report> ReportFiles::gridList(const ListLayoutSpec &spec, const DataGrid &grid)
{
    const Recordset *rows = grid.model()->recordset();
    if (!rows)
        return std::nullopt;
    Report report = list(spec);
    // matchedSourceRows supplies only the rows the grid shows, in its order.
    report.setDataset(kVoucherDataset, rows, grid.model()->matchedSourceRows());
    return report;
}

Report ReportFiles::list(ReportTemplate builtIn)
{
    // The path is taken from builtIn.name before builtIn is moved into the report.
    const QString path = readable(listPath(builtIn.name));
    Report report(std::move(builtIn));
    // A missing list template is silent, unlike voucher().
    if (QFileInfo::exists(path))
        report.loadFromFile(path);
    return report;
}

} // namespace jxc
