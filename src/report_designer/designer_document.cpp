/*
 * Keeps the report layout and the selection under a QUndoStack. Each step stores whole copies of
 * both from before and after the change. change applies the edit to a copy and pushes a
 * LayoutCommand. QUndoStack::push calls redo, which hands that copy to restore. So the layout and
 * selection change through restore, and both signals are emitted every time.
 */
#include "report_designer/designer_document.h"

#include <QUndoCommand>

namespace jxc {

class LayoutCommand : public QUndoCommand
{
public:
    LayoutCommand(DesignerDocument *doc, const QString &text, ReportTemplate before, ReportTemplate after,
                  DesignerSelection selBefore, DesignerSelection selAfter, QString mergeKey)
        : QUndoCommand(text)
        , m_doc(doc)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_selBefore(std::move(selBefore))
        , m_selAfter(std::move(selAfter))
        , m_key(std::move(mergeKey))
    {
    }

    void redo() override { m_doc->restore(m_after, m_selAfter); }
    void undo() override { m_doc->restore(m_before, m_selBefore); }
    // Commands with a merge key share id 1, so the stack offers consecutive ones to mergeWith; -1
    // turns merging off. Different keys are told apart inside mergeWith.
    int id() const override { return m_key.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // LayoutCommand is the only command here that returns id 1, so every command offered for
        // merging is one.
        const auto *o = static_cast<const LayoutCommand *>(other);
        if (o->m_key != m_key)
            return false;
        // The merged step keeps its own before state and takes the newer after state, so one undo
        // reverts a whole run of typing.
        m_after = o->m_after;
        m_selAfter = o->m_selAfter;
        return true;
    }

private:
    DesignerDocument *m_doc;
    ReportTemplate m_before, m_after;
    DesignerSelection m_selBefore, m_selAfter;
    QString m_key;
};

DesignerDocument::DesignerDocument(ReportTemplate layout, QObject *parent)
    : QObject(parent)
    , m_layout(std::move(layout))
{
}

void DesignerDocument::markSaved()
{
    // Clearing m_replaced and marking the stack clean together make isModified false until the
    // next step.
    m_replaced = false;
    m_undo.setClean();
}

const ReportObject *DesignerDocument::object(const ObjectRef &ref) const
{
    const ReportBand *b = band(ref.band);
    // Returns null for a missing band or an index outside that band's objects.
    if (!b || ref.index < 0 || ref.index >= int(b->objects.size()))
        return nullptr;
    return &b->objects[ref.index];
}

const ReportBand *DesignerDocument::band(int index) const
{
    if (index < 0 || index >= int(m_layout.bands.size()))
        return nullptr;
    return &m_layout.bands[index];
}

void DesignerDocument::change(const QString &text, const std::function<void(ReportTemplate &)> &edit,
                              const QString &mergeKey, std::optional<DesignerSelection> selectAfter)
{
    ReportTemplate after = m_layout;
    edit(after);
    // An edit that changes nothing and keeps the selection pushes no step. An edit that only
    // changes the selection still pushes one.
    if (after == m_layout && (!selectAfter || *selectAfter == m_selection))
        return;
    m_undo.push(new LayoutCommand(this, text, m_layout, std::move(after), m_selection,
                                  selectAfter.value_or(m_selection), mergeKey));
}

void DesignerDocument::setSelection(const DesignerSelection &selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    emit selectionChanged();
}

int DesignerDocument::targetBand() const
{
    if (band(m_selection.band))
        return m_selection.band;
    // A stale band index in the selection falls through to the first selected object's band.
    if (!m_selection.objects.isEmpty() && band(m_selection.objects.first().band))
        return m_selection.objects.first().band;
    for (int i = 0; i < int(m_layout.bands.size()); ++i) {
        if (m_layout.bands[i].type == BandType::MasterData)
            return i;
    }
    // The result is -1 only when the layout has no bands.
    return m_layout.bands.empty() ? -1 : 0;
}

void DesignerDocument::restore(const ReportTemplate &layout, const DesignerSelection &selection)
{
    // The layout is assigned before either signal, so the scene resyncs its items before it shows
    // the selection.
    m_layout = layout;
    m_selection = selection;
    emit layoutChanged();
    emit selectionChanged();
}

} // namespace jxc
