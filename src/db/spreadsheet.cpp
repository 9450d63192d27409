/*
 * Reads one worksheet of an .xlsx or .xls file into a SheetData grid of QVariant cells. open()
 * checks the file's first bytes and records the sheet names; for .xlsx it also records each
 * sheet's part path, the shared-strings part and the recalc-on-load flag. sheet() reopens the file
 * on every call. The .xlsx path reads the zip Package, follows relationship parts to the
 * worksheets and parses them with pugixml. The .xls path takes values from FreeXL and fills in
 * formula results by walking the BIFF8 workbook stream itself. Both paths yield a list of Cell
 * that buildSheet turns into a title row plus data rows; failures raised here are thrown as
 * SpreadsheetError with a bilingual message.
 */
#include "db/spreadsheet.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QLocale>
#include <QTime>

#include <freexl.h>
#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace jxc {
namespace {

// Excel's own sheet limits; anything beyond them is a damaged file.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// A sheet is materialised as a dense grid; refuse sizes that would exhaust
// memory rather than die half-way (a goods list is far below this).
constexpr qint64 kMaxGridCells = qint64(1) << 24;
// Guards against zip bombs: no real worksheet part comes near this.
constexpr zip_uint64_t kMaxPartBytes = zip_uint64_t(512) << 20;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void fail(const QString& message)
{
    // Qt's toStdString yields UTF-8, so the Chinese half of each message survives in the exception
    // text.
    throw SpreadsheetError(message.toStdString());
}

[[noreturn]] void failDamaged(const QString& path, const QString& detail)
{
    fail(QStringLiteral("Excel 文件已损坏或格式不受支持：%1（%2）/ "
                        "The Excel file is damaged or in an unsupported format: %1 (%2)")
             .arg(shown(path), detail));
}

[[noreturn]] void failNotSpreadsheet(const QString& path)
{
    fail(QStringLiteral("不是 Excel 电子表格文件：%1 / Not an Excel spreadsheet file: %1")
             .arg(shown(path)));
}

// Integral values that a double holds exactly come back as integers, so codes
// such as 1001 do not turn into "1001.0" further on.
QVariant numberValue(double d)
{
    // Example: 1001.0 becomes qlonglong 1001 and 1.5 stays a double. Values of 2^53 or more stay
    // doubles, because neighbouring integers can no longer be told apart there. NaN and infinities
    // fail isfinite and also stay doubles.
    constexpr double kExactLimit = 9007199254740992.0; // 2^53
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < kExactLimit)
        return QVariant(qlonglong(d));
    return QVariant(d);
}

QVariant textValue(const QString& s)
{
    // An empty string counts as no value, so empty text cells are dropped later like blank ones.
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QString cellText(const QVariant& v)
{
    // Shortest round-trip form, so 0.1 prints as "0.1" rather than with trailing digits; integers
    // stored as qlonglong go through toString unchanged.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

// One cell that carries a value, or a formula flagged as valueless; valueless cells always hold a
// null QVariant.
struct Cell {
    int row;   // 0-based
    int col;   // 0-based
    QVariant value;
    bool valueless = false; // a formula without a value
};

// Turns the non-empty cells into the used range: the first row with a value is
// the title row, leading and trailing empty rows and columns are dropped, empty
// rows inside the range stay.
SheetData buildSheet(const QString& name, const std::vector<Cell>& cells)
{
    SheetData out;
    out.name = name;
    if (cells.empty())
        return out;

    // Start at the sheet limits so the first cell lowers the minimums and raises the maximums.
    int minRow = kMaxRows, maxRow = -1, minCol = kMaxColumns, maxCol = -1;
    for (const Cell& c : cells) {
        minRow = std::min(minRow, c.row);
        maxRow = std::max(maxRow, c.row);
        minCol = std::min(minCol, c.col);
        maxCol = std::max(maxCol, c.col);
    }
    // Example: cells at (2,1), (3,1) and (5,3) give minRow 2, maxRow 5, minCol 1, maxCol 3, so
    // width 3 and height 4; row 4 holds nothing but stays as an empty row inside the range.
    const int width = maxCol - minCol + 1;
    const int height = maxRow - minRow + 1;
    // The product is taken in qint64 because a full sheet, 16384 × 1048576, overflows int.
    if (qint64(width) * height > kMaxGridCells)
        fail(QStringLiteral("工作表“%1”太大（%2 行 × %3 列）/ Sheet \"%1\" is too large (%2 rows x %3 columns)")
                 .arg(name)
                 .arg(height)
                 .arg(width));

    QVector<QVector<QVariant>> grid(height, QVector<QVariant>(width));
    for (const Cell& c : cells) {
        grid[c.row - minRow][c.col - minCol] = c.value;
        // Positions are stored relative to the data rows that remain after the title row is taken
        // off, hence the extra -1; a valueless formula in the title row itself is not recorded.
        if (c.valueless && c.row > minRow)
            out.formulasWithoutValue.insert({c.row - minRow - 1, c.col - minCol});
    }

    // takeFirst removes the title row, so out.rows begins with the first data row and
    // formulasWithoutValue lines up with it.
    const QVector<QVariant> titles = grid.takeFirst();
    out.columns.reserve(width);
    for (int i = 0; i < width; ++i) {
        const QString t = titles[i].isNull() ? QString() : cellText(titles[i]);
        // Blank titles are numbered by position in the used range, not by sheet column: a range
        // starting at column C names its first untitled column F1.
        out.columns << (t.isEmpty() ? QStringLiteral("F%1").arg(i + 1) : t);
    }
    out.rows = std::move(grid);
    return out;
}

// ---------------------------------------------------------------- .xlsx

class Package {
public:
    // The constructor throws when the archive cannot be opened, so a Package that exists always
    // holds an open zip_.
    explicit Package(const QString& path) : path_(path)
    {
        int code = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!zip_) {
            zip_error_t err;
            zip_error_init_with_code(&err, code);
            const QString detail = QString::fromUtf8(zip_error_strerror(&err));
            zip_error_fini(&err);
            failDamaged(path, detail);
        }
    }
    // The archive is opened read-only, so it is discarded rather than closed with changes written.
    ~Package() { zip_discard(zip_); }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    const QString& path() const { return path_; }

    // nullopt when the archive has no such entry.
    std::optional<std::string> read(const QString& part)
    {
        const QByteArray name = part.toUtf8();
        // The entry is looked up without regard to case; an absent entry is the only case that
        // returns nullopt, every other problem throws.
        const zip_int64_t index = zip_name_locate(zip_, name.constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return std::nullopt;
        zip_stat_t st;
        zip_stat_init(&st);
        // The size from the central directory is checked before anything is decompressed; the loop
        // below checks again, because the stated size may be missing or wrong.
        if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) == 0
            && (st.valid & ZIP_STAT_SIZE) && st.size > kMaxPartBytes)
            failDamaged(path_, part + QStringLiteral(" too large"));
        zip_file_t* file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
        if (!file)
            failDamaged(path_, part + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(zip_)));

        std::string data;
        if (st.valid & ZIP_STAT_SIZE)
            data.reserve(size_t(st.size));
        char buf[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(file, buf, sizeof buf);
            if (n < 0) {
                const QString detail = QString::fromUtf8(zip_file_strerror(file));
                zip_fclose(file);
                failDamaged(path_, part + QStringLiteral(": ") + detail);
            }
            if (n == 0)
                break;
            // Each failure path closes the entry first, since failDamaged throws and never
            // returns.
            if (data.size() + size_t(n) > kMaxPartBytes) {
                zip_fclose(file);
                failDamaged(path_, part + QStringLiteral(" too large"));
            }
            data.append(buf, size_t(n));
        }
        zip_fclose(file);
        return data;
    }

