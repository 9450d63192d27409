#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace jxc {

class DesignerDocument;
struct ReportObject;

// The properties of the selected objects (or, with none, of the chosen band): position,
// size, text, font, alignment, frame, number format, picture. Each change is one step of
// the document's undo history; typing in one box is one step until another box is used.
class PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyPanel(DesignerDocument *doc, QWidget *parent = nullptr);

    // What the insert list offers for texts: (shown, inserted) pairs.
    void setInsertables(const QList<QPair<QString, QString>> &items);

private:
    void refresh();
    int commonProperties() const;
    // Applies fn to every selected object that has the property, as one step; steps of the
    // same key follow each other into one.
    void edit(const QString &caption, const QString &key, int property, const std::function<void(ReportObject &)> &fn);
    void editGeometry();
    void editBand();
    void choosePicture();

    DesignerDocument *m_doc;
    bool m_updating = false;

    QLabel *m_kind;
    QGroupBox *m_geometry, *m_text, *m_font, *m_align, *m_frame, *m_format, *m_picture, *m_band;
    QDoubleSpinBox *m_x, *m_y, *m_width, *m_height;
    QPlainTextEdit *m_textEdit;
    QComboBox *m_insert;
    QComboBox *m_family;
    QDoubleSpinBox *m_size;
    QCheckBox *m_bold, *m_italic, *m_underline;
    QComboBox *m_hAlign, *m_vAlign;
    QCheckBox *m_wrap;
    QCheckBox *m_sides[4];
    QDoubleSpinBox *m_lineWidth;
    QComboBox *m_formatBox;
    QLineEdit *m_pictureEdit;
    QDoubleSpinBox *m_bandHeight;
    QSpinBox *m_columns;
    QLineEdit *m_dataset;
};

} // namespace jxc
