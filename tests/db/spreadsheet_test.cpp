/*
 * Exercises SpreadsheetFile::open and sheet() against workbooks made inside each test. These are
 * .xlsx files written with libxlsxwriter, hand-built zip packages for layouts that library never
 * writes, raw bytes that are no workbook at all, and .xls files that XlsWriter assembles as BIFF8
 * records inside a compound file. open decides the format from the content and lists the sheet
 * names. sheet() reads the file again and returns SheetData: titles from the first row holding a
 * value, typed cell values, and the formula cells that carry no value. expectCell and expectRow
 * compare both the value and the QVariant type.
 */
#include "db/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using jxc::SheetData;
using jxc::SpreadsheetError;
using jxc::SpreadsheetFile;

namespace {

// Converts the UTF-8 text of a SpreadsheetError to a QString, so tests can search it for its
// Chinese and English parts with contains.
QString message(const SpreadsheetError& e) { return QString::fromUtf8(e.what()); }

// Writes an .xlsx with libxlsxwriter; `fill` adds the sheets.
QString writeXlsx(const QString& path, const std::function<void(lxw_workbook*)>& fill,
                  bool constantMemory = false)
{
    // QFile::encodeName turns the path into the local 8-bit encoding libxlsxwriter takes, so
    // Chinese file and folder names reach it.
    const QByteArray native = QFile::encodeName(path);
    lxw_workbook_options options{};
    // With constant_memory set, libxlsxwriter writes text as inline strings instead of shared
    // strings, which lets one template cover both string forms.
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(native.constData(), &options);
    EXPECT_NE(wb, nullptr);
    fill(wb);
    // A failed close is recorded as a test failure, and the path is returned either way so the
    // helper can be used inline inside open(...).
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return path;
}

// Writes a zip of hand-made parts, for layouts libxlsxwriter never produces.
QString writeZip(const QString& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    int err = 0;
    // ZIP_TRUNCATE empties any existing file of that name, so the archive holds only the entries
    // given here.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    for (const auto& [name, data] : entries) {
        // With freep 0, libzip reads the caller's buffer when zip_close writes the archive rather
        // than copying it here. `entries` is a const reference held for the whole call, so its
        // strings outlive zip_close.
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        EXPECT_NE(src, nullptr);
        // zip_file_add takes ownership of the source only on success, so on failure the source is
        // freed here. ZIP_FL_OVERWRITE lets a repeated name replace the earlier entry.
        if (zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
            zip_source_free(src);
    }
    EXPECT_EQ(zip_close(z), 0);
    return path;
}

QString writeBytes(const QString& path, const QByteArray& bytes)
{
    // The QFile closes when the function returns, so the bytes are on disk before the caller opens
    // the path. An empty array gives an empty file.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A minimal package around one worksheet part and optional shared strings.
std::vector<std::pair<std::string, std::string>> package(const std::string& sheetXml,
                                                          const std::string& sharedXml = {})
{
    // The workbook relationships always list a sharedStrings part, but the part itself is added
    // only when sharedXml is non-empty; that is how the "shared strings part missing" case is
    // built. Without shared strings the worksheet part comes last, so pop_back removes it. The
    // single sheet is named 数据, the name every hand-made test looks up.
    std::vector<std::pair<std::string, std::string>> parts = {
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="数据" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>)"},
        {"xl/worksheets/sheet1.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
             + sheetXml + "</sheetData></worksheet>"},
    };
    if (!sharedXml.empty())
        parts.push_back({"xl/sharedStrings.xml",
                         R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                             + sharedXml + "</sst>"});
    return parts;
}

// A minimal BIFF8 workbook inside a compound file: just the records FreeXL
// needs, so real .xls files can be made without Excel.
class XlsWriter {
public:
    // Each value is an index into the XF list that save writes. Fifteen style entries fill 0 to
    // 14, then the four cell entries follow at 15 to 18 in this order, so a cell's xf picks one of
    // those four.
    enum Xf : uint16_t { General = 15, Date = 16, DateTime = 17, Time = 18 };