private:
    QString path_;
    zip_t* zip_ = nullptr;
};

// The parsed document points into its buffer, so both live together.
struct XmlPart {
    std::string data;
    // Declared after data, so the document is destroyed before the buffer it points into.
    pugi::xml_document doc;
};

// Text of a whitespace-only <t> (a single space between words) must survive.
constexpr unsigned kXmlOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Returns false only when the part is absent; malformed XML throws. On success out.data has been
// rewritten in place by pugixml and must stay alive as long as out.doc.
bool loadPart(Package& pkg, const QString& part, XmlPart& out)
{
    std::optional<std::string> data = pkg.read(part);
    if (!data)
        return false;
    out.data = std::move(*data);
    const pugi::xml_parse_result r =
        out.doc.load_buffer_inplace(out.data.data(), out.data.size(), kXmlOptions);
    if (!r)
        failDamaged(pkg.path(), part + QStringLiteral(": ") + QString::fromUtf8(r.description()));
    return true;
}

// Some writers put every element under a prefix (<x:c>), so names are
// compared without it.
const char* localName(const char* name)
{
    // The last colon counts, so "x:c" gives "c" and an unprefixed "c" stays as it is.
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool isElement(const pugi::xml_node& n, const char* local)
{
    return n.type() == pugi::node_element && std::strcmp(localName(n.name()), local) == 0;
}

// Returns an empty node when no child matches; pugixml's empty nodes and attributes yield empty
// values, so callers can chain lookups on a missing element without checks.
pugi::xml_node childElement(const pugi::xml_node& parent, const char* local)
{
    for (pugi::xml_node n : parent.children())
        if (isElement(n, local))
            return n;
    return {};
}

// The relationship id of <sheet r:id="...">, whatever the prefix is called.
QString relationshipId(const pugi::xml_node& n)
{
    // Only a prefixed attribute with local name "id" counts; an unprefixed "id" is ignored and the
    // first match wins.
    for (pugi::xml_attribute a : n.attributes()) {
        const char* name = a.name();
        if (std::strchr(name, ':') && std::strcmp(localName(name), "id") == 0)
            return QString::fromUtf8(a.value());
    }
    return {};
}

QString utf8(const char* s) { return QString::fromUtf8(s); }

QString directoryOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    // Keeps the trailing slash: "xl/workbook.xml" gives "xl/", and a name without a slash gives an
    // empty string.
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relsPartOf(const QString& part)
{
    const QString dir = directoryOf(part);
    // Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty part name gives
    // "_rels/.rels", the package-level relationships.
    return dir + QStringLiteral("_rels/") + part.mid(dir.size()) + QStringLiteral(".rels");
}

// Relationship targets are relative to the source part's folder, or absolute
// from the package root when they start with '/'.
QString resolveTarget(const QString& sourceDir, QString target)
{
    target.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Example: sourceDir "xl/" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml";
    // "../docProps/app.xml" gives "docProps/app.xml"; "/xl/styles.xml" gives "xl/styles.xml".
    const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : sourceDir + target;
    QStringList parts;
    for (const QString& seg : joined.split(QLatin1Char('/'))) {
        if (seg.isEmpty() || seg == QLatin1String("."))
            continue;
        if (seg == QLatin1String("..")) {
            // A ".." that would climb above the root is dropped rather than failing.
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << seg;
    }
    return parts.join(QLatin1Char('/'));
}

struct Relationship {
    QString id;
    QString type;
    QString target; // resolved part name
};

std::vector<Relationship> readRelationships(Package& pkg, const QString& sourcePart)
{
    std::vector<Relationship> out;
    XmlPart xml;
    if (!loadPart(pkg, relsPartOf(sourcePart), xml))
        return out;
    const QString dir = directoryOf(sourcePart);
    for (pugi::xml_node n : xml.doc.document_element().children()) {
        if (!isElement(n, "Relationship"))
            continue;
        // External targets point outside the package and cannot be read from it.
        if (std::strcmp(n.attribute("TargetMode").value(), "External") == 0)
            continue;
        out.push_back({utf8(n.attribute("Id").value()), utf8(n.attribute("Type").value()),
                       resolveTarget(dir, utf8(n.attribute("Target").value()))});
    }
    return out;
}

// Types differ between transitional and strict files only in their prefix.
bool hasType(const Relationship& r, const char* suffix)
{
    // The leading slash keeps "worksheet" from matching a longer name that merely ends the same
    // way.
    return r.type.endsWith(QLatin1Char('/') + QLatin1String(suffix));
}

// Excel writes characters XML cannot carry as _xHHHH_ (and a literal "_x" as
// _x005F_x).
QString decodeEscapes(const QString& s)
{
    // Fast path: most strings contain no escape at all.
    if (!s.contains(QLatin1String("_x")))
        return s;
    auto hex = [](QChar c) {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') return int(u - '0');
        if (u >= 'a' && u <= 'f') return int(u - 'a' + 10);
        if (u >= 'A' && u <= 'F') return int(u - 'A' + 10);
        return -1;
    };
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        // An escape needs all seven characters "_xHHHH_"; anything shorter or with a non-hex digit
        // is copied literally. Example: "_x005F_x0041_" decodes the first escape to "_", resumes
        // at the "x" and copies the rest, giving "_x0041_".
        if (s[i] == QLatin1Char('_') && i + 6 < n && s[i + 1] == QLatin1Char('x')
            && s[i + 6] == QLatin1Char('_')) {
            int code = 0;
            bool ok = true;
            for (int k = 2; k <= 5 && ok; ++k) {
                const int h = hex(s[i + k]);
                ok = h >= 0;
                code = code * 16 + h;
            }
            if (ok) {
                // Four hex digits give at most 0xFFFF, which fits one UTF-16 unit.
                out += QChar(char16_t(code));
                i += 7;
                continue;
            }
        }
        out += s[i];
        ++i;
    }
    return out;
}

// Text of <si> or <is>: plain <t>, or the runs of rich text joined. Phonetic
// guides (<rPh>) are not part of the value.
QString stringItemText(const pugi::xml_node& item)
{
    // The raw UTF-8 of all runs is joined first and converted once, so escapes split across runs
    // are decoded only after joining.
    std::string acc;
    for (pugi::xml_node n : item.children()) {
        if (isElement(n, "t")) {
            acc += n.child_value();
        } else if (isElement(n, "r")) {
            for (pugi::xml_node t : n.children())
                if (isElement(t, "t"))
                    acc += t.child_value();
        }
    }
    return decodeEscapes(QString::fromStdString(acc));
}

QStringList readSharedStrings(Package& pkg, const QString& part)
{
    QStringList out;
    XmlPart xml;
    // With no shared-strings part the list stays empty, and any cell of type "s" then fails as out
    // of range.
    if (part.isEmpty() || !loadPart(pkg, part, xml))
        return out;
    for (pugi::xml_node si : xml.doc.document_element().children())
        if (isElement(si, "si"))
            out << stringItemText(si);
    return out;
}

bool parseBoundedInt(const char* s, int max, int& out)
{
    // Only plain digits; signs, spaces and empty strings are rejected. Parsing stops once the
    // value passes max, so long inputs cannot overflow, and 0 is rejected after being stored.
    if (!*s)
        return false;
    qint64 v = 0;
    for (; *s; ++s) {
        if (*s < '0' || *s > '9')
            return false;
        v = v * 10 + (*s - '0');
        if (v > max)
            return false;
    }
    out = int(v);
    return v >= 1;
}

// "AB12" -> column 27 (0-based), row 11 (0-based); row -1 when the reference
// holds only letters.
bool parseCellRef(const char* ref, int& col, int& row)
{
    int c = 0;
    const char* p = ref;
    for (; (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'); ++p) {
        // Letters are folded to lower case. Example: "AB" gives 1 × 26 + 2 = 28, so column 27;
        // "ab12" reads the same.
        c = c * 26 + ((*p | 0x20) - 'a' + 1);
        if (c > kMaxColumns)
            return false;
    }
    if (p == ref)
        return false;
    col = c - 1;
    if (!*p) {
        row = -1;
        return true;
    }
    int r = 0;
    if (!parseBoundedInt(p, kMaxRows, r))
        return false;
    row = r - 1;
    return true;
}

QVariant xlsxCellValue(const pugi::xml_node& c, const QStringList& shared, const QString& path)
{
    const char* type = c.attribute("t").value();
    const pugi::xml_node v = childElement(c, "v");
    const QString raw = utf8(v.child_value());

    if (std::strcmp(type, "s") == 0) {
        bool ok = false;
        // A shared-string cell holds an index into the list read from the shared-strings part.
        const int index = raw.trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= shared.size())
            failDamaged(path, QStringLiteral("shared string %1 out of range").arg(raw));
        return textValue(shared[index]);
    }
    if (std::strcmp(type, "inlineStr") == 0)
        return textValue(stringItemText(childElement(c, "is")));
    // Types "str" and "d" are kept as text; "d" values are not turned into date serials.
    if (std::strcmp(type, "str") == 0 || std::strcmp(type, "d") == 0)
        return textValue(decodeEscapes(raw));
    if (std::strcmp(type, "b") == 0) {
        const QString b = raw.trimmed();
        if (b.isEmpty())
            return {};
        // Booleans become integer 1 or 0, the same form the .xls formula reader gives them.
        return QVariant(qlonglong(b == QLatin1String("1") || b.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0));
    }
    if (std::strcmp(type, "e") == 0)
        return {}; // #N/A, #DIV/0! ... carry no value

    const QString num = raw.trimmed();
    if (num.isEmpty())
        return {};
    bool ok = false;
    const double d = num.toDouble(&ok);
    // A value that does not parse as a number is kept as text instead of being lost.
    return ok ? numberValue(d) : QVariant(num);
}

// A formula's cached result counts unless it is missing, an error, or the 0 a writer puts
// in while asking Excel to calculate everything on load.
bool formulaWithoutValue(const pugi::xml_node& c, const QVariant& value, bool recalcOnLoad)
{
    if (!childElement(c, "f"))
        return false;
    if (value.isNull() || std::strcmp(c.attribute("t").value(), "e") == 0)
        return true;
    // numberValue has turned a cached 0.0 into qlonglong 0, so the LongLong test catches it; in
    // such a file a formula whose true result is 0 is also treated as valueless.
    return recalcOnLoad && value.typeId() == QMetaType::LongLong && value.toLongLong() == 0;
}

std::vector<Cell> readXlsxCells(Package& pkg, const QString& part, const QStringList& shared,
                                bool recalcOnLoad)
{
    XmlPart xml;
    if (!loadPart(pkg, part, xml))
        failDamaged(pkg.path(), part + QStringLiteral(" missing"));
    // A worksheet without sheetData gives an empty node and so no cells.
    const pugi::xml_node sheetData = childElement(xml.doc.document_element(), "sheetData");

    std::vector<Cell> cells;
    // Starts at -1 so the first row without an r attribute becomes row 0.
    int rowIndex = -1;
    for (pugi::xml_node row : sheetData.children()) {
        if (!isElement(row, "row"))
            continue;
        // Rows and cells may leave out their position; they then follow the
        // previous one.
        if (pugi::xml_attribute r = row.attribute("r")) {
            int n = 0;
            if (!parseBoundedInt(r.value(), kMaxRows, n))
                failDamaged(pkg.path(), QStringLiteral("row \"%1\"").arg(utf8(r.value())));
            rowIndex = n - 1;
        } else if (++rowIndex >= kMaxRows) {
            failDamaged(pkg.path(), QStringLiteral("too many rows"));
        }

        // The column position restarts for every row, so an unnumbered first cell is column 0.
        int colIndex = -1;
        for (pugi::xml_node c : row.children()) {
            if (!isElement(c, "c"))
                continue;
            int cellRow = rowIndex;
            if (pugi::xml_attribute ref = c.attribute("r")) {
                int refRow = -1;
                if (!parseCellRef(ref.value(), colIndex, refRow))
                    failDamaged(pkg.path(), QStringLiteral("cell \"%1\"").arg(utf8(ref.value())));
                // A letters-only reference sets the column but keeps the row's own index.
                if (refRow >= 0)
                    cellRow = refRow;
            } else if (++colIndex >= kMaxColumns) {
                failDamaged(pkg.path(), QStringLiteral("too many columns"));
            }
            QVariant value = xlsxCellValue(c, shared, pkg.path());
            // Valueless formulas are kept with a null value so buildSheet can report them; other
            // null cells are dropped.
            if (formulaWithoutValue(c, value, recalcOnLoad))
                cells.push_back({cellRow, colIndex, QVariant(), true});
            else if (!value.isNull())
                cells.push_back({cellRow, colIndex, std::move(value)});
        }
    }
    return cells;
}

struct XlsxLayout {
    QStringList names;
    QStringList parts;
    QString sharedStrings;
    bool recalcOnLoad = false; // <calcPr fullCalcOnLoad="1">
};

XlsxLayout readXlsxLayout(Package& pkg)
{
    QString workbookPart;
    // The empty source part selects the package-level relationships.
    for (const Relationship& r : readRelationships(pkg, QString()))
        if (hasType(r, "officeDocument")) {
            workbookPart = r.target;
            break;
        }
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");

    XmlPart workbook;
    if (!loadPart(pkg, workbookPart, workbook))
        failNotSpreadsheet(pkg.path()); // some other zip: .docx, .xlsb, an archive
    if (!isElement(workbook.doc.document_element(), "workbook"))
        failNotSpreadsheet(pkg.path());

    const std::vector<Relationship> rels = readRelationships(pkg, workbookPart);
    XlsxLayout out;
    for (const Relationship& r : rels)
        if (hasType(r, "sharedStrings")) {
            out.sharedStrings = r.target;
            break;
        }

    const pugi::xml_attribute fullCalc =
        childElement(workbook.doc.document_element(), "calcPr").attribute("fullCalcOnLoad");
    // Read with pugixml's boolean rules; a missing calcPr or attribute gives false.
    out.recalcOnLoad = fullCalc.as_bool();

    const pugi::xml_node sheets = childElement(workbook.doc.document_element(), "sheets");
    // names and parts grow together, so index i of one always matches index i of the other;
    // sheet() relies on this.
    for (pugi::xml_node s : sheets.children()) {
        if (!isElement(s, "sheet"))
            continue;
        const QString id = relationshipId(s);
        // Chart and dialog sheets hold no table.
        auto it = std::find_if(rels.begin(), rels.end(), [&](const Relationship& r) {
            return r.id == id && hasType(r, "worksheet");
        });
        if (it == rels.end())
            continue;
        out.names << utf8(s.attribute("name").value());
        out.parts << it->target;
    }
    return out;
}

// ---------------------------------------------------------------- .xls

class XlsHandle {
public:
    explicit XlsHandle(const QString& path)
    {
        // The handle stays null unless FreeXL hands one back.
        const int rc = freexl_open(QFile::encodeName(path).constData(), &handle_);
        // FreeXL reports success without a handle on some records it cannot
        // parse (an empty string, for one).
        if (rc != FREEXL_OK || !handle_) {
            // FreeXL may hand back a live handle even on failure.
            if (handle_)
                freexl_close(handle_);
            handle_ = nullptr;
            if (rc == FREEXL_FILE_NOT_FOUND)
                fail(QStringLiteral("无法读取文件：%1 / Cannot read file: %1").arg(shown(path)));
            fail(QStringLiteral("无法读取 Excel 97-2003 文件（文件损坏、加密或不是工作簿）：%1 / "
                                "Cannot read the Excel 97-2003 file (damaged, encrypted or not a workbook): %1 "
                                "(FreeXL %2)")
                     .arg(shown(path))
                     .arg(rc));
        }
        unsigned int protection = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK
            && protection == FREEXL_BIFF_OBFUSCATED) {
            freexl_close(handle_);
            handle_ = nullptr;
            fail(QStringLiteral("Excel 文件设置了密码，无法读取：%1 / The Excel file is password-protected: %1")
                     .arg(shown(path)));
        }
    }
    ~XlsHandle()
    {
        if (handle_)
            freexl_close(handle_);
    }
    XlsHandle(const XlsHandle&) = delete;
    XlsHandle& operator=(const XlsHandle&) = delete;

    // Non-null for any XlsHandle that finished construction, since each failure path throws.
    const void* get() const { return handle_; }

private:
    const void* handle_ = nullptr;
};

