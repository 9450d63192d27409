// Writes the built-in voucher and list layouts as template files into a report folder:
//   ui_write_report_templates /path/to/report
#include "ui/list_layout.h"
#include "ui/report_files.h"
#include "ui/voucher_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exit status is 2 for wrong usage, 1 for a failed save, and 0 once every file is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <report folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // lists/ is created up front because the list layouts are saved into it.
    dir.mkpath(QStringLiteral("lists"));
    QString error;
    for (jxc::VoucherKind kind : jxc::allVoucherKinds()) {
        const QString path = dir.filePath(jxc::voucherSpec(kind).base + jxc::ReportFiles::kExtension);
        // The first failed save stops the run and prints that save's error, leaving any later
        // files unwritten.
        if (!jxc::VoucherLayout::build(kind).save(path, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    for (const jxc::ReportTemplate &layout : jxc::builtinlists::layouts()) {
        const QString path = dir.filePath(QStringLiteral("lists/") + layout.name + jxc::ReportFiles::kExtension);
        if (!layout.save(path, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
