#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace jxc {

using InboundWindowFactory = std::function<QDialog *(QWidget *parent)>;

// Hands every main-window window of the inbound module to the shell:
// registerInboundWindows([&](auto name, auto f) { registry.setFactory(name, f); }).
void registerInboundWindows(const std::function<void(const QString &name, InboundWindowFactory factory)> &add);

} // namespace jxc
