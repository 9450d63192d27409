#pragma once

#include <QJsonObject>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace jxc {

// A print layout as data: page, bands and the objects on them, loaded from and saved to
// the JSON template files under report/ (format in src/ui/REPORTS.md). Nothing here
// draws; ReportRenderer does. Lengths are millimetres, font sizes points.

struct ReportFont {
    QString family; // empty: the template's font
    double size = 0; // 0: the template's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont &) const = default;
};

enum ReportFrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
    // Barcode: `text` gives the code (an expression as in a text), printed as a symbol.
    enum class Kind { Text, Line, Frame, Picture, Barcode };
    Kind kind = Kind::Text;
    QString name;
    QRectF rect;  // in the band; a line runs from the top-left to the bottom-right corner
    QString text; // literal text with [expression] parts
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    int frame = 0;          // ReportFrameSide flags (text objects)
    double lineWidth = 0.2; // frame and line width
    QString format;         // numbers of the expressions: a NumberPattern, "amount" or "quantity"
    QString picture;        // picture objects: the image file, may hold [expressions]
    bool operator==(const ReportObject &) const = default;
};

enum class BandType { PageHeader, ReportTitle, ColumnHeader, MasterData, ColumnFooter, Summary, PageFooter };

struct ReportBand {
    BandType type = BandType::MasterData;
    QString name;
    double height = 0;
    QString dataset; // master data: the dataset it runs over
    // Master data: rows side by side, left to right, then the next line (labels, tags).
    // The objects are laid out for one column, printable width / columns wide.
    int columns = 1;
    std::vector<ReportObject> objects;
    bool operator==(const ReportBand &) const = default;
};

struct ReportVariableInfo {
    QString name;
    QString caption; // what it holds, for the designer
    bool operator==(const ReportVariableInfo &) const = default;
};

struct ReportDatasetInfo {
    QString name;
    QStringList fields; // the fields the layout expects, for the designer
    bool operator==(const ReportDatasetInfo &) const = default;
};

class ReportTemplate
{
public:
    QString name;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};
    ReportFont font{QStringLiteral("WenQuanYi Micro Hei"), 9};
    std::vector<ReportVariableInfo> variables;
    std::vector<ReportDatasetInfo> datasets;
    std::vector<ReportBand> bands;

    const ReportBand *band(BandType type) const;
    // The reference stays valid until the next band is added.
    ReportBand &addBand(BandType type, double height, const QString &dataset = QString());
    QSizeF paperSize() const; // millimetres, turned by the orientation
    double printableWidth() const;

    QJsonObject toJson() const;
    static std::optional<ReportTemplate> fromJson(const QJsonObject &json, QString *error = nullptr);
    bool save(const QString &path, QString *error = nullptr) const;
    static std::optional<ReportTemplate> load(const QString &path, QString *error = nullptr);

    static QString bandTypeName(BandType type);
    static std::optional<BandType> bandTypeFromName(const QString &name);

    bool operator==(const ReportTemplate &other) const;
};

// What a designer offers for each kind of object, in toolbar order: one row per kind in
// reportObjectKinds() (report_template.cpp). A new kind adds its row there, its file key
// beside "picture" and its drawing to ReportRenderer.
enum ReportObjectProperty {
    PropText = 1,      // the text with [expressions]
    PropFont = 2,
    PropAlign = 4,
    PropWordWrap = 8,
    PropFrame = 16,    // frame sides
    PropLineWidth = 32,
    PropFormat = 64,   // number format of the expressions
    PropPicture = 128, // image file
};

struct ReportObjectKindInfo {
    ReportObject::Kind kind;
    QString type;    // as in the file: "text", "line", ...
    QString caption; // as the designer names it
    QSizeF size;     // mm, when added
    int properties;  // ReportObjectProperty flags
};

const std::vector<ReportObjectKindInfo> &reportObjectKinds();
const ReportObjectKindInfo *reportObjectKind(ReportObject::Kind kind);

} // namespace jxc