    // Returns the index later calls pass as `sheet`. rows and cols start at 0 and grow as cells
    // are added.
    int addSheet(const char* name)
    {
        sheets_.push_back({QString::fromUtf8(name).toStdU16String(), {}, 0, 0});
        return int(sheets_.size()) - 1;
    }
    // Text kept in the shared string table, as Excel writes it.
    void shared(int sheet, int row, int col, const char* text)
    {
        // The text is appended even if the same text was added before, so duplicates get separate
        // entries. The cell stores the new entry's index, for example 0 after the first call.
        sst_.push_back(QString::fromUtf8(text).toStdU16String());
        cell(sheet, 0x00FD, row, col, General, u32(uint32_t(sst_.size() - 1)));
    }
    // Text stored in the cell itself.
    void label(int sheet, int row, int col, const char* text)
    {
        // Unlike shared, the text goes into the cell record itself in the string16 form, and the
        // shared table is left alone.
        cell(sheet, 0x0204, row, col, General, string16(QString::fromUtf8(text).toStdU16String()));
    }
    void number(int sheet, int row, int col, double value, Xf xf = General)
    {
        // The double's eight bytes are copied as they lie in memory. With xf Date, 45000 comes
        // back from the reader as ll(45000), the same serial an .xlsx gives.
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &value, 8);
        cell(sheet, 0x0203, row, col, xf, bytes);
    }
    // Small integers travel as RK values.
    void integer(int sheet, int row, int col, int32_t value)
    {
        // The value is shifted two bits left with the low bits set to 2, so 1001 becomes 4006.
        // Only values whose top two bits are clear survive the shift.
        cell(sheet, 0x027E, row, col, General, u32((uint32_t(value) << 2) | 2u));
    }
    void boolean(int sheet, int row, int col, bool value)
    {
        // The body is one byte, 1 or 0, then a zero byte. The reader returns it as ll(1) or ll(0),
        // as it does for .xlsx booleans.
        cell(sheet, 0x0205, row, col, General, std::string{char(value ? 1 : 0), '\0'});
    }
    // A formula (=7) with the result Excel cached for it: a number, or a text that follows
    // in a STRING record.
    void formula(int sheet, int row, int col, double result)
    {
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &result, 8);
        // The cached result is the double's eight bytes, followed by the shared tail. The reader
        // takes 7.5 from here.
        cell(sheet, 0x0006, row, col, General, bytes + kFormulaTail);
    }
    void formulaText(int sheet, int row, int col, const char* result)
    {
        const std::string textResult{'\0', '\0', '\0', '\0', '\0', '\0', '\xFF', '\xFF'};
        // The STRING record is appended right after this FORMULA cell in the same sheet, so it
        // follows that cell and no other.
        cell(sheet, 0x0006, row, col, General, textResult + kFormulaTail);
        sheets_[size_t(sheet)].cells += rec(0x0207, string16(QString::fromUtf8(result).toStdU16String()));
    }
    // A formula whose cached result is an error (#DIV/0!) or a yes/no value.
    void formulaError(int sheet, int row, int col)
    {
        // The reader treats this cell as a formula without value: it reads as null and its
        // position goes into formulasWithoutValue.
        cell(sheet, 0x0006, row, col, General, std::string{'\x02', '\0', '\x07', '\0', '\0', '\0', '\xFF', '\xFF'} + kFormulaTail);
    }
    void formulaBool(int sheet, int row, int col, bool value)
    {
        // With true the reader gives ll(1), matching how a boolean reads from an .xlsx file.
        cell(sheet, 0x0006, row, col, General,
             std::string{'\x01', '\0', char(value ? 1 : 0), '\0', '\0', '\0', '\xFF', '\xFF'} + kFormulaTail);
    }
    // Marks the workbook as encrypted (a FILEPASS record).
    void protect() { protected_ = true; }

    QString save(const QString& path) const
    {
        // The FILEPASS record goes right after the first BOF only when protect() was called. The
        // reader then refuses the file with a message naming the password in English and Chinese.
        std::string globalsHead = bof(0x0005) + (protected_ ? rec(0x002F, u16(0) + u16(0x1234) + u16(0x5678)) : "")
            + rec(0x0042, u16(1200)) + rec(0x0022, u16(0));
        // The fifteen style XFs come first, so the four cell XFs after them land at the indexes
        // the Xf enum names.
        for (int i = 0; i < 15; ++i)
            globalsHead += xf(0, true);
        globalsHead += xf(0, false) + xf(14, false) + xf(22, false) + xf(21, false);

        // The table starts with its entry count written twice, then each string in the order
        // shared added them.
        std::string sst = u32(uint32_t(sst_.size())) + u32(uint32_t(sst_.size()));
        for (const auto& t : sst_)
            sst += string16(t);

        std::vector<std::string> bodies;
        size_t sheetBytes = 0;
        for (const Sheet& sh : sheets_) {
            // Each sheet body is a BOF, a record holding sh.rows + 1 and sh.cols, the cell records
            // in the order added, and an end record.
            bodies.push_back(bof(0x0010)
                             + rec(0x0200, u32(0) + u32(uint32_t(sh.rows + 1)) + u16(0) + u16(uint16_t(sh.cols)) + u16(0))
                             + sh.cells + rec(0x000A, ""));
            sheetBytes += bodies.back().size();
        }
        size_t boundBytes = 0;
        // A boundSheet record's size depends only on the name, so building them with offset 0
        // gives the sizes the real records will have.
        for (const Sheet& sh : sheets_)
            boundBytes += boundSheet(0, sh.name).size();

        // Streams under 4096 bytes would go to the mini stream; pad instead.
        std::string tail = rec(0x00FC, sst);
        // bare is the whole stream before padding, where the 4 counts the empty end record
        // appended after it. Each padding record is a 4-byte header plus 112 spaces, 116 bytes,
        // and records are added until the total reaches at least 4096. With bare at 4000, one
        // record is added and the stream becomes 4116 bytes.
        const size_t bare = globalsHead.size() + boundBytes + tail.size() + 4 + sheetBytes;
        for (size_t n = bare; n < 4096; n += 116)
            tail += rec(0x005C, std::string(112, ' '));
        tail += rec(0x000A, "");

        std::string stream = globalsHead;
        // Sheet bodies follow the head, all boundSheet records and the tail, so the first body
        // starts at that sum. Each later body starts after the previous one's size, and these
        // offsets go into the boundSheet records.
        size_t offset = globalsHead.size() + boundBytes + tail.size();
        for (size_t i = 0; i < sheets_.size(); ++i) {
            stream += boundSheet(uint32_t(offset), sheets_[i].name);
            offset += bodies[i].size();
        }
        stream += tail;
        for (const std::string& b : bodies)
            stream += b;
        // The finished stream is wrapped as the Workbook stream of a compound file and written to
        // path, which is returned for open().
        return writeBytes(path, compoundFile(stream));
    }