QStringList readXlsNames(const XlsHandle& xls, const QString& path)
{
    unsigned int count = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        failDamaged(path, QStringLiteral("sheet count"));
    QStringList names;
    // Indexes go to FreeXL as unsigned short, so at most 65536 sheets are read.
    for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.get(), static_cast<unsigned short>(i), &name) != FREEXL_OK)
            failDamaged(path, QStringLiteral("sheet %1").arg(i));
        names << utf8(name ? name : "");
    }
    return names;
}

// FreeXL renders date cells as text; turn them back into serial numbers so
// both formats give the same values.
QVariant xlsDateValue(unsigned char type, const QString& text)
{
    // Serial numbers count days from this epoch, with the time of day as a fraction: "12:00:00"
    // gives 43200000 / 86400000 = 0.5.
    static const QDate epoch(1899, 12, 30);
    if (type == FREEXL_CELL_DATE) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            return numberValue(double(epoch.daysTo(d)));
    } else if (type == FREEXL_CELL_DATETIME) {
        // The text is taken as an ISO date in its first 10 characters and a time starting at
        // character 11.
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        const QTime t = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
        if (d.isValid() && t.isValid())
            return numberValue(double(epoch.daysTo(d)) + t.msecsSinceStartOfDay() / 86400000.0);
    } else {
        const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
        if (t.isValid())
            return numberValue(t.msecsSinceStartOfDay() / 86400000.0);
    }
    // Text that does not parse is kept as it is rather than dropped.
    return textValue(text);
}

