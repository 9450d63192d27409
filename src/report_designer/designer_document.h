#pragma once

#include "ui/report_template.h"

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <QVector>
#include <functional>
#include <optional>

namespace jxc {

// An object of the layout by place: its band and its index there (the drawing order).
struct ObjectRef {
    int band = -1;
    int index = -1;
    bool operator==(const ObjectRef &) const = default;
};

// What is selected: objects, and the band the next new object goes to.
struct DesignerSelection {
    QVector<ObjectRef> objects;
    int band = -1;
    bool operator==(const DesignerSelection &) const = default;
};

// The layout being designed with its undo history. Every change is one undoable step
// holding the layout before and after it, so undo and redo restore it exactly.
class DesignerDocument : public QObject
{
    Q_OBJECT
public:
    explicit DesignerDocument(ReportTemplate layout, QObject *parent = nullptr);

    const ReportTemplate &layout() const { return m_layout; }
    QUndoStack *undoStack() { return &m_undo; }
    bool isModified() const { return !m_undo.isClean() || m_replaced; }
    void markSaved();
    // The layout was not read from its file (a built-in one stands in): unsaved from the start.
    void setReplaced(bool replaced) { m_replaced = replaced; }

    const ReportObject *object(const ObjectRef &ref) const;
    const ReportBand *band(int index) const;

    // Applies edit as one step named text. Steps with the same non-empty mergeKey that follow
    // each other are one step (typing, arrow keys). The selection after the step is
    // selectAfter, or the present one.
    void change(const QString &text, const std::function<void(ReportTemplate &)> &edit, const QString &mergeKey = {},
                std::optional<DesignerSelection> selectAfter = std::nullopt);

    const DesignerSelection &selection() const { return m_selection; }
    void setSelection(const DesignerSelection &selection);
    // The band a new object goes to: the selected one, else the first selected object's, else
    // the master band, else the first.
    int targetBand() const;

signals:
    void layoutChanged();
    void selectionChanged();

private:
    friend class LayoutCommand;
    void restore(const ReportTemplate &layout, const DesignerSelection &selection);

    ReportTemplate m_layout;
    DesignerSelection m_selection;
    QUndoStack m_undo;
    bool m_replaced = false;
};

} // namespace jxc