private:
    // cells holds the already encoded records in the order added. rows and cols are one past the
    // highest row and column written, and stay 0 for a sheet with no cells.
    struct Sheet {
        std::u16string name;
        std::string cells;
        int rows;
        int cols;
    };

    // flags, chn, then the parsed formula: ptgInt 7
    static inline const std::string kFormulaTail = std::string(6, '\0') + std::string{'\x03', '\0', '\x1E', '\x07', '\0'};

    // Low byte first, so u16(0x1234) gives the bytes 0x34 then 0x12. u32 is two u16 halves, low
    // half first.
    static std::string u16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
    static std::string u32(uint32_t v) { return u16(uint16_t(v)) + u16(uint16_t(v >> 16)); }
    static std::string rec(uint16_t type, const std::string& body)
    {
        // Every record is type, body length and body. The length is 16 bits, so a body must stay
        // under 65536 bytes.
        return u16(type) + u16(uint16_t(body.size())) + body;
    }
    static std::string chars(const std::u16string& s)
    {
        std::string out;
        for (char16_t c : s)
            out += u16(c);
        return out;
    }
    // A 16-bit character count, a flag byte, then two bytes per character through chars, which
    // carries the Chinese test text as written.
    static std::string string16(const std::u16string& s) { return u16(uint16_t(s.size())) + '\x01' + chars(s); }
    static std::string bof(uint16_t kind)
    {
        return rec(0x0809, u16(0x0600) + u16(kind) + u16(0x0DBB) + u16(0x07CC) + u32(0) + u32(6));
    }
    static std::string xf(uint16_t format, bool style)
    {
        return rec(0x00E0, u16(0) + u16(format) + u16(style ? 0xFFF5 : 0x0001) + std::string(14, '\0'));
    }
    static std::string boundSheet(uint32_t offset, const std::u16string& name)
    {
        // The name length is a single byte, followed by the name in the two-byte form chars
        // writes. offset is where this sheet's body begins in the stream.
        return rec(0x0085, u32(offset) + std::string(2, '\0') + char(name.size()) + '\x01' + chars(name));
    }

    void cell(int sheet, uint16_t type, int row, int col, uint16_t xf, const std::string& value)
    {
        // row and col go in as 16-bit values, and the sheet's extent grows to cover the cell. A
        // cell at row 3, column 1 makes rows at least 4 and cols at least 2.
        Sheet& sh = sheets_[size_t(sheet)];
        sh.cells += rec(type, u16(uint16_t(row)) + u16(uint16_t(col)) + u16(xf) + value);
        sh.rows = std::max(sh.rows, row + 1);
        sh.cols = std::max(sh.cols, col + 1);
    }

    // Version 3 compound file: header, one FAT sector, one directory sector,
    // then the Workbook stream.
    static QByteArray compoundFile(std::string stream)
    {
        constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD, kNone = 0xFFFFFFFF;
        const uint32_t size = uint32_t(stream.size());
        // Sectors round up: a 4116-byte stream needs 9 sectors of 512 bytes and is zero-padded to
        // 4608. The directory still records the unpadded size.
        const size_t sectors = (stream.size() + 511) / 512;
        // One 512-byte FAT sector holds 128 four-byte entries, and two go to the FAT and directory
        // sectors, leaving 126 for the stream.
        EXPECT_LE(sectors, 126u) << "one FAT sector only";
        stream.resize(sectors * 512, '\0');

        std::string header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        // The header points at a single FAT in sector 0 and the directory in sector 1. Its 4096 is
        // the size below which a stream would belong in the mini stream, which is why save pads
        // the workbook to at least that size.
        header += std::string(16, '\0') + u16(0x3E) + u16(3) + u16(0xFFFE) + u16(9) + u16(6) + std::string(6, '\0')
            + u32(0) + u32(1) + u32(1) + u32(0) + u32(4096) + u32(kEnd) + u32(0) + u32(kEnd) + u32(0) + u32(0);
        // The header's FAT list has 109 slots: the first, written above, names sector 0, and these
        // 108 are marked free.
        for (int i = 1; i < 109; ++i)
            header += u32(kFree);

        // Sector 0 is the FAT and sector 1 the directory, a one-sector chain, so stream sector i
        // sits at index i + 2 and chains to i + 3, with the last ending the chain. The rest of the
        // FAT sector is marked free.
        std::string fat = u32(kFatSector) + u32(kEnd);
        for (size_t i = 0; i < sectors; ++i)
            fat += u32(i + 1 < sectors ? uint32_t(i + 3) : kEnd);
        while (fat.size() < 512)
            fat += u32(kFree);

        // Each entry is 128 bytes: a 64-byte zero-padded name, then fields ending in the start
        // sector and byte size. The length field counts the name's terminator, so "Workbook" gives
        // 18.
        auto entry = [&](const std::u16string& name, char type, uint32_t child, uint32_t start, uint32_t bytes) {
            std::string e = chars(name);
            e.resize(64, '\0');
            e += u16(uint16_t((name.size() + 1) * 2)) + type + '\x01' + u32(kNone) + u32(kNone) + u32(child)
                + std::string(36, '\0') + u32(start) + u32(bytes) + u32(0);
            return e;
        };
        // Four 128-byte entries fill the one directory sector: the root, whose child is entry 1,
        // the Workbook stream starting at sector 2 with its unpadded size, and two empty entries.
        std::string dir = entry(u"Root Entry", 5, 1, kEnd, 0) + entry(u"Workbook", 2, kNone, 2, size);
        for (int i = 0; i < 2; ++i)
            dir += entry(u"", 0, kNone, 0, 0);

        // On disk the file is the 512-byte header, the FAT sector, the directory sector, then the
        // padded stream.
        const std::string all = header + fat + dir + stream;
        return QByteArray(all.data(), qsizetype(all.size()));
    }

    std::vector<Sheet> sheets_;
    std::vector<std::u16string> sst_;
    bool protected_ = false;
};

// These helpers fix the QVariant type exactly: ll gives qlonglong, dbl gives double and str gives
// QString. expectCell checks that type as well as the value.
QVariant ll(qlonglong v) { return QVariant(v); }
QVariant dbl(double v) { return QVariant(v); }
QVariant str(const char* utf8) { return QVariant(QString::fromUtf8(utf8)); }

// QVariant's == converts between numeric types; the reader's contract is about
// the exact type too.
void expectCell(const QVariant& actual, const QVariant& expected, const std::string& where)
{
    SCOPED_TRACE(where);
    // Null-ness is compared first, and for an expected null that is the whole check, whatever type
    // the actual value has.
    EXPECT_EQ(actual.isNull(), expected.isNull());
    if (expected.isNull())
        return;
    // The type check is what tells ll(12) from dbl(12), which compare equal as QVariants.
    EXPECT_EQ(actual.typeId(), expected.typeId()) << actual.typeName() << " vs " << expected.typeName();
    EXPECT_EQ(actual, expected) << actual.toString().toStdString();
}

void expectRow(const QVector<QVariant>& row, const std::vector<QVariant>& expected, const std::string& where)
{
    // ASSERT leaves only this helper when the widths differ, so no cell is read past the row's
    // end, and the calling test goes on.
    ASSERT_EQ(row.size(), qsizetype(expected.size())) << where;
    for (size_t i = 0; i < expected.size(); ++i)
        expectCell(row[qsizetype(i)], expected[i], where + " col " + std::to_string(i));
}