QVariant xlsCellValue(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QVariant(qlonglong(v.value.int_value));
    case FREEXL_CELL_DOUBLE:
        return numberValue(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        // A null text pointer is treated as an empty cell.
        return v.value.text_value ? textValue(utf8(v.value.text_value)) : QVariant();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return v.value.text_value ? xlsDateValue(v.type, utf8(v.value.text_value)) : QVariant();
    default:
        return {};
    }
}

// FreeXL passes over FORMULA records, so a formula cell would read as empty. Their cached
// results are read here from the workbook stream of the compound file.
class CompoundFile {
public:
    // Empty when the file is no compound file this reader follows.
    static QByteArray workbookStream(const QString& path)
    {
        QFile f(path);
        // Files larger than 1 GiB or that cannot be opened give an empty stream, so the .xls
        // reader simply finds no formulas.
        if (!f.open(QIODevice::ReadOnly) || f.size() > (qint64(1) << 30))
            return {};
        CompoundFile cf(f.readAll());
        return cf.stream();
    }

private:
    explicit CompoundFile(QByteArray data) : data_(std::move(data)) {}

    quint32 u32(qint64 at) const
    {
        // Out-of-range reads give kEnd, which ends any chain built from them and makes stray FAT
        // sector numbers be skipped.
        if (at < 0 || at + 4 > data_.size())
            return kEnd;
        const auto* p = reinterpret_cast<const unsigned char*>(data_.constData() + at);
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    }
    quint16 u16(qint64 at) const
    {
        if (at < 0 || at + 2 > data_.size())
            return 0;
        const auto* p = reinterpret_cast<const unsigned char*>(data_.constData() + at);
        return quint16(p[0] | p[1] << 8);
    }
    // The header fills the first sector-sized block, so sector n starts at (n + 1) << shift_; with
    // shift_ 9, sector 0 starts at byte 512.
    qint64 sectorAt(quint32 sector) const { return qint64(sector + 1) << shift_; }

