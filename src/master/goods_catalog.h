#pragma once

#include "common/services.h"
#include "master/master_result.h"

#include <QString>
#include <optional>

namespace jxc {

struct ClassNode;

// What the add and modify dialogs of a goods hold.
struct GoodsInput {
    QString sn;        // add: typed or proposed; modify: the goods' code (kept)
    // add: sn is the code proposed for the class (automatic goods codes); when another
    // workstation's goods took it meanwhile, the save draws the class's next code instead.
    bool autoCode = false;
    QString name;
    int classCid = 0;  // 0, an unknown class or the root count as "no class chosen"
    QString unit;      // dw_name
    QString model;     // gg_name: 规格型号
    QString color;     // color_name
    QString shelf;     // hj_name
    double purchasePrice = 0; // g_jj
    double salePrice = 0;     // g_sj
    double stock = 0;         // g_kc: the opening stock on add
    int minStock = 0;         // g_zdkc
    QString origin;           // g_sccs
    QString note;             // g_bz
    bool composed = false;    // g_tssp: made of ingredients
    // g_sptm: unique among goods when not empty. Unset: a modify keeps the stored barcode
    // (callers that do not show it); an add leaves it without a value.
    std::optional<QString> barcode;
};

// A stored goods, as the modify dialog and the ingredient dialog show it.
struct GoodsRecord : GoodsInput {
    qint64 id = 0;
    QString jm;
    QString classSn;
    QString className;
    QString supplierSn;
    bool disabled = false;
    double averageCost = 0;       // g_pjjj
    double lastPurchasePrice = 0; // g_scjj
    double costPrice = 0;         // g_cbj
};

// The goods that holds a barcode.
struct BarcodeHolder {
    QString sn;
    QString name;
};

// One ingredient line (jxc_plxx) with its goods.
struct IngredientLine {
    qint64 id = 0;
    QString goodsSn;      // the composed goods, "-1" while it is being added
    QString ingredientSn; // pl_gsn
    QString name, unit, model;
    double qty = 0;
};

enum class GoodsMode { Add, Modify };

// The goods catalogue: adding and modifying through one validation and one writer,
// deletion with its in-use tests, ingredient lines, and the list statements of the window.
class GoodsCatalog
{
public:
    static const QString kNewGoodsSn; // "-1": owner of ingredient lines while a goods is added
    static const QString kReservedSn; // "00000000"

    // ---- messages the windows show
    static const QString kClassRequired;   // 类别名称必须填写！
    static const QString kCodeRequired;    // 商品编号必须填写！
    static const QString kNameRequired;    // 商品名称必须填写！
    static const QString kUnitRequired;    // 商品单位必须填写！
    static const QString kCodeExists;      // 商品编号已经存在，请重新输入！
    static const QString kNoClassYet;      // 请添加商品类别！
    static const QString kNoUnitYet;       // 请添加商品单位！
    static const QString kHasBusiness;     // 该商品已发生过业务，不能删除！
    static const QString kDeleteQuestion;  // 您确定要删除该商品信息吗！
    static const QString kQtyPositive;     // 配料数量必须大于0，重新输入！
    static const QString kIngredientQuestion; // 您确定要删除当前选中的配料吗！
    static const QString kIngredientNote;  // 注：配料选择后，…
    static const QString kPictureNeedsCode; // 请选择商品类别！ (picture dialog without a goods code)

    // ---- barcodes (g_sptm)
    static constexpr int kBarcodeWidth = 64;
    // Why a barcode cannot be stored ("" when it can): scanners type printable ASCII only.
    static QString barcodeProblem(const QString &barcode);
    // The goods other than exceptSn that holds the barcode; empty barcodes belong to nobody.
    static std::optional<BarcodeHolder> barcodeHolder(const QString &barcode, const QString &exceptSn = {});
    // 商品条码已被商品“name”（sn）使用
    static QString barcodeTaken(const BarcodeHolder &holder);

    // The goods' picture: picture/<code>.jpg in the program folder.
    static QString picturePath(const QString &programFolder, const QString &sn);

    // Code proposed when a class is chosen in the add dialog: "" unless automatic goods
    // codes (cs_spbh) are on and the class is a real one.
    static QString proposeCode(int classCid);

    // Checks in the dialog's order, then writes the goods; adding also its opening-stock
    // row "期初数" and its ingredient lines; value: the goods code. Codes and barcodes are
    // tested under the goods' numbering lock, and the opening stock under the goods' ledger
    // lock, so that two workstations cannot both pass a test that only one may pass.
    static MasterResult save(GoodsMode mode, const GoodsInput &in);
    static MasterResult add(const GoodsInput &in) { return save(GoodsMode::Add, in); }
private:
    static MasterResult write(GoodsMode mode, const GoodsInput &in, const ClassNode &cls, QString sn, const QString &name);
public:
    static MasterResult modify(const GoodsInput &in) { return save(GoodsMode::Modify, in); }

    // A stock-ledger row with a document number: the goods' stock and costs belong to the ledger.
    static bool hasPostings(const QString &sn);
    static bool stockEditable(const QString &sn) { return !hasPostings(sn); }

    static MasterResult checkDelete(const QString &sn); // refusal, or the question to ask
    static MasterResult remove(const QString &sn);      // the goods, its opening row and its ingredient lines

    static void setDisabled(qint64 id, bool disabled);  // menu 禁用
    static MasterResult setShortCode(qint64 id, const QString &typed); // short-code dialog

    static std::optional<GoodsRecord> find(const QString &sn);
    static bool classesExist();                 // else the add dialog says kNoClassYet
    static ComboItems unitChoices();            // "增加新单位..." then the units by id desc
    static ComboItems colorChoices();           // "增加新颜色..." then the colours by id desc
    static ComboItems shelfChoices();           // "增加新货架..." then the shelves by id
    static QString firstShelf();                // preselected by the add dialog

    // ---- statements of the goods window
    static QString listSql(bool withDisabled); // the goods list (reserved goods left out)
    static QString pickerSql();                // the ingredient picker (Q_Goods1)
    static BoundSql priceTagSql(qint64 id);    // one goods' price tag
    static BoundSql priceTagsSql();            // every goods' price tag

    // ---- ingredients
    // Lines of a composed goods; for kNewGoodsSn the current operator's lines of an add.
    static BoundSql ingredientLinesSql(const QString &composedSn);
    static QVector<IngredientLine> ingredientLines(const QString &composedSn);
    static MasterResult addIngredient(const QString &composedSn, const QString &ingredientSn, double qty);
    static MasterResult modifyIngredient(qint64 lineId, double qty);
    static void removeIngredient(qint64 lineId);
};

} // namespace jxc
