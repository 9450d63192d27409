#pragma once

#include "report_designer/design_context.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {

class DesignerDocument;
class DesignerScene;
class DesignerView;
class PropertyPanel;

// The report designer: the layout's bands as strips with their objects, a toolbar to add
// objects (one button per kind of reportObjectKinds()), align and order them, the data tree
// of variables and fields, the property panel, undo and redo of every change, page setup,
// preview with sample data and saving back to the template file.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    enum class Align { Left, Right, Top, Bottom, HCenter, VCenter, SameWidth, SameHeight };

    ReportDesigner(DesignerContext context, ReportTemplate layout, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    // Opens the designer modally on the context's template. A template that cannot be read
    // is reported and the built-in layout offered in its place; false when declined.
    static bool open(const DesignerContext &context, QWidget *parent = nullptr);
    // The layout to design: the file's, else (after asking) the built-in one; none when the
    // user declined. replaced tells that the built-in one stands in.
    static std::optional<ReportTemplate> read(const DesignerContext &context, QWidget *parent, bool *replaced);

    DesignerDocument *document() const { return m_doc; }
    DesignerScene *scene() const { return m_scene; }
    DesignerView *view() const { return m_view; }
    PropertyPanel *panel() const { return m_panel; }
    const DesignerContext &context() const { return m_context; }

    bool save();
    void preview();
    void pageSetup();
    void addObject(ReportObject::Kind kind);
    // A text object in a band at mm (from the data tree).
    void addText(const QString &text, int band, const QPointF &mm);
    void deleteSelection();
    void nudge(double dxMm, double dyMm, bool resize);
    void align(Align how);
    void order(bool toFront);
    void addBand(BandType type);
    void removeBand();

    void reject() override;

private:
    void buildToolbars();
    void buildDataTree();
    void insertExpression(const QString &code);
    void updateTitle();
    QString newObjectName(ReportObject::Kind kind) const;

    DesignerContext m_context;
    DesignerDocument *m_doc;
    DesignerScene *m_scene;
    DesignerView *m_view;
    PropertyPanel *m_panel;
    QTreeWidget *m_tree;
    QToolBar *m_fileBar, *m_objectBar;
    QLabel *m_status;
    QComboBox *m_zoom;
};

} // namespace jxc