    // The sectors of a chain, at most limit of them; empty on a broken chain.
    std::vector<quint32> chain(quint32 start, const std::vector<quint32>& fat, size_t limit) const
    {
        std::vector<quint32> out;
        // Each link is checked against the table before it is followed, and the limit stops a
        // chain that loops back on itself.
        for (quint32 s = start; s != kEnd; s = fat[s]) {
            if (s >= fat.size() || out.size() >= limit)
                return {};
            out.push_back(s);
        }
        return out;
    }

    QByteArray stream()
    {
        static const QByteArray kMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        if (data_.size() < 512 || !data_.startsWith(kMagic))
            return {};
        shift_ = u16(30);
        const int miniShift = u16(32);
        // Only 512- and 4096-byte sectors with 64-byte mini sectors are accepted; anything else
        // gives an empty stream.
        if ((shift_ != 9 && shift_ != 12) || miniShift != 6)
            return {};
        const qint64 sectorSize = qint64(1) << shift_;
        // Sectors after the 512-byte header, rounded up so a partial last sector counts.
        const size_t sectors = size_t((data_.size() - 512 + sectorSize - 1) / sectorSize);

        // FAT: its sectors listed in the header, then in the DIFAT chain.
        std::vector<quint32> fatSectors;
        // The header itself lists the first 109 FAT sectors, starting at offset 76.
        for (int i = 0; i < 109; ++i)
            fatSectors.push_back(u32(76 + 4 * i));
        for (quint32 d = u32(68), n = 0; d < sectors && n < sectors; ++n) {
            // In each DIFAT sector the last entry links to the next one; n bounds the walk at the
            // sector count so a looping chain ends.
            const int per = int(sectorSize / 4) - 1;
            for (int i = 0; i < per; ++i)
                fatSectors.push_back(u32(sectorAt(d) + 4 * i));
            d = u32(sectorAt(d) + 4 * per);
        }
        std::vector<quint32> fat;
        for (quint32 fs : fatSectors) {
            // Unused header slots and markers fall outside the file and are skipped.
            if (fs >= sectors)
                continue;
            for (qint64 i = 0; i < sectorSize / 4; ++i)
                fat.push_back(u32(sectorAt(fs) + 4 * i));
        }
        if (fat.empty())
            return {};
        const auto read = [&](const std::vector<quint32>& list, qint64 unit, qint64 base,
                              const std::function<qint64(quint32)>& at) {
            QByteArray out;
            for (quint32 s : list) {
                const qint64 from = at(s);
                // A piece reaching past base makes the whole read empty rather than partial.
                if (from < 0 || from + unit > base)
                    return QByteArray();
                out.append(data_.constData() + from, int(unit));
            }
            return out;
        };

        const std::vector<quint32> dirChain = chain(u32(48), fat, sectors);
        const QByteArray dir = read(dirChain, sectorSize, data_.size(), [&](quint32 x) { return sectorAt(x); });
        quint32 rootStart = kEnd, start = kEnd;
        quint64 size = 0;
        // Directory entries are 128 bytes each; a partial trailing entry is ignored.
        for (qint64 e = 0; e + 128 <= dir.size(); e += 128) {
            const int nameBytes = quint8(dir[int(e + 64)]) | quint8(dir[int(e + 65)]) << 8;
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + e),
                                                    qBound(0, nameBytes / 2 - 1, 31));
            const char type = dir[int(e + 66)];
            const auto at32 = [&](int off) {
                const auto* p = reinterpret_cast<const unsigned char*>(dir.constData() + e + off);
                return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
            };
            if (type == 5)
                rootStart = at32(116);
            else if (type == 2 && (name == u"Workbook" || name == u"Book") && start == kEnd) {
                start = at32(116);
                size = at32(120);
            }
        }
        if (start == kEnd || size == 0)
            return {};
        QByteArray out;
        // Streams at or above the cutoff from header offset 56 live in regular sectors; smaller
        // ones live in the mini stream.
        if (size >= u32(56)) {
            out = read(chain(start, fat, sectors), sectorSize, data_.size(), [&](quint32 x) { return sectorAt(x); });
        } else {
            // A small stream lives in the mini stream, in 64-byte pieces.
            const QByteArray mini = read(chain(rootStart, fat, sectors), sectorSize, data_.size(),
                                         [&](quint32 x) { return sectorAt(x); });
            const std::vector<quint32> miniFatChain = chain(u32(60), fat, sectors);
            std::vector<quint32> miniFat;
            for (quint32 m : miniFatChain)
                for (qint64 i = 0; i < sectorSize / 4; ++i)
                    miniFat.push_back(u32(sectorAt(m) + 4 * i));
            if (miniFat.empty())
                return {};
            const qint64 unit = qint64(1) << miniShift;
            const std::vector<quint32> pieces = chain(start, miniFat, miniFat.size());
            for (quint32 p : pieces) {
                // Any mini piece beyond the mini stream's data makes the whole result empty.
                if ((qint64(p) + 1) * unit > mini.size())
                    return {};
                out.append(mini.constData() + qint64(p) * unit, int(unit));
            }
        }
        if (quint64(out.size()) < size)
            return {};
        // Chains are whole sectors, so the result is cut back to the size the directory entry
        // states.
        out.truncate(qsizetype(size));
        return out;
    }

    static constexpr quint32 kEnd = 0xFFFFFFFE;
    QByteArray data_;
    int shift_ = 9;
};

