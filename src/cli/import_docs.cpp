/*
 * Imports stock documents from a CSV or spreadsheet file. readTextTable turns the file into
 * trimmed column titles and padded text rows. importDocuments groups the rows into documents by
 * kind and external number and saves each in its own transaction through saveNewDocument.
 * importCommand checks the arguments, shows progress on a terminal and writes the refused rows
 * beside the input. The table jxc_importdoc records each external number and kind code with the
 * document number it became, so a later run over the same file skips what is already in. Flows,
 * partner lookups and goods are kept for the whole run and reused.
 */
#include "cli/import_docs.h"

#include "cli/row_writer.h"
#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/number_text.h"
#include "db/spreadsheet.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>

namespace jxc::cli {

namespace {

// Titles are matched exactly against the trimmed header; a missing optional column gets index -1
// and reads as empty.
const QString kNumberCol = QStringLiteral("外部单号");
const QString kKindCol = QStringLiteral("单据类型");
const QString kDateCol = QStringLiteral("日期");
const QString kPartnerCol = QStringLiteral("往来单位");
const QString kGoodsCol = QStringLiteral("商品");
const QString kQtyCol = QStringLiteral("数量");
const QString kPriceCol = QStringLiteral("单价");
const QString kNoteCol = QStringLiteral("备注");

// RFC 4180: fields split by commas, quoted fields may hold commas, quotes ("") and breaks.
QVector<QStringList> parseCsv(const QString &text)
{
    QVector<QStringList> rows;
    QStringList row;
    QString field;
    // fieldStarted marks a field that already has content or an opening quote, so a quote in the
    // middle of a field stays a literal character and opens no quoting.
    bool quoted = false, fieldStarted = false;
    const auto endField = [&] {
        row << field;
        field.clear();
        fieldStarted = false;
    };
    // A row end also ends its last field, so a line of n commas gives n+1 fields; a row whose
    // fields are all blank after trimming is dropped, so blank lines never become rows.
    const auto endRow = [&] {
        endField();
        bool empty = true;
        for (const QString &f : row)
            empty = empty && f.trimmed().isEmpty();
        if (!empty)
            rows << row;
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote gives one literal quote and any other quote closes
                // quoting; characters after it still join the same field. Example: a,"b,""c"""
                // gives the row [a, b,"c"].
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CR followed by LF counts as one row end; a lone CR or LF also ends a row.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // The text may end without a line break; the last row is kept when anything was read for it,
    // so "a,b" with no newline still gives [a, b].
    if (fieldStarted || !field.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

// Integer cells print as plain digits (3 gives "3"), doubles go through numberText, and empty or
// null cells give an empty string.
QString cellText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    if (v.typeId() == QMetaType::Double)
        return numberText(v.toDouble());
    return v.toString();
}

// A date cell: "yyyy-MM-dd" as typed or as a spreadsheet's day number; "" when none.
QString dateOf(const QString &text)
{
    const QString t = text.trimmed();
    bool serial = false;
    const double days = t.toDouble(&serial);
    // A number in range is read as a spreadsheet day count from 1899-12-30 with any fraction
    // dropped: 1 gives 1899-12-31. Any other text must pass parseDateText, and its normal form is
    // cut to its first ten characters.
    if (serial && days > 0 && days < 2958466)
        return QDate(1899, 12, 30).addDays(qint64(days)).toString(QStringLiteral("yyyy-MM-dd"));
    QString normal;
    if (!parseDateText(t, normal))
        return {};
    return normal.left(10);
}

// One document to import: the rows sharing its kind text and external number, in file order. kind
// stays null when the kind text names no kind.
struct Document {
    QString external;
    const CliDocKind *kind = nullptr;
    QString kindText;
    QVector<int> rows;
};

// The document number an earlier import stored for this external number and kind code; callers
// read an empty result as not imported yet.
QString alreadyImported(const QString &external, const QString &kind)
{
    return getSqlValue(QStringLiteral("select gl_djh from jxc_importdoc where im_wbdh=? and im_djlx=?"), {external, kind});
}

// Errors that leave the books out of reach end the run; the others refuse one document.
bool endsTheRun(const SqlError &e)
{
    // These causes rethrow and end the whole run; any other cause, such as a statement error or a
    // duplicate, refuses only the current document.
    switch (e.cause()) {
    case SqlError::Cause::Unreachable:
    case SqlError::Cause::DiskFull:
    case SqlError::Cause::ReadOnly:
    case SqlError::Cause::Damaged:
    case SqlError::Cause::NoAccess:
        return true;
    default:
        return false;
    }
}

} // namespace

bool readTextTable(const QString &path, TextTable &table, QString &error)
{
    // Cleared first, so a caller never sees rows of an earlier read after a failure.
    table = {};
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("文件不存在: %1").arg(path);
        return false;
    }
    QVector<QStringList> rows;
    // Only a .csv extension, in any case, is read as text; every other file goes to the
    // spreadsheet reader.
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("不能读文件: %1").arg(path);
            return false;
        }
        QByteArray bytes = f.readAll();
        // A UTF-8 byte order mark is dropped; otherwise it would stick to the first title and that
        // column would not be found.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        // Invalid UTF-8 refuses the whole file, so no garbled codes are imported.
        if (utf8.hasError()) {
            error = QStringLiteral("文件不是 UTF-8 编码的文本: %1").arg(path);
            return false;
        }
        rows = parseCsv(text);
    } else {
        try {
            const SpreadsheetFile file = SpreadsheetFile::open(path);
            if (file.sheetNames().isEmpty()) {
                error = QStringLiteral("文件中没有工作表: %1").arg(path);
                return false;
            }
            // Only the first sheet is read. Its column titles become the first row, so both file
            // types reach the same header handling below.
            const SheetData sheet = file.sheet(file.sheetNames().first());
            rows << sheet.columns;
            for (const auto &r : sheet.rows) {
                QStringList cells;
                for (const QVariant &v : r)
                    cells << cellText(v);
                rows << cells;
            }
        } catch (const SpreadsheetError &e) {
            error = QString::fromUtf8(e.what());
            return false;
        }
    }
    if (rows.isEmpty()) {
        error = QStringLiteral("文件中没有数据: %1").arg(path);
        return false;
    }
    // Titles are trimmed here; cells are trimmed later, when they are read.
    for (const QString &c : rows.first())
        table.columns << c.trimmed();
    for (int r = 1; r < rows.size(); ++r) {
        QStringList cells = rows[r];
        // Short rows are padded to the header's width, while longer rows keep every cell, so the
        // refused-rows file keeps all the input had.
        while (cells.size() < table.columns.size())
            cells << QString();
        table.rows << cells;
    }
    return true;
}

