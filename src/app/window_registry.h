#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

namespace jxc {

// Makes a window of the program; the window is modal and lives until the program ends.
using WindowFactory = std::function<QDialog *(QWidget *parent)>;

// The windows the main window can open, by class name ("TF_Cgjh"). A window is created on
// first use and kept; a name without a factory is a function this version does not have.
class WindowRegistry
{
public:
    void setFactory(const QString &name, WindowFactory factory);
    bool has(const QString &name) const { return m_factories.contains(name); }
    QStringList names() const; // every window with a factory, sorted

    // The window, made on first use; nullptr when there is no factory.
    QDialog *window(const QString &name, QWidget *parent);
    // The window if it was made already.
    QDialog *existing(const QString &name) const { return m_windows.value(name); }

private:
    QHash<QString, WindowFactory> m_factories;
    QHash<QString, QPointer<QDialog>> m_windows;
};

// Fills the registry with every window this build has (window_factories.cpp).
void registerWindowFactories(WindowRegistry &registry);

} // namespace jxc