struct XlsFormula {
    QVariant value;
    bool valueless = false;
};

// The formula cells of one worksheet by (row, column): the cached result, or none for an
// error result. Only BIFF8 streams are read; others give nothing.
QHash<QPair<int, int>, XlsFormula> readXlsFormulas(const QString& path, const QString& sheetName)
{
    QHash<QPair<int, int>, XlsFormula> out;
    const QByteArray s = CompoundFile::workbookStream(path);
    const auto u16 = [&s](qint64 at) -> int {
        return at + 2 <= s.size() ? int(quint8(s[int(at)]) | quint8(s[int(at + 1)]) << 8) : 0;
    };
    const auto u32 = [&](qint64 at) -> qint64 { return qint64(u16(at)) | qint64(u16(at + 2)) << 16; };
    // The stream must open with a BOF record whose version field is 0x0600; otherwise no formulas
    // are read.
    if (u16(0) != 0x0809 || u16(4) != 0x0600)
        return out;
    // BOUNDSHEET records name each sheet and where its records start.
    qint64 sheetAt = -1;
    for (qint64 at = 0; at + 4 <= s.size();) {
        const int type = u16(at), len = u16(at + 2);
        const qint64 body = at + 4;
        if (type == 0x000A)
            break;
        if (type == 0x0085 && len >= 8) {
            // The BOUNDSHEET body holds the sheet's stream offset at 0, the name length at 6 and a
            // flag at 7 whose low bit marks two-byte characters.
            const int cch = quint8(s[int(body + 6)]);
            const bool wide = quint8(s[int(body + 7)]) & 1;
            QString name;
            for (int i = 0; i < cch && body + 8 + (wide ? 2 * i + 1 : i) < s.size(); ++i)
                name += wide ? QChar(char16_t(u16(body + 8 + 2 * i))) : QChar(quint8(s[int(body + 8 + i)]));
            // Names match without regard to case; when several match, the last one's offset is
            // kept.
            if (name.compare(sheetName, Qt::CaseInsensitive) == 0)
                sheetAt = u32(body);
        }
        at = body + len;
    }
    if (sheetAt < 0)
        return out;
    QPair<int, int> pendingText(-1, -1); // a text result comes in the STRING record after
    // The sheet's own BOF raises depth to 1 and its matching EOF drops it to 0, which ends the
    // walk.
    int depth = 0;                       // a chart inside the sheet has its own BOF and EOF
    for (qint64 at = sheetAt; at + 4 <= s.size();) {
        const int type = u16(at), len = u16(at + 2);
        const qint64 body = at + 4;
        // A record running past the stream's end stops the walk instead of being read short.
        if (body + len > s.size())
            break;
        if (type == 0x0809)
            ++depth;
        else if (type == 0x000A && --depth <= 0)
            break;
        if (type == 0x0006 && len >= 20) {
            const QPair<int, int> cell(u16(body), u16(body + 2));
            const QByteArray result = s.mid(body + 6, 8);
            XlsFormula f;
            // The 8-byte result is a double unless its last two bytes are 0xFFFF; then byte 0
            // gives the kind: 0 text, 1 boolean in byte 2, 2 error, other values as the comment on
            // default says.
            if (quint8(result[6]) != 0xFF || quint8(result[7]) != 0xFF) {
                double d = 0;
                std::memcpy(&d, result.constData(), 8);
                f.value = numberValue(d);
            } else {
                switch (quint8(result[0])) {
                case 0:
                    pendingText = cell;
                    break;
                case 1:
                    f.value = QVariant(qlonglong(quint8(result[2]) != 0));
                    break;
                case 2:
                    f.valueless = true;
                    break;
                default:
                    break; // an empty text
                }
            }
            // A text result is inserted with a null value now and filled by the STRING record that
            // follows; if none comes it stays null and is dropped.
            out.insert(cell, f);
        } else if (type == 0x0207 && pendingText.first >= 0 && len >= 3) {
            const int cch = u16(body);
            const bool wide = quint8(s[int(body + 2)]) & 1;
            QString text;
            for (int i = 0; i < cch && body + 3 + (wide ? 2 * i + 1 : i) < body + len; ++i)
                text += wide ? QChar(char16_t(u16(body + 3 + 2 * i))) : QChar(quint8(s[int(body + 3 + i)]));
            out[pendingText].value = textValue(text);
            pendingText = {-1, -1};
        }
        at = body + len;
    }
    return out;
}