// Each test gets its own QTemporaryDir, removed with the fixture, so file names never collide
// between tests.
class SpreadsheetTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// The import template as a user would fill it: Chinese titles, a column
// without a title, a gap in a row, an empty row between data and styled but
// empty cells below the data.
void fillTemplate(lxw_workbook* wb)
{
    lxw_worksheet* ws = workbook_add_worksheet(wb, "商品信息模板");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    worksheet_write_string(ws, 0, 0, "商品编号", bold);
    worksheet_write_string(ws, 0, 1, "商品名称", bold);
    worksheet_write_string(ws, 0, 2, "规格", bold);
    // column 3 has no title
    worksheet_write_string(ws, 0, 4, "单价", bold);
    worksheet_write_string(ws, 0, 5, "停用", bold);

    worksheet_write_string(ws, 1, 0, "P001", nullptr);
    worksheet_write_string(ws, 1, 1, "红富士苹果", nullptr);
    // gap at column 2
    worksheet_write_string(ws, 1, 3, "备注", nullptr);
    worksheet_write_number(ws, 1, 4, 3.5, nullptr);
    // Booleans read back as ll(1) and ll(0), not as bool.
    worksheet_write_boolean(ws, 1, 5, 1, nullptr);

    // 1001 is written as a number in a column that also holds text, so the first column mixes
    // strings and integers.
    worksheet_write_number(ws, 2, 0, 1001, nullptr);
    worksheet_write_string(ws, 2, 1, "梨", nullptr);
    worksheet_write_string(ws, 2, 2, "500g", nullptr);
    worksheet_write_number(ws, 2, 4, 12, nullptr);
    worksheet_write_boolean(ws, 2, 5, 0, nullptr);

    // row 3 stays empty but is inside the data
    worksheet_write_string(ws, 4, 1, "最后一行", nullptr);

    // formatted blanks are cells without a value: not part of the data
    worksheet_write_blank(ws, 7, 0, bold);
    worksheet_write_blank(ws, 9, 8, bold);

    // The second sheet holds only a title, so it reads with one column and no rows.
    lxw_worksheet* second = workbook_add_worksheet(wb, "Sheet2");
    worksheet_write_string(second, 0, 0, "只有标题", nullptr);
}

void expectTemplate(const SheetData& s)
{
    EXPECT_EQ(s.name, QString::fromUtf8("商品信息模板"));
    // Column 3 has no title and is named by its one-based position, F4. The titles end at column
    // 5, because the styled blank at column 8 holds no value.
    EXPECT_EQ(s.columns, (QStringList{QString::fromUtf8("商品编号"), QString::fromUtf8("商品名称"),
                                      QString::fromUtf8("规格"), QStringLiteral("F4"),
                                      QString::fromUtf8("单价"), QString::fromUtf8("停用")}));
    // These are sheet rows 1 to 4: the empty row 3 stays because row 4 follows with a value. The
    // styled blanks in rows 7 and 9 add nothing.
    ASSERT_EQ(s.rows.size(), 4);
    // The gap at column 2 reads as null. 3.5 stays a double, while 12 in the next row comes back
    // as an integer.
    expectRow(s.rows[0], {str("P001"), str("红富士苹果"), {}, str("备注"), dbl(3.5), ll(1)}, "row 1");
    expectRow(s.rows[1], {ll(1001), str("梨"), str("500g"), {}, ll(12), ll(0)}, "row 2");
    expectRow(s.rows[2], {{}, {}, {}, {}, {}, {}}, "row 3");
    expectRow(s.rows[3], {{}, str("最后一行"), {}, {}, {}, {}}, "row 4");
}

} // namespace

// ---------------------------------------------------------------- workbooks written by libxlsxwriter

TEST_F(SpreadsheetTest, ReadsTemplateWithSharedAndInlineStrings)
{
    // Normal mode stores text as shared strings, constant-memory mode as
    // inline strings: both must read the same.
    for (bool constantMemory : {false, true}) {
        SCOPED_TRACE(constantMemory ? "inline strings" : "shared strings");
        const QString path = writeXlsx(file(constantMemory ? "inline.xlsx" : "shared.xlsx"), fillTemplate,
                                       constantMemory);
        // open lists the sheet names in workbook order, and sheet() then reads a single sheet by
        // name.
        const SpreadsheetFile f = SpreadsheetFile::open(path);
        EXPECT_EQ(f.sheetNames(), (QStringList{QString::fromUtf8("商品信息模板"), QStringLiteral("Sheet2")}));
        expectTemplate(f.sheet(QString::fromUtf8("商品信息模板")));

        const SheetData second = f.sheet(QStringLiteral("Sheet2"));
        EXPECT_EQ(second.columns, QStringList{QString::fromUtf8("只有标题")});
        EXPECT_TRUE(second.rows.isEmpty());
    }
}

TEST_F(SpreadsheetTest, NumbersKeepIntegralityAndPrecision)
{
    struct Case {
        double written;
        QVariant expected;
    };
    // An integral value comes back as qlonglong and anything else as double. The largest integral
    // case is 9007199254740991; 9007199254740992 and 1e20 stay doubles. Date serials get no
    // special treatment in an .xlsx file.
    const std::vector<Case> cases = {
        {0, ll(0)},
        {12, ll(12)},
        {-7, ll(-7)},
        {3.5, dbl(3.5)},
        {0.1, dbl(0.1)},
        {-0.25, dbl(-0.25)},
        {45000, ll(45000)},                           // a date serial stays a number
        {45000.75, dbl(45000.75)},                    // date and time
        {9007199254740991.0, ll(9007199254740991LL)}, // largest exact integer
        {9007199254740992.0, dbl(9007199254740992.0)},
        {1e20, dbl(1e20)},
        {1.5e-300, dbl(1.5e-300)},
        {123456.789, dbl(123456.789)},
    };
    // Row 0 holds the title, so case i lands in data row i.
    const QString path = writeXlsx(file("numbers.xlsx"), [&](lxw_workbook* wb) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, "N");
        worksheet_write_string(ws, 0, 0, "值", nullptr);
        for (size_t i = 0; i < cases.size(); ++i)
            worksheet_write_number(ws, lxw_row_t(i + 1), 0, cases[i].written, nullptr);
    });
    const SheetData s = SpreadsheetFile::open(path).sheet(QStringLiteral("N"));
    ASSERT_EQ(s.rows.size(), qsizetype(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i)
        expectRow(s.rows[qsizetype(i)], {cases[i].expected}, "written " + QString::number(cases[i].written, 'g', 17).toStdString());
}

TEST_F(SpreadsheetTest, TitlesThatAreNotTextBecomeText)
{
    const QString path = writeXlsx(file("titles.xlsx"), [](lxw_workbook* wb) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, "T");
        worksheet_write_number(ws, 0, 0, 2023, nullptr);
        worksheet_write_number(ws, 0, 1, 1.5, nullptr);
        worksheet_write_boolean(ws, 0, 2, 1, nullptr);
        worksheet_write_string(ws, 0, 4, " ", nullptr); // a space is a title
        worksheet_write_string(ws, 1, 5, "x", nullptr); // data wider than the titles
    });
    const SheetData s = SpreadsheetFile::open(path).sheet(QStringLiteral("T"));
    // Number and boolean titles become their text: 2023, 1.5 and 1. Column 3 has no title and gets
    // F4, a lone space counts as a title, and column 5, which only the data reaches, gets F6.
    EXPECT_EQ(s.columns, (QStringList{"2023", "1.5", "1", "F4", " ", "F6"}));
    ASSERT_EQ(s.rows.size(), 1);
    expectRow(s.rows[0], {{}, {}, {}, {}, {}, str("x")}, "row 1");
}

