/*
 * Keeps one factory per window class name and caches each window once it is made. The cache holds
 * QPointers, so a window that has been deleted is made again on the next request.
 */
#include "app/window_registry.h"

namespace jxc {

void WindowRegistry::setFactory(const QString &name, WindowFactory factory)
{
    m_factories.insert(name, std::move(factory));
}

QStringList WindowRegistry::names() const
{
    QStringList out;
    for (auto it = m_factories.cbegin(); it != m_factories.cend(); ++it)
        if (*it)
            out << it.key();
    out.sort();
    return out;
}

QDialog *WindowRegistry::window(const QString &name, QWidget *parent)
{
    // This is null both when the window was never made and when it has since been deleted.
    if (QDialog *w = m_windows.value(name))
        return w;
    const auto it = m_factories.constFind(name);
    if (it == m_factories.constEnd() || !*it)
        return nullptr;
    QDialog *w = (*it)(parent);
    // An object name set by the factory is kept.
    if (w && w->objectName().isEmpty())
        w->setObjectName(name);
    // A null result is cached as null, so the next call runs the factory again.
    m_windows.insert(name, w);
    return w;
}

} // namespace jxc
