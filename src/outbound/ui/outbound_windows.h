#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace jxc {

using OutboundWindowFactory = std::function<QDialog *(QWidget *parent)>;

// Hands every main-window window of the outbound module to the shell:
// registerOutboundWindows([&](auto name, auto f) { registry.setFactory(name, f); }).
void registerOutboundWindows(const std::function<void(const QString &name, OutboundWindowFactory factory)> &add);

} // namespace jxc