TEST_F(SpreadsheetTest, RichTextFormulaTextAndSpecialCharacters)
{
    const QString path = writeXlsx(file("rich.xlsx"), [](lxw_workbook* wb) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, "R");
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);
        worksheet_write_string(ws, 0, 0, "A", nullptr);
        worksheet_write_string(ws, 0, 1, "B", nullptr);
        worksheet_write_string(ws, 0, 2, "C", nullptr);
        worksheet_write_string(ws, 0, 3, "D", nullptr);

        // The rich string's two runs come back joined into one text, without their formatting.
        lxw_rich_string_tuple a{bold, const_cast<char*>("红色")};
        lxw_rich_string_tuple b{nullptr, const_cast<char*>(" 苹果")};
        lxw_rich_string_tuple* parts[] = {&a, &b, nullptr};
        worksheet_write_rich_string(ws, 1, 0, parts, nullptr);
        // The cached result "ab" is what the reader returns for the formula cell.
        worksheet_write_formula_str(ws, 1, 1, "=\"a\"&\"b\"", nullptr, "ab");
        worksheet_write_string(ws, 1, 2, "x < y & \"z\"\n第二行", nullptr);
        // control characters travel as _xHHHH_ escapes
        worksheet_write_string(ws, 1, 3, "tab\tctl\x01" "end\x1f", nullptr);
    });
    const SheetData s = SpreadsheetFile::open(path).sheet(QStringLiteral("R"));
    ASSERT_EQ(s.rows.size(), 1);
    expectRow(s.rows[0],
              {str("红色 苹果"), str("ab"), str("x < y & \"z\"\n第二行"), str("tab\tctl\x01" "end\x1f")}, "row 1");
}

TEST_F(SpreadsheetTest, SheetLookupIgnoresCaseAndNamesMissingSheet)
{
    const SpreadsheetFile f = SpreadsheetFile::open(writeXlsx(file("t.xlsx"), fillTemplate));
    EXPECT_EQ(f.sheet(QStringLiteral("sheet2")).name, QStringLiteral("Sheet2"));
    EXPECT_EQ(f.sheet(QStringLiteral("SHEET2")).name, QStringLiteral("Sheet2"));

    // A prefix of the real name, the name with a trailing $, and an unknown name all fail. Each
    // message must name the sheet and carry both the Chinese and the English part.
    for (const QString& missing : {QString::fromUtf8("商品信息"), QString::fromUtf8("商品信息模板$"),
                                   QStringLiteral("Sheet3")}) {
        try {
            f.sheet(missing);
            ADD_FAILURE() << "no error for " << missing.toStdString();
        } catch (const SpreadsheetError& e) {
            EXPECT_TRUE(message(e).contains(missing)) << e.what();
            EXPECT_TRUE(message(e).contains(QString::fromUtf8("工作表"))) << e.what();
            EXPECT_TRUE(message(e).contains(QStringLiteral("not found"))) << e.what();
        }
    }
}

TEST_F(SpreadsheetTest, FormatComesFromContentNotExtension)
{
    // An .xlsx saved under an .xls name (what the import's file dialog asks
    // for) still opens; so does a name without extension in a Chinese folder.
    const QString xlsx = writeXlsx(file("real.xlsx"), fillTemplate);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8("模板文件")));
    for (const QString& name : {QStringLiteral("renamed.xls"), QString::fromUtf8("模板文件/商品信息模板")}) {
        SCOPED_TRACE(name.toStdString());
        // QFile::copy fails when the target exists, so each name here is new in the temporary
        // directory.
        ASSERT_TRUE(QFile::copy(xlsx, file(name)));
        expectTemplate(SpreadsheetFile::open(file(name)).sheet(QString::fromUtf8("商品信息模板")));
    }
}

TEST_F(SpreadsheetTest, SheetReadsTheFileAgain)
{
    const QString path = writeXlsx(file("gone.xlsx"), fillTemplate);
    const SpreadsheetFile f = SpreadsheetFile::open(path);
    // The copy keeps the sheet names read by open, but sheet() opens the file again, so removing
    // the file turns the read into an error.
    const SpreadsheetFile copy = f;
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(copy.sheetNames().size(), 2);
    EXPECT_THROW(copy.sheet(QStringLiteral("Sheet2")), SpreadsheetError);
}

// ---------------------------------------------------------------- files that are not workbooks

TEST_F(SpreadsheetTest, RejectsFilesThatAreNotWorkbooks)
{
    // A fixed seed makes the random bytes the same on every run.
    std::mt19937 rng(20240601);
    QByteArray random(4096, '\0');
    for (char& c : random)
        c = char(rng());
    random[0] = 'x'; // not by chance a zip or OLE signature

    // The compound-file signature followed by junk is refused with an Excel 97-2003 message rather
    // than "Not an Excel".
    QByteArray oleJunk("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    oleJunk += random;

    QFile real(writeXlsx(file("whole.xlsx"), fillTemplate));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    // Half of a real .xlsx keeps the zip signature but loses the rest, which must be reported as
    // damaged.
    const QByteArray truncated = real.readAll().left(int(real.size() / 2));

    // A directory named like a workbook must be refused as not a workbook, not as a missing file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.xlsx")));

    struct Case {
        const char* what;
        QString path;
        const char* expectedText;
    };
    const std::vector<Case> cases = {
        {"missing file", file("nothing.xls"), "File not found"},
        {"text renamed .xls", writeBytes(file("text.xls"), "商品编号,商品名称\nP001,苹果\n"), "Not an Excel"},
        {"random bytes .xlsx", writeBytes(file("random.xlsx"), random), "Not an Excel"},
        {"empty file", writeBytes(file("empty.xls"), QByteArray()), "Not an Excel"},
        {"OLE signature, junk inside", writeBytes(file("junk.xls"), oleJunk), "Excel 97-2003"},
        {"zip that is not a workbook",
         writeZip(file("doc.xlsx"), {{"word/document.xml", "<document/>"}}), "Not an Excel"},
        {"truncated xlsx", writeBytes(file("cut.xlsx"), truncated), "damaged"},
        {"folder", file("folder.xlsx"), "Not an Excel"},
        {"empty path", QString(), "File not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            SpreadsheetFile::open(c.path);
            ADD_FAILURE() << "opened";
        } catch (const SpreadsheetError& e) {
            EXPECT_TRUE(message(e).contains(QLatin1String(c.expectedText))) << e.what();
            // Every message must also carry the path in native separators.
            EXPECT_TRUE(message(e).contains(QDir::toNativeSeparators(c.path))) << e.what();
            // every message carries a Chinese part for the user
            EXPECT_TRUE(message(e).contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))))
                << e.what();
        }
    }
}

