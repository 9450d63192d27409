#pragma once

#include "db/recordset.h"
#include "master/goods_catalog.h"
#include "master/ui/code_list_window.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace jxc {

class ClassTree;
class DataGrid;
class NumberEdit;

// TF_Spxxgl_Add ("增加商品") and TF_Spxxgl_Modi ("修改配件"): one form, two modes. The add
// mode stays open for the next goods; the modify mode closes after saving.
class GoodsDialog : public QDialog
{
    Q_OBJECT
public:
    // Modify: the goods with this code; add: no code.
    explicit GoodsDialog(GoodsMode mode, const QString &goodsSn = {}, QWidget *parent = nullptr);

    // Before the add dialog opens: "请添加商品类别！" without a class; "请添加商品单位！"
    // without a unit, and then the unit window. False when the dialog should not open.
    static bool readyToAdd(QWidget *parent);

    GoodsMode mode() const { return m_mode; }
    QString identity() const; // "spxxgl_add" / "spxxgl_modi", given to the dictionary windows
    int classId() const { return m_classId; }
    QString lastSaved() const { return m_lastSaved; }
    DataGrid *ingredientGrid() const { return m_lines; }
    DataGrid *pickerGrid() const { return m_picker; }

public slots:
    bool save();                 // 保存(F5); false when a check refused
    void chooseClass(int classId); // what 确认 in the class panel does with the tree's node
    void openDictionary(DictionaryKind kind);
    void openPicture();
    void showPicker(const QString &filter = {});
    void pickIngredient();       // 确定(F5) of the picker: the ingredient dialog in mode add
    void modifyIngredient();
    void deleteIngredient();
    void reloadIngredients();

signals:
    void goodsSaved(const QString &sn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void fillLists();
    void resetInputs();
    void loadGoods(const QString &sn);
    QComboBox *listOf(DictionaryKind kind) const;
    void focusField(const QString &field);
    QString composedSn() const;

    GoodsMode m_mode;
    QString m_sn;
    int m_classId = 0;
    QString m_lastSaved;
    Recordset m_lineRows, m_pickRows;

    QLineEdit *m_class, *m_code, *m_name, *m_barcode, *m_model, *m_origin, *m_note, *m_goodsKey;
    QString m_proposed; // the automatic code put into m_code
    QComboBox *m_unit, *m_color, *m_shelf;
    NumberEdit *m_jj, *m_sj, *m_kc;
    QSpinBox *m_minStock;
    QCheckBox *m_composed;
    QWidget *m_classPanel, *m_pickerPanel;
    ClassTree *m_tree;
    QGroupBox *m_ingredients;
    DataGrid *m_lines, *m_picker;
};

// TF_Spxxgl_Sele: one ingredient line ("添加配料" / "修改配料").
class IngredientDialog : public QDialog
{
    Q_OBJECT
public:
    // Adds a line of the ingredient to the composed goods ("-1" while it is being added).
    static IngredientDialog *forAdd(const QString &composedSn, const QString &ingredientSn, QWidget *parent);
    // Changes the quantity of a line.
    static IngredientDialog *forModify(qint64 lineId, const QString &ingredientSn, double qty, QWidget *parent);

    NumberEdit *qtyEdit() const { return m_qty; }

public slots:
    void save(); // 确定(F5)

private:
    IngredientDialog(const QString &ingredientSn, QWidget *parent);

    QString m_composedSn;
    QString m_ingredientSn;
    qint64 m_lineId = 0;
    NumberEdit *m_qty;
};

// TF_Spxxgl_Pic: the goods' picture, picture/<code>.jpg in the program folder.
class PictureDialog : public QDialog
{
    Q_OBJECT
public:
    PictureDialog(const QString &goodsSn, QWidget *parent = nullptr);

    QString picturePath() const;
    bool hasImage() const;

public slots:
    void chooseFile(); // 选择
    void save();       // 保存
    void clearPicture(); // 清除照片

private:
    void showImage();

    QString m_sn;
    QString m_source;    // the chosen file, "" while nothing new was chosen
    QString m_extension; // its lower-case suffix with the dot
    QImage m_image;
    QLabel *m_view;
    QCheckBox *m_stretch;
};

// TF_Spxxgl_JmModi ("简码修改").
class ShortCodeDialog : public QDialog
{
    Q_OBJECT
public:
    ShortCodeDialog(qint64 goodsId, const QString &name, const QString &shortCode, QWidget *parent = nullptr);

public slots:
    void save();

private:
    qint64 m_id;
    QLineEdit *m_jm;
};

} // namespace jxc