std::vector<Cell> readXlsCells(const XlsHandle& xls, int sheetIndex, const QString& path,
                              const QHash<QPair<int, int>, XlsFormula>& formulas)
{
    // Sheet index i matches name i, since both come from FreeXL's own ordering.
    if (freexl_select_active_worksheet(xls.get(), static_cast<unsigned short>(sheetIndex)) != FREEXL_OK)
        failDamaged(path, QStringLiteral("sheet %1").arg(sheetIndex));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(xls.get(), &rows, &cols) != FREEXL_OK)
        failDamaged(path, QStringLiteral("sheet %1 dimensions").arg(sheetIndex));

    std::vector<Cell> cells;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            const int rc = freexl_get_cell_value(xls.get(), r, c, &v);
            if (rc != FREEXL_OK)
                failDamaged(path, QStringLiteral("cell %1,%2 (FreeXL %3)").arg(r).arg(c).arg(rc));
            QVariant value = xlsCellValue(v);
            const auto formula = formulas.constFind({int(r), int(c)});
            // A formula result is used only where FreeXL gives nothing, so FreeXL's value wins
            // when both exist.
            if (value.isNull() && formula != formulas.cend()) {
                if (formula->valueless)
                    cells.push_back({int(r), int(c), QVariant(), true});
                else if (!formula->value.isNull())
                    cells.push_back({int(r), int(c), formula->value});
                continue;
            }
            if (!value.isNull())
                cells.push_back({int(r), int(c), std::move(value)});
        }
    }
    // Formula cells outside the range FreeXL reports.
    for (auto it = formulas.cbegin(); it != formulas.cend(); ++it) {
        // The unsigned casts also send any negative key to the appending branch below.
        if (unsigned(it.key().first) < rows && unsigned(it.key().second) < cols)
            continue;
        if (it->valueless)
            cells.push_back({it.key().first, it.key().second, QVariant(), true});
        else if (!it->value.isNull())
            cells.push_back({it.key().first, it.key().second, it->value});
    }
    return cells;
}

} // namespace