// ---------------------------------------------------------------- hand-made packages

TEST_F(SpreadsheetTest, ReadsCellsWithoutPositionsAndPhoneticGuides)
{
    // Positions left out follow the previous row/cell; phonetic runs are not
    // text; _xHHHH_ escapes are decoded; a lone space survives; error cells
    // and empty strings are empty; t="b" is 1/0.
    const std::string shared =
        R"(<si><t>编号</t></si>)"
        R"(<si><t>名称</t><rPh sb="0" eb="2"><t>めいしょう</t></rPh></si>)"
        R"(<si><r><rPr><b/></rPr><t xml:space="preserve">a </t></r><r><t>b</t></r><rPh><t>x</t></rPh></si>)"
        R"(<si><t xml:space="preserve"> </t></si>)"
        R"(<si><t>line_x000D__x000A_two_x005F_x0041_</t></si>)"
        R"(<si><t/></si>)";
    // In row 1, A1 and B1 follow the row start, D1 is given, and E1 follows D1, so C1 is empty and
    // the titles are 编号, 名称, F3, 7 and 8. The third row says r=5, so sheet rows 3 and 4 exist only
    // as empty rows, and the last row, without r, is row 6.
    const std::string sheet =
        R"(<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c r="D1"><v>7</v></c><c><v>8</v></c></row>)"
        R"(<row><c t="s"><v>2</v></c><c t="s"><v>3</v></c><c t="s"><v>4</v></c><c t="e"><v>#N/A</v></c><c t="b"><v>1</v></c></row>)"
        R"(<row r="5"><c r="B5" t="inlineStr"><is><r><t>内</t></r><r><t>联</t></r></is></c><c t="str"><v>f</v></c><c t="b"><v>0</v></c></row>)"
        R"(<row><c t="n"><v> 2.50 </v></c><c t="s"><v>5</v></c></row>)";
    const SheetData s =
        SpreadsheetFile::open(writeZip(file("hand.xlsx"), package(sheet, shared))).sheet(QString::fromUtf8("数据"));
    EXPECT_EQ(s.columns, (QStringList{QString::fromUtf8("编号"), QString::fromUtf8("名称"), "F3", "7", "8"}));
    ASSERT_EQ(s.rows.size(), 5);
    // Shared string 2 joins its runs to "a b" and drops its phonetic run. _x000D__x000A_ become CR
    // LF, and _x005F_ turns into a literal underscore, so the _x0041_ after it stays text. The
    // #N/A error cell is null.
    expectRow(s.rows[0], {str("a b"), str(" "), str("line\r\ntwo_x0041_"), {}, ll(1)}, "row 2");
    expectRow(s.rows[1], {{}, {}, {}, {}, {}}, "row 3");
    expectRow(s.rows[2], {{}, {}, {}, {}, {}}, "row 4");
    // B5's inline runs join to 内联, t="str" gives the text f, and t="b" with 0 gives ll(0).
    expectRow(s.rows[3], {{}, str("内联"), str("f"), ll(0), {}}, "row 5");
    // The blanks around 2.50 are ignored and the value reads as 2.5. The empty shared string reads
    // as null.
    expectRow(s.rows[4], {dbl(2.5), {}, {}, {}, {}}, "row 6");
}

TEST_F(SpreadsheetTest, UsedRangeStartsAtFirstValue)
{
    // Like Jet's used range: empty leading rows and columns are not data, the
    // first row with a value holds the titles.
    const std::string sheet =
        R"(<row r="2"><c r="A2" s="1"/></row>)"
        R"(<row r="3"><c r="C3" t="inlineStr"><is><t>标题</t></is></c></row>)"
        R"(<row r="4"><c r="D4"><v>1</v></c></row>)"
        R"(<row r="9"><c r="C9" s="3"/></row>)";
    const SheetData s = SpreadsheetFile::open(writeZip(file("range.xlsx"), package(sheet))).sheet(QString::fromUtf8("数据"));
    // Row 2 holds only a styled empty cell, so the first value is at C3. The range runs from
    // column C to D, giving the titles 标题 and F2. The styled C9 adds no rows.
    EXPECT_EQ(s.columns, (QStringList{QString::fromUtf8("标题"), "F2"}));
    ASSERT_EQ(s.rows.size(), 1);
    expectRow(s.rows[0], {{}, ll(1)}, "row 4");
}

TEST_F(SpreadsheetTest, EmptySheetHasNoColumns)
{
    const SheetData s = SpreadsheetFile::open(writeZip(file("empty.xlsx"), package(""))).sheet(QString::fromUtf8("数据"));
    // A sheetData with no rows gives no columns and no rows rather than an error.
    EXPECT_TRUE(s.columns.isEmpty());
    EXPECT_TRUE(s.rows.isEmpty());
}