ImportResult importDocuments(const TextTable &table, const QString &kind, bool audit,
                             const std::function<void(int done, int total)> &progress)
{
    // A title not in the header gives -1, and cell then returns an empty string for every row.
    const auto col = [&](const QString &title) { return int(table.columns.indexOf(title)); };
    const int cNumber = col(kNumberCol), cKind = col(kKindCol), cDate = col(kDateCol), cPartner = col(kPartnerCol),
              cGoods = col(kGoodsCol), cQty = col(kQtyCol), cPrice = col(kPriceCol), cNote = col(kNoteCol);
    const auto cell = [&](int row, int c) { return c < 0 ? QString() : table.rows[row].value(c).trimmed(); };

    ImportResult result;
    // Each call counts one refused document but copies all of its rows, each with the reason added
    // as its last cell.
    const auto refuseRows = [&](const QVector<int> &rows, const QString &why) {
        ++result.refused;
        for (int r : rows)
            result.refusedRows << (table.rows[r] + QStringList{why});
    };

    // The documents in the order of their first rows.
    QVector<Document> docs;
    QHash<QString, int> byKey;
    for (int r = 0; r < table.rows.size(); ++r) {
        const QString external = cell(r, cNumber);
        // A non-empty kind cell overrides --kind, so one file may mix kinds. Kind text and
        // external number are joined with a newline, so equal external numbers of different kinds
        // become different documents.
        const QString kindText = cKind >= 0 && !cell(r, cKind).isEmpty() ? cell(r, cKind) : kind;
        const QString key = kindText + u'\n' + external;
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            // The first row of a key fixes the document's place in docs, and later rows with the
            // same key join it wherever they appear. Example: keys A,B,A give two documents, A
            // with rows 0 and 2, then B with row 1.
            it = byKey.insert(key, int(docs.size()));
            Document d;
            d.external = external;
            d.kindText = kindText;
            d.kind = findDocKind(kindText);
            docs << d;
        }
        docs[*it].rows << r;
    }

    // Built lazily, one flow per kind code, and reused by every later document of that kind.
    std::map<QString, std::unique_ptr<DocumentFlow>> flows; // one of each kind
    GoodsLookup goods;
    // The kind code is part of the key because findPartner searches through that kind's flow.
    QHash<QString, QString> partners; // kind + text -> code found
    for (int n = 0; n < docs.size(); ++n) {
        if (progress)
            progress(n, int(docs.size()));
        const Document &d = docs[n];
        if (d.external.isEmpty()) {
            refuseRows(d.rows, QStringLiteral("外部单号不能为空"));
            continue;
        }
        if (!d.kind) {
            refuseRows(d.rows, d.kindText.isEmpty() ? QStringLiteral("没有单据类型") : QStringLiteral("没有这种单据: %1").arg(d.kindText));
            continue;
        }
        // Checked before any row is read, so a document imported by an earlier run is skipped
        // whole even if its rows now hold errors.
        if (!alreadyImported(d.external, d.kind->code).isEmpty()) {
            ++result.skipped;
            continue;
        }
        // Date and partner come from the first row and every other row must match them; the note
        // is the first non-empty note among the rows.
        const int first = d.rows.first();
        NewDocument doc;
        doc.date = dateOf(cell(first, cDate));
        doc.partner = cell(first, cPartner);
        QString why;
        if (doc.date.isEmpty())
            why = QStringLiteral("日期不对: %1").arg(cell(first, cDate));
        for (int r : d.rows) {
            // Only the first reason is kept. Dates are compared in normal form, so a day number
            // and the same date typed as text count as equal.
            if (why.isEmpty() && (dateOf(cell(r, cDate)) != doc.date || cell(r, cPartner) != doc.partner))
                why = QStringLiteral("同一外部单号的行日期或往来单位不同");
            if (doc.note.isEmpty())
                doc.note = cell(r, cNote);
            doc.lines.push_back({cell(r, cGoods), cell(r, cQty), cell(r, cPrice)});
        }
        if (!why.isEmpty()) {
            refuseRows(d.rows, why);
            continue;
        }
        auto &flow = flows[d.kind->code];
        if (!flow)
            flow = d.kind->make();
        // A kind without partners ignores the partner cell; an empty cell leaves the partner to
        // the window's default.
        if (!doc.partner.isEmpty() && flow->kind().hasPartner()) {
            // A reference into the cache where empty means not found, so a failed lookup is tried
            // again by the next document with the same text.
            QString &sn = partners[d.kind->code + u'\n' + doc.partner];
            if (sn.isEmpty())
                sn = findPartner(*flow, doc.partner, true);
            if (sn.isEmpty()) {
                refuseRows(d.rows, d.kind->terms.noPartnerMsg);
                continue;
            }
            doc.partner = sn;
            // Tells saveNewDocument the code is already resolved, so it is not looked up again.
            doc.partnerFound = true;
        }
        try {
            // A race lost to another workstation starts the document again.
            retryOnConflict(books(), [&] {
                Transaction tx(books());
                const QString number = saveNewDocument(*d.kind, *flow, doc, &goods);
                // With --audit the new document is audited inside the same transaction; a refusal
                // throws before commit, so the document is refused whole with its saved lines.
                if (audit) {
                    const QString refusal = flow->checkAll({number});
                    if (!refusal.isEmpty())
                        throw Refusal{refusal.trimmed()};
                }
                // The import record goes into the same transaction, so the document and its
                // external number are kept together or not at all.
                execSql(QStringLiteral("insert into jxc_importdoc (im_wbdh,im_djlx,gl_djh,im_time,a_name) values (?,?,?,?,?)"),
                        {d.external, d.kind->code, number,
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), session().adminName});
                tx.commit();
            });
            // Counted only after the commit has succeeded.
            ++result.added;
        } catch (const Refusal &r) {
            refuseRows(d.rows, r.message);
        } catch (const SqlError &e) {
            // When a duplicate is reported and the import record now exists, another run stored
            // this document first: it counts as skipped, not refused.
            if (endsTheRun(e))
                throw;
            // Another run of the same file stored it first.
            if (e.cause() == SqlError::Cause::Duplicate && !alreadyImported(d.external, d.kind->code).isEmpty())
                ++result.skipped;
            else
                refuseRows(d.rows, e.message());
        }
    }
    // A last call with done equal to total lets the terminal display end its line.
    if (progress)
        progress(int(docs.size()), int(docs.size()));
    return result;
}

