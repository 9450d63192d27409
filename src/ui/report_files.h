#pragma once

#include "ui/report_template.h"
#include "ui/voucher_design.h"

#include <QString>

#include <optional>

class QWidget;

namespace jxc {

class DataGrid;
class Report;
struct ListLayoutSpec;

// Where the print templates live and how a window gets its report: the template file
// when it is there, else the built-in layout of that kind.
class ReportFiles
{
public:
    static inline const QString kExtension = QStringLiteral(".jxr");

    // The program folder's "report" folder (the data module's program folder, else the
    // executable's).
    static QString folder();
    static QString voucherPath(VoucherKind kind);
    static QString listPath(const QString &name); // report/lists/<name>.jxr
    // Where a template of the program folder is read from: the user's own copy, else the
    // installed one of the same name. Saving always goes to the program folder's path.
    static QString readable(const QString &path);

    // The voucher report of a document kind, loaded from its template. A missing or
    // unreadable template gives the built-in layout, after a message naming the file.
    static Report voucher(VoucherKind kind, QWidget *parent = nullptr);
    // A list print: a designed copy under report/lists/ when there is one, else built in.
    static Report list(const ListLayoutSpec &spec);
    // The same for a built-in layout made otherwise (price tags): report/lists/<name>.jxr.
    static Report list(ReportTemplate builtIn);
    // A list print over the rows a grid shows, with its filter and in its order; none when
    // the grid holds no rows yet.
    static std::optional<Report> gridList(const ListLayoutSpec &spec, const DataGrid &grid);
};

} // namespace jxc