TEST_F(SpreadsheetTest, PrefixedElementsAbsoluteTargetsAndChartSheets)
{
    // Written the way some non-Excel producers do: an "x:" prefix on every
    // element, a different prefix for the relationship id, absolute targets,
    // and a chart sheet among the sheets.
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="R1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/book/main.xml"/>
</Relationships>)"},
        {"book/main.xml",
         R"(<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:sheets><x:sheet name="Chart1" sheetId="2" rel:id="c1"/><x:sheet name="Data" sheetId="1" rel:id="s1"/></x:sheets></x:workbook>)"},
        {"book/_rels/main.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/sheets/../sheets/one.xml"/>
<Relationship Id="c1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="charts/c.xml"/>
<Relationship Id="t1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
<Relationship Id="h1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="http://example.com/" TargetMode="External"/>
</Relationships>)"},
        {"book/strings.xml",
         R"(<x:sst xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:si><x:t>名称</x:t></x:si></x:sst>)"},
        {"book/sheets/one.xml",
         R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c></x:row>
<x:row r="2"><x:c r="A2" t="s"><x:v>0</x:v></x:c></x:row>
</x:sheetData></x:worksheet>)"},
    };
    const SpreadsheetFile f = SpreadsheetFile::open(writeZip(file("prefixed.xlsx"), parts));
    // Only the worksheet is listed, even though the chart sheet comes first in the workbook.
    EXPECT_EQ(f.sheetNames(), QStringList{QStringLiteral("Data")});
    // The worksheet target, absolute and with a .. segment, resolves to book/sheets/one.xml, and
    // strings.xml resolves against book/. Lowercase "data" finds Data.
    const SheetData s = f.sheet(QStringLiteral("data"));
    EXPECT_EQ(s.columns, QStringList{QString::fromUtf8("名称")});
    ASSERT_EQ(s.rows.size(), 1);
    expectRow(s.rows[0], {str("名称")}, "row 2");
}