int importCommand(const DocArgs &a, QTextStream &out, QTextStream &err)
{
    // rest must be exactly the word docs and one file path.
    if (a.rest.size() != 2 || a.rest.first() != u"docs") {
        err << "用法: jxc-cli import docs FILE [--kind KIND] [--audit] [--operator NAME]\n";
        return kUsage;
    }
    // An unknown --kind is a usage error, reported before the file is read.
    if (!a.kind.isEmpty() && !findDocKind(a.kind)) {
        err << QStringLiteral("没有这种单据: %1 (可用: %2)").arg(a.kind, docKindCodes().join(u' ')) << "\n";
        return kUsage;
    }
    const QString path = a.rest[1];
    TextTable table;
    QString error;
    if (!readTextTable(path, table, error)) {
        err << error << "\n";
        return kRefused;
    }
    QStringList missing;
    // Number, date, goods and quantity are required, and the kind column only when --kind is not
    // given; partner, price and note may be missing and read as empty.
    for (const QString &c : {kNumberCol, kDateCol, kGoodsCol, kQtyCol})
        if (!table.columns.contains(c))
            missing << c;
    if (a.kind.isEmpty() && !table.columns.contains(kKindCol))
        missing << kKindCol;
    if (!missing.isEmpty()) {
        err << QStringLiteral("文件中没有这些列: %1").arg(missing.join(QStringLiteral(", "))) << "\n";
        return kRefused;
    }
    // The operator is taken before any document is saved, so each document and its log entry carry
    // that name.
    if (const QString why = useOperator(a.operatorName); !why.isEmpty()) {
        err << why << "\n";
        return kRefused;
    }
    // A long file shows how far it has come, on a terminal only.
    const bool terminal = ::isatty(::fileno(stderr));
    const ImportResult r = importDocuments(table, a.kind, a.audit, [&](int done, int total) {
        if (!terminal)
            return;
        // The carriage return goes back to the line start, so each count overwrites the one
        // before.
        err << "\r" << QStringLiteral("导入单据 %1/%2").arg(done).arg(total);
        if (done == total)
            err << "\n";
        err.flush();
    });
    const QString refusedPath = path + QStringLiteral(".refused.csv");
    // The refused file is rewritten whole, in UTF-8 with a byte order mark, with the input's
    // titles plus a reason column; readTextTable can read it back, and the extra column is
    // ignored.
    if (r.refused > 0) {
        QFile f(refusedPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // A failure to write it is reported but changes neither the counts nor the exit code.
            err << QStringLiteral("不能写文件: %1").arg(refusedPath) << "\n";
        } else {
            QTextStream s(&f);
            s.setEncoding(QStringConverter::Utf8);
            s.setGenerateByteOrderMark(true);
            RowWriter w(s, RowFormat::Csv, table.columns + QStringList{QStringLiteral("原因")});
            for (const QStringList &row : r.refusedRows)
                w.row(row);
        }
    } else {
        QFile::remove(refusedPath); // what an earlier run refused is not this run's
    }
    out << QStringLiteral("增加单据 %1 张, 已导入过而跳过 %2 张, 拒绝 %3 张").arg(r.added).arg(r.skipped).arg(r.refused) << "\n";
    // Said only when nothing was added or refused and at least one document was skipped.
    if (r.added == 0 && r.skipped > 0 && r.refused == 0)
        out << QStringLiteral("文件中的单据都已导入过, 没有增加") << "\n";
    if (r.refused > 0)
        out << QStringLiteral("被拒绝的行已写到 %1").arg(refusedPath) << "\n";
    // Skipped documents do not fail the run; only a refusal gives exit code 1.
    return r.refused == 0 ? kDone : kRefused;
}

} // namespace jxc::cli