SpreadsheetFile SpreadsheetFile::open(const QString& path)
{
    const QFileInfo info(path);
    // An empty path is refused before QFileInfo is asked about it.
    if (path.isEmpty() || !info.exists())
        fail(QStringLiteral("文件不存在：%1 / File not found: %1").arg(shown(path)));
    if (!info.isFile())
        failNotSpreadsheet(path);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("无法读取文件：%1 / Cannot read file: %1").arg(shown(path)));
    // Only the first eight bytes are needed to tell the two formats apart.
    const QByteArray magic = file.read(8);
    file.close();

    static const QByteArray kZip("PK\x03\x04", 4);
    static const QByteArray kOle("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

    SpreadsheetFile out;
    out.path_ = path;
    // For .xls only the names are read here; cells and formulas are read later in sheet().
    if (magic == kOle) {
        out.format_ = Format::Xls;
        const XlsHandle xls(path);
        out.names_ = readXlsNames(xls, path);
    } else if (magic.startsWith(kZip)) {
        out.format_ = Format::Xlsx;
        // The Package is closed when it goes out of scope; only the layout is kept.
        Package pkg(path);
        XlsxLayout layout = readXlsxLayout(pkg);
        out.names_ = std::move(layout.names);
        out.xlsxParts_ = std::move(layout.parts);
        out.xlsxSharedStrings_ = std::move(layout.sharedStrings);
        out.xlsxRecalcOnLoad_ = layout.recalcOnLoad;
    } else {
        failNotSpreadsheet(path);
    }
    return out;
}

SheetData SpreadsheetFile::sheet(const QString& name) const
{
    int index = -1;
    // Names match without regard to case and the first match wins.
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    if (index < 0)
        fail(QStringLiteral("找不到工作表“%1”：%2 / Sheet \"%1\" not found in %2").arg(name, shown(path_)));

    // The file is reopened on each call, so its presence is checked again after open().
    if (!QFileInfo::exists(path_))
        fail(QStringLiteral("文件不存在：%1 / File not found: %1").arg(shown(path_)));

    if (format_ == Format::Xls) {
        const XlsHandle xls(path_);
        return buildSheet(names_[index], readXlsCells(xls, index, path_, readXlsFormulas(path_, names_[index])));
    }
    Package pkg(path_);
    // Shared strings are read again on every call rather than cached.
    const QStringList shared = readSharedStrings(pkg, xlsxSharedStrings_);
    return buildSheet(names_[index], readXlsxCells(pkg, xlsxParts_[index], shared, xlsxRecalcOnLoad_));
}

} // namespace jxc