TEST_F(SpreadsheetTest, DamagedSheetsAreErrorsNotCrashes)
{
    struct Case {
        const char* what;
        std::string sheet;
        std::string shared;
        const char* expectedText;
    };
    // Each case breaks one rule: an index past the shared strings, a t="s" cell with no shared
    // part, column XFE past the last column XFD, row 1048577 past the last row, a reference
    // without letters, a <c> left open, and cells at A1 and XFD1048576 spanning 16384 by 1048576.
    // open must still succeed, and the error comes from sheet().
    const std::vector<Case> cases = {
        {"shared string past the end", R"(<row r="1"><c r="A1" t="s"><v>3</v></c></row>)", R"(<si><t>a</t></si>)",
         "shared string"},
        {"shared strings part missing", R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", "", "shared string"},
        {"column past XFD", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", "", "XFE1"},
        {"row past the last", R"(<row r="1048577"><c><v>1</v></c></row>)", "", "1048577"},
        {"cell reference without letters", R"(<row r="1"><c r="12"><v>1</v></c></row>)", "", "\"12\""},
        {"malformed xml", R"(<row r="1"><c r="A1"><v>1</v></row>)", "", "damaged"},
        {"grid too large to hold",
         R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)", "",
         "too large"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own file: bad0.xlsx, bad1.xlsx and so on.
        const QString path = writeZip(file(QStringLiteral("bad%1.xlsx").arg(n++)), package(c.sheet, c.shared));
        const SpreadsheetFile f = SpreadsheetFile::open(path);
        try {
            f.sheet(QString::fromUtf8("数据"));
            ADD_FAILURE() << "read";
        } catch (const SpreadsheetError& e) {
            EXPECT_TRUE(message(e).contains(QLatin1String(c.expectedText))) << e.what();
        }
    }
}

TEST_F(SpreadsheetTest, SheetWhosePartIsMissing)
{
    auto parts = package("");
    parts.pop_back(); // drop the worksheet part, keep its relationship
    const SpreadsheetFile f = SpreadsheetFile::open(writeZip(file("nopart.xlsx"), parts));
    // The sheet is still listed by open, and only reading it fails.
    EXPECT_EQ(f.sheetNames(), QStringList{QString::fromUtf8("数据")});
    EXPECT_THROW(f.sheet(QString::fromUtf8("数据")), SpreadsheetError);
}

// ---------------------------------------------------------------- .xls through FreeXL

namespace {

XlsWriter templateXls()
{
    // Mirrors the .xlsx template using every cell kind XlsWriter has: shared and inline text,
    // numbers with date, date-time and time formats, an RK integer and booleans. Sheet2 holds a
    // single number.
    XlsWriter x;
    const int t = x.addSheet("商品信息模板");
    x.shared(t, 0, 0, "商品编号");
    x.shared(t, 0, 1, "商品名称");
    // column 2 has no title
    x.label(t, 0, 3, "开单日期");
    x.shared(t, 0, 4, "单价");

    x.shared(t, 1, 0, "P001");
    x.shared(t, 1, 1, "红富士苹果");
    x.number(t, 1, 3, 45000, XlsWriter::Date); // 2023-03-15
    x.number(t, 1, 4, 3.5);

    x.integer(t, 2, 0, 1001);
    x.label(t, 2, 1, "梨");
    x.number(t, 2, 2, 45000.75, XlsWriter::DateTime);
    x.number(t, 2, 3, 0.5, XlsWriter::Time);
    x.number(t, 2, 4, 12);

    // Row 3 holds only booleans, which read back as ll(1) and ll(0).
    x.boolean(t, 3, 0, true);
    x.boolean(t, 3, 1, false);

    const int second = x.addSheet("Sheet2");
    x.number(second, 0, 0, 1);
    return x;
}

} // namespace

TEST_F(SpreadsheetTest, ReadsXlsWorkbook)
{
    // Saved as .xls and as .xlsx: the content decides how it is read.
    for (const char* name : {"商品信息模板.xls", "saved-as.xlsx"}) {
        SCOPED_TRACE(name);
        // Both names get the same .xls bytes, so the .xlsx name must not send them to the zip
        // reader.
        const SpreadsheetFile f = SpreadsheetFile::open(templateXls().save(file(QString::fromUtf8(name))));
        EXPECT_EQ(f.sheetNames(), (QStringList{QString::fromUtf8("商品信息模板"), QStringLiteral("Sheet2")}));

        const SheetData s = f.sheet(QString::fromUtf8("商品信息模板"));
        EXPECT_EQ(s.name, QString::fromUtf8("商品信息模板"));
        EXPECT_EQ(s.columns, (QStringList{QString::fromUtf8("商品编号"), QString::fromUtf8("商品名称"), "F3",
                                          QString::fromUtf8("开单日期"), QString::fromUtf8("单价")}));
        ASSERT_EQ(s.rows.size(), 3); // the row after the data is dropped
        // Dates come back as the same serial numbers an .xlsx gives.
        expectRow(s.rows[0], {str("P001"), str("红富士苹果"), {}, ll(45000), dbl(3.5)}, "row 1");
        // The date-time serial keeps its fraction as a double, and the time 0.5 stays a double
        // too. 12, written as a double, comes back as an integer.
        expectRow(s.rows[1], {ll(1001), str("梨"), dbl(45000.75), dbl(0.5), ll(12)}, "row 2");
        expectRow(s.rows[2], {ll(1), ll(0), {}, {}, {}}, "row 3");

        const SheetData second = f.sheet(QStringLiteral("SHEET2"));
        // Sheet2's lone number 1 becomes its title "1", leaving no data rows.
        EXPECT_EQ(second.columns, QStringList{"1"});
        EXPECT_TRUE(second.rows.isEmpty());

        try {
            f.sheet(QString::fromUtf8("商品信息"));
            ADD_FAILURE() << "found a sheet that does not exist";
        } catch (const SpreadsheetError& e) {
            EXPECT_TRUE(message(e).contains(QString::fromUtf8("商品信息"))) << e.what();
        }
    }
}

TEST_F(SpreadsheetTest, XlsThatCannotBeReadIsRefused)
{
    XlsWriter locked = templateXls();
    locked.protect();
    // FreeXL cannot parse an empty string and says so only by handing back
    // no workbook.
    XlsWriter emptyText = templateXls();
    // Adds an empty inline string to sheet 0 at row 5, column 0.
    emptyText.label(0, 5, 0, "");

    struct Case {
        const char* what;
        QString path;
        QStringList expectedTexts;
    };
    // The encrypted file must be refused with a password message in English and Chinese. The other
    // must name the format and say it could not be read.
    const std::vector<Case> cases = {
        {"encrypted", locked.save(file("locked.xls")), {"password", QString::fromUtf8("密码")}},
        {"empty text cell", emptyText.save(file("empty-text.xls")), {"Excel 97-2003", QString::fromUtf8("无法读取")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            SpreadsheetFile::open(c.path);
            ADD_FAILURE() << "opened";
        } catch (const SpreadsheetError& e) {
            for (const QString& text : c.expectedTexts)
                EXPECT_TRUE(message(e).contains(text)) << e.what();
        }
    }
}

TEST_F(SpreadsheetTest, XlsSheetReadsTheFileAgain)
{
    const QString path = templateXls().save(file("gone.xls"));
    const SpreadsheetFile f = SpreadsheetFile::open(path);
    ASSERT_TRUE(QFile::remove(path));
    // As with .xlsx, sheet() opens the file again, so a removed file fails even though open
    // succeeded.
    EXPECT_THROW(f.sheet(QStringLiteral("Sheet2")), SpreadsheetError);
}

// A formula is read by the value the file holds for it; where the file holds none (left
// to Excel to calculate, or an error result), the cell is marked and stays empty.
TEST_F(SpreadsheetTest, FormulaCellsAreReadByTheirValue)
{
    const QString xlsx = writeZip(file("formulas.xlsx"), package(
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>A</t></is></c><c r="B1" t="inlineStr"><is><t>B</t></is></c>)"
        R"(<c r="C1" t="inlineStr"><is><t>C</t></is></c><c r="D1" t="inlineStr"><is><t>D</t></is></c></row>)"
        R"(<row r="2"><c r="A2"><f>1+3</f><v>4</v></c><c r="B2" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>)"
        R"(<c r="C2"><f>A2*2</f></c><c r="D2" t="e"><f>1/0</f><v>#DIV/0!</v></c></row>)"
        R"(<row r="3"><c r="A3"><f>0*1</f><v>0</v></c><c r="B3"><v>5</v></c></row>)"));
    // In row 2, A2 caches 4, B2 holds a text result, C2 has a formula with no <v>, and D2 holds an
    // error result. Row 3 holds a real 0 from a formula and a plain 5.
    SheetData s = SpreadsheetFile::open(xlsx).sheet(QString::fromUtf8("数据"));
    ASSERT_EQ(s.rows.size(), 2);
    expectRow(s.rows[0], {ll(4), str("ab"), {}, {}}, "row 2");
    expectRow(s.rows[1], {ll(0), ll(5), {}, {}}, "row 3");
    // Positions are (data row, column), with data row 0 the first row under the titles, so C2 and
    // D2 become (0, 2) and (0, 3).
    EXPECT_EQ(s.formulasWithoutValue, (QSet<QPair<int, int>>{{0, 2}, {0, 3}}));
    EXPECT_TRUE(s.hasValueless(0, 2));
    EXPECT_FALSE(s.hasValueless(1, 0)) << "a real 0";

    // A writer that asks for a recalculation on load and puts 0 in place of the result
    // holds no value; a result it does give counts.
    const QString written = writeXlsx(file("written.xlsx"), [](lxw_workbook* wb) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, "W");
        worksheet_write_string(ws, 0, 0, "A", nullptr);
        worksheet_write_string(ws, 0, 1, "B", nullptr);
        worksheet_write_string(ws, 0, 2, "C", nullptr);
        worksheet_write_formula(ws, 1, 0, "=2*3", nullptr);
        worksheet_write_formula_num(ws, 1, 1, "=2*4", nullptr, 8);
        worksheet_write_number(ws, 1, 2, 0, nullptr);
    });
    s = SpreadsheetFile::open(written).sheet(QStringLiteral("W"));
    ASSERT_EQ(s.rows.size(), 1);
    // worksheet_write_formula leaves 0 for A2, which reads as null and is listed. The 8 given to
    // formula_num counts, and the plain 0 in C2 is a value.
    expectRow(s.rows[0], {{}, ll(8), ll(0)}, "row 2");
    EXPECT_EQ(s.formulasWithoutValue, (QSet<QPair<int, int>>{{0, 0}}));

    // .xls keeps the cached result in the FORMULA record (a text in the STRING record after it).
    XlsWriter x;
    const int t = x.addSheet("X");
    const char* titles[] = {"A", "B", "C", "D"};
    for (int c = 0; c < 4; ++c)
        x.shared(t, 0, c, titles[c]);
    x.formula(t, 1, 0, 7.5);
    x.formulaText(t, 1, 1, "ab");
    x.formulaBool(t, 1, 2, true);
    x.formulaError(t, 1, 3);
    s = SpreadsheetFile::open(x.save(file("formulas.xls"))).sheet(QStringLiteral("X"));
    ASSERT_EQ(s.rows.size(), 1);
    // The cached true reads as ll(1). The error result reads as null and is listed at (0, 3).
    expectRow(s.rows[0], {dbl(7.5), str("ab"), ll(1), {}}, "row 2");
    EXPECT_EQ(s.formulasWithoutValue, (QSet<QPair<int, int>>{{0, 3}}));
}
