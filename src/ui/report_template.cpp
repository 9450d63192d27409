/*
 * Converts a ReportTemplate to and from a JSON object and a file. toJson writes the format tag,
 * version, page, font, variable and dataset lists, and bands with their objects; fromJson reads
 * the same keys back and falls back to the class defaults when keys are absent. save and load wrap
 * those two with file I/O. Every failure returns false or nullopt, with a message written through
 * the optional error pointer by fail. Band and frame-side names come from one set of tables used
 * for both writing and reading, and the file also holds band lookup, band naming, paper size and
 * the designer's table of object kinds.
 */
#include "ui/report_template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <algorithm>

namespace jxc {

namespace {
// Written as "format" and required verbatim by fromJson; a JSON object without it is refused
// before anything else is read.
const QString kFormat = QStringLiteral("jxc-report");
// fromJson accepts any version up to this one, including a missing key (which reads as 0), and
// refuses larger ones.
constexpr int kVersion = 1;

struct BandName {
    BandType type;
    const char *name;
};
// One entry per BandType. bandTypeName and bandTypeFromName both search this table, so a type
// missing here would be written with an empty name and could not be read back.
constexpr BandName kBandNames[] = {
    {BandType::PageHeader, "pageHeader"},     {BandType::ReportTitle, "reportTitle"},
    {BandType::ColumnHeader, "columnHeader"}, {BandType::MasterData, "masterData"},
    {BandType::ColumnFooter, "columnFooter"}, {BandType::Summary, "summary"},
    {BandType::PageFooter, "pageFooter"},
};

struct SideName {
    int side;
    const char *name;
};
// The order here sets the order in which sides appear in a written frame array.
constexpr SideName kSides[] = {{FrameLeft, "left"}, {FrameTop, "top"}, {FrameRight, "right"}, {FrameBottom, "bottom"}};

// The only paper names fromJson accepts, matched case-insensitively against each size's QPageSize
// key.
constexpr QPageSize::PageSizeId kNamedSizes[] = {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5,
                                                 QPageSize::Letter};

// The message is stored only when the caller passed an error pointer; the caller still returns its
// own failure value.
void fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Writes only the fields that differ from "follow the template" (empty family, size 0, flags off).
// A font that follows the template in everything therefore gives an empty object, which objectJson
// then leaves out.
QJsonObject fontJson(const ReportFont &f)
{
    QJsonObject o;
    if (!f.family.isEmpty())
        o[QStringLiteral("family")] = f.family;
    if (f.size > 0)
        o[QStringLiteral("size")] = f.size;
    if (f.bold)
        o[QStringLiteral("bold")] = true;
    if (f.italic)
        o[QStringLiteral("italic")] = true;
    if (f.underline)
        o[QStringLiteral("underline")] = true;
    return o;
}

// Absent keys read as an empty family, size 0 and false flags, i.e. a font that follows the
// template.
ReportFont fontFrom(const QJsonObject &o)
{
    ReportFont f;
    f.family = o.value(QStringLiteral("family")).toString();
    f.size = o.value(QStringLiteral("size")).toDouble();
    f.bold = o.value(QStringLiteral("bold")).toBool();
    f.italic = o.value(QStringLiteral("italic")).toBool();
    f.underline = o.value(QStringLiteral("underline")).toBool();
    return f;
}

// AlignHCenter is tested before AlignRight; any alignment with neither, such as AlignLeft or
// AlignJustify, is written as left.
QString hAlignName(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// AlignVCenter and anything else that is neither top nor bottom is written as center, which is
// also alignFrom's fallback.
QString vAlignName(Qt::Alignment a)
{
    if (a & Qt::AlignTop)
        return QStringLiteral("top");
    if (a & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("center");
}

// Empty or unknown names fall back to left and vertical centre, the ReportObject defaults, so a
// missing key round-trips.
Qt::Alignment alignFrom(const QString &h, const QString &v)
{
    Qt::Alignment a = h == u"center" ? Qt::AlignHCenter : h == u"right" ? Qt::AlignRight : Qt::AlignLeft;
    a |= v == u"top" ? Qt::AlignTop : v == u"bottom" ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

// Text breaks out of the switch to the final return, so "text" is also the name for any value not
// listed.
QString kindName(ReportObject::Kind k)
{
    switch (k) {
    case ReportObject::Kind::Line:
        return QStringLiteral("line");
    case ReportObject::Kind::Frame:
        return QStringLiteral("frame");
    case ReportObject::Kind::Barcode:
        return QStringLiteral("barcode");
    case ReportObject::Kind::Picture:
        return QStringLiteral("picture");
    case ReportObject::Kind::Text:
        break;
    }
    return QStringLiteral("text");
}

// All four sides are written as the single string all, a partial set as an array of side names,
// and 0 writes no key at all. Example: FrameLeft|FrameBottom (9) writes [left, bottom].
void putFrame(QJsonObject &j, int frame)
{
    if (frame == FrameAll) {
        j[QStringLiteral("frame")] = QStringLiteral("all");
    } else if (frame) {
        QJsonArray sides;
        for (const SideName &s : kSides) {
            if (frame & s.side)
                sides.append(QLatin1String(s.name));
        }
        j[QStringLiteral("frame")] = sides;
    }
}

// Name (when set) and geometry are written for every kind; the other keys depend on the kind, so a
// property that kind does not use is not saved even if it is set in memory.
QJsonObject objectJson(const ReportObject &o)
{
    QJsonObject j;
    j[QStringLiteral("type")] = kindName(o.kind);
    if (!o.name.isEmpty())
        j[QStringLiteral("name")] = o.name;
    j[QStringLiteral("x")] = o.rect.x();
    j[QStringLiteral("y")] = o.rect.y();
    j[QStringLiteral("width")] = o.rect.width();
    j[QStringLiteral("height")] = o.rect.height();
    if (o.kind == ReportObject::Kind::Text) {
        j[QStringLiteral("text")] = o.text;
        const QJsonObject f = fontJson(o.font);
        if (!f.isEmpty())
            j[QStringLiteral("font")] = f;
        j[QStringLiteral("align")] = hAlignName(o.align);
        j[QStringLiteral("valign")] = vAlignName(o.align);
        if (o.wordWrap)
            j[QStringLiteral("wordWrap")] = true;
        putFrame(j, o.frame);
        if (!o.format.isEmpty())
            j[QStringLiteral("format")] = o.format;
    } else if (o.kind == ReportObject::Kind::Barcode) {
        j[QStringLiteral("text")] = o.text;
        const QJsonObject f = fontJson(o.font);
        if (!f.isEmpty())
            j[QStringLiteral("font")] = f;
    }
    // Picture is a separate if after the text/barcode chain; it writes its file, alignment and
    // frame.
    if (o.kind == ReportObject::Kind::Picture) {
        j[QStringLiteral("picture")] = o.picture;
        j[QStringLiteral("align")] = hAlignName(o.align);
        j[QStringLiteral("valign")] = vAlignName(o.align);
        putFrame(j, o.frame);
    }
    // lineWidth is kept for lines and frames, and for any object with at least one frame side;
    // otherwise the key is left out and reads back as 0.2.
    if (o.kind == ReportObject::Kind::Line || o.kind == ReportObject::Kind::Frame || o.frame)
        j[QStringLiteral("lineWidth")] = o.lineWidth;
    return j;
}

// A missing type means text, and an unknown type fails the whole load. Every field is read
// whatever the kind, so keys that kind does not use still reach the object.
std::optional<ReportObject> objectFrom(const QJsonObject &j, QString *error)
{
    ReportObject o;
    const QString type = j.value(QStringLiteral("type")).toString(QStringLiteral("text"));
    if (type == u"text")
        o.kind = ReportObject::Kind::Text;
    else if (type == u"line")
        o.kind = ReportObject::Kind::Line;
    else if (type == u"frame")
        o.kind = ReportObject::Kind::Frame;
    else if (type == u"barcode")
        o.kind = ReportObject::Kind::Barcode;
    else if (type == u"picture")
        o.kind = ReportObject::Kind::Picture;
    else {
        fail(error, QStringLiteral("未知的对象类型 %1").arg(type));
        return std::nullopt;
    }
    o.name = j.value(QStringLiteral("name")).toString();
    o.rect = QRectF(j.value(QStringLiteral("x")).toDouble(), j.value(QStringLiteral("y")).toDouble(),
                    j.value(QStringLiteral("width")).toDouble(), j.value(QStringLiteral("height")).toDouble());
    o.text = j.value(QStringLiteral("text")).toString();
    o.font = fontFrom(j.value(QStringLiteral("font")).toObject());
    o.align = alignFrom(j.value(QStringLiteral("align")).toString(), j.value(QStringLiteral("valign")).toString());
    o.wordWrap = j.value(QStringLiteral("wordWrap")).toBool();
    // A string other than all, or a missing key, gives an empty array and so no sides; unknown
    // side names in an array are skipped.
    const QJsonValue frame = j.value(QStringLiteral("frame"));
    if (frame.toString() == u"all") {
        o.frame = FrameAll;
    } else {
        for (const QJsonValue &side : frame.toArray()) {
            for (const SideName &s : kSides) {
                if (side.toString() == QLatin1String(s.name))
                    o.frame |= s.side;
            }
        }
    }
    // The 0.2 default matches ReportObject's default and covers objects whose lineWidth objectJson
    // did not write.
    o.lineWidth = j.value(QStringLiteral("lineWidth")).toDouble(0.2);
    o.format = j.value(QStringLiteral("format")).toString();
    o.picture = j.value(QStringLiteral("picture")).toString();
    return o;
}
} // namespace

// Returns the first band of that type in bands order, or null when there is none; later bands of
// the same type are not reached.
const ReportBand *ReportTemplate::band(BandType type) const
{
    for (const ReportBand &b : bands) {
        if (b.type == type)
            return &b;
    }
    return nullptr;
}

// The name is the type name with a capital first letter plus one more than the number of bands of
// that type already present. Example: with two master data bands, the new one is MasterData3.
ReportBand &ReportTemplate::addBand(BandType type, double height, const QString &dataset)
{
    ReportBand b;
    b.type = type;
    b.height = height;
    b.dataset = dataset;
    int same = 1;
    for (const ReportBand &other : bands)
        same += other.type == type ? 1 : 0;
    // bandTypeName gives lower camel case, e.g. masterData, which becomes MasterData.
    QString base = bandTypeName(type);
    base[0] = base[0].toUpper();
    b.name = base + QString::number(same);
    // push_back may reallocate the vector, which is why the returned reference is good only until
    // the next band is added.
    bands.push_back(std::move(b));
    return bands.back();
}

// Landscape swaps width and height: A4's 210 × 297 mm becomes 297 × 210 mm.
QSizeF ReportTemplate::paperSize() const
{
    const QSizeF s = pageSize.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

// Example: portrait A4 with 10 mm side margins leaves 210 − 10 − 10 = 190 mm.
double ReportTemplate::printableWidth() const
{
    return paperSize().width() - margins.left() - margins.right();
}

QString ReportTemplate::bandTypeName(BandType type)
{
    for (const BandName &b : kBandNames) {
        if (b.type == type)
            return QLatin1String(b.name);
    }
    return QString();
}

std::optional<BandType> ReportTemplate::bandTypeFromName(const QString &name)
{
    for (const BandName &b : kBandNames) {
        if (name == QLatin1String(b.name))
            return b.type;
    }
    return std::nullopt;
}

// Bands are written in vector order, which fromJson restores unchanged. dataset is written only
// when it is set, and columns only when it is above 1.
QJsonObject ReportTemplate::toJson() const
{
    QJsonObject root;
    root[QStringLiteral("format")] = kFormat;
    root[QStringLiteral("version")] = kVersion;
    root[QStringLiteral("name")] = name;

    QJsonObject page;
    // Named sizes are written by key; a custom size by its millimetre width and height before
    // orientation, since orientation is stored on its own.
    if (pageSize.id() != QPageSize::Custom) {
        page[QStringLiteral("size")] = pageSize.key();
    } else {
        const QSizeF s = pageSize.size(QPageSize::Millimeter);
        page[QStringLiteral("width")] = s.width();
        page[QStringLiteral("height")] = s.height();
    }
    page[QStringLiteral("orientation")] =
        orientation == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    page[QStringLiteral("margins")] = QJsonObject{{QStringLiteral("left"), margins.left()},
                                                  {QStringLiteral("top"), margins.top()},
                                                  {QStringLiteral("right"), margins.right()},
                                                  {QStringLiteral("bottom"), margins.bottom()}};
    root[QStringLiteral("page")] = page;
    root[QStringLiteral("font")] = fontJson(font);

    QJsonArray vars;
    for (const ReportVariableInfo &v : variables)
        vars.append(QJsonObject{{QStringLiteral("name"), v.name}, {QStringLiteral("caption"), v.caption}});
    root[QStringLiteral("variables")] = vars;

    QJsonArray sets;
    for (const ReportDatasetInfo &d : datasets)
        sets.append(QJsonObject{{QStringLiteral("name"), d.name}, {QStringLiteral("fields"), QJsonArray::fromStringList(d.fields)}});
    root[QStringLiteral("datasets")] = sets;

    QJsonArray bandArray;
    for (const ReportBand &b : bands) {
        QJsonObject jb;
        jb[QStringLiteral("type")] = bandTypeName(b.type);
        jb[QStringLiteral("name")] = b.name;
        jb[QStringLiteral("height")] = b.height;
        if (!b.dataset.isEmpty())
            jb[QStringLiteral("dataset")] = b.dataset;
        if (b.columns > 1)
            jb[QStringLiteral("columns")] = b.columns;
        QJsonArray objects;
        for (const ReportObject &o : b.objects)
            objects.append(objectJson(o));
        jb[QStringLiteral("objects")] = objects;
        bandArray.append(jb);
    }
    root[QStringLiteral("bands")] = bandArray;
    return root;
}

// Checks format, then version, before reading anything. Page size, margins and font keep the class
// defaults when their keys are absent. The first unknown band type or bad object ends the read
// with nullopt, and everything read so far is dropped.
std::optional<ReportTemplate> ReportTemplate::fromJson(const QJsonObject &root, QString *error)
{
    if (root.value(QStringLiteral("format")).toString() != kFormat) {
        fail(error, QStringLiteral("不是报表模板文件"));
        return std::nullopt;
    }
    if (root.value(QStringLiteral("version")).toInt() > kVersion) {
        fail(error, QStringLiteral("报表模板的版本太新"));
        return std::nullopt;
    }
    ReportTemplate t;
    t.name = root.value(QStringLiteral("name")).toString();
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    const QString size = page.value(QStringLiteral("size")).toString();
    if (!size.isEmpty()) {
        bool found = false;
        // Compared case-insensitively, so a4 and A4 both match.
        for (QPageSize::PageSizeId id : kNamedSizes) {
            if (QPageSize::key(id).compare(size, Qt::CaseInsensitive) == 0) {
                t.pageSize = QPageSize(id);
                found = true;
            }
        }
        if (!found) {
            fail(error, QStringLiteral("未知的纸张 %1").arg(size));
            return std::nullopt;
        }
    } else if (page.contains(QStringLiteral("width"))) {
        t.pageSize = QPageSize(QSizeF(page.value(QStringLiteral("width")).toDouble(),
                                      page.value(QStringLiteral("height")).toDouble()),
                               QPageSize::Millimeter);
    }
    // Anything other than landscape, including a missing key, means portrait.
    t.orientation = page.value(QStringLiteral("orientation")).toString() == u"landscape" ? QPageLayout::Landscape
                                                                                         : QPageLayout::Portrait;
    if (page.contains(QStringLiteral("margins"))) {
        const QJsonObject m = page.value(QStringLiteral("margins")).toObject();
        t.margins = QMarginsF(m.value(QStringLiteral("left")).toDouble(), m.value(QStringLiteral("top")).toDouble(),
                              m.value(QStringLiteral("right")).toDouble(), m.value(QStringLiteral("bottom")).toDouble());
    }
    // Family and size keep the defaults when they are empty or 0, as fontJson leaves them out. The
    // style flags are always replaced, so a flag that is absent turns that style off.
    if (root.contains(QStringLiteral("font"))) {
        const ReportFont f = fontFrom(root.value(QStringLiteral("font")).toObject());
        if (!f.family.isEmpty())
            t.font.family = f.family;
        if (f.size > 0)
            t.font.size = f.size;
        t.font.bold = f.bold;
        t.font.italic = f.italic;
        t.font.underline = f.underline;
    }
    for (const QJsonValue &v : root.value(QStringLiteral("variables")).toArray()) {
        const QJsonObject o = v.toObject();
        t.variables.push_back({o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("caption")).toString()});
    }
    for (const QJsonValue &v : root.value(QStringLiteral("datasets")).toArray()) {
        const QJsonObject o = v.toObject();
        QStringList fields;
        for (const QJsonValue &f : o.value(QStringLiteral("fields")).toArray())
            fields << f.toString();
        t.datasets.push_back({o.value(QStringLiteral("name")).toString(), fields});
    }
    for (const QJsonValue &v : root.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject jb = v.toObject();
        const auto type = bandTypeFromName(jb.value(QStringLiteral("type")).toString());
        if (!type) {
            fail(error, QStringLiteral("未知的报表区 %1").arg(jb.value(QStringLiteral("type")).toString()));
            return std::nullopt;
        }
        ReportBand b;
        b.type = *type;
        b.name = jb.value(QStringLiteral("name")).toString();
        b.height = jb.value(QStringLiteral("height")).toDouble();
        b.dataset = jb.value(QStringLiteral("dataset")).toString();
        // columns defaults to 1 and is clamped into 1..20; e.g. 0 becomes 1 and 50 becomes 20.
        b.columns = std::clamp(jb.value(QStringLiteral("columns")).toInt(1), 1, 20);
        for (const QJsonValue &jo : jb.value(QStringLiteral("objects")).toArray()) {
            // objectFrom has already written the error message, so only the nullopt is passed up.
            auto o = objectFrom(jo.toObject(), error);
            if (!o)
                return std::nullopt;
            b.objects.push_back(std::move(*o));
        }
        t.bands.push_back(std::move(b));
    }
    return t;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so when a save
// fails, any existing template at the path is left as it was.
bool ReportTemplate::save(const QString &path, QString *error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        fail(error, QStringLiteral("无法写入报表模板 %1").arg(path));
        return false;
    }
    f.write(QJsonDocument(toJson()).toJson(QJsonDocument::Indented));
    if (!f.commit()) {
        fail(error, QStringLiteral("无法写入报表模板 %1").arg(path));
        return false;
    }
    return true;
}

// An unreadable file and malformed JSON each get their own message; a document whose top level is
// not an object is refused at the same point as malformed JSON.
std::optional<ReportTemplate> ReportTemplate::load(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("报表模板文件 %1 不存在或无法读取").arg(path));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    if (!doc.isObject()) {
        fail(error, QStringLiteral("报表模板 %1 格式错误：%2").arg(path, parseError.errorString()));
        return std::nullopt;
    }
    return fromJson(doc.object(), error);
}

// Page sizes are compared with isEquivalentTo, i.e. by their dimensions rather than by their id or
// name.
bool ReportTemplate::operator==(const ReportTemplate &o) const
{
    return name == o.name && pageSize.isEquivalentTo(o.pageSize) && orientation == o.orientation
           && margins == o.margins && font == o.font && variables == o.variables && datasets == o.datasets
           && bands == o.bands;
}

const std::vector<ReportObjectKindInfo> &reportObjectKinds()
{
    // Built once, on the first call. Each row gives the kind, its file key, the designer's
    // caption, the size in mm when added (a line starts 0 tall, so horizontal), and the property
    // flags the designer offers.
    static const std::vector<ReportObjectKindInfo> kinds{
        {ReportObject::Kind::Text, QStringLiteral("text"), QStringLiteral("文本"), {30, 6},
         PropText | PropFont | PropAlign | PropWordWrap | PropFrame | PropLineWidth | PropFormat},
        {ReportObject::Kind::Line, QStringLiteral("line"), QStringLiteral("线条"), {40, 0}, PropLineWidth},
        {ReportObject::Kind::Frame, QStringLiteral("frame"), QStringLiteral("方框"), {40, 20}, PropLineWidth},
        {ReportObject::Kind::Picture, QStringLiteral("picture"), QStringLiteral("图片"), {30, 30},
         PropPicture | PropAlign | PropFrame | PropLineWidth},
        {ReportObject::Kind::Barcode, QStringLiteral("barcode"), QStringLiteral("条码"), {40, 12}, PropText | PropFont},
    };
    return kinds;
}

// Linear search of the table; returns null for a kind that has no row.
const ReportObjectKindInfo *reportObjectKind(ReportObject::Kind kind)
{
    for (const ReportObjectKindInfo &k : reportObjectKinds()) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

} // namespace jxc
