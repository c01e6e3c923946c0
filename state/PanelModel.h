#pragma once

#include "state/Control.h"

#include <QHash>

#include <functional>

namespace kv {

// The panel-state model: one Control per named control of the program's
// windows (listed in PanelControls.def). Handlers, capture/apply and the
// command-line builders read and write it; widgets only mirror it.
class PanelModel {
public:
    PanelModel();
    PanelModel(const PanelModel&) = delete;
    PanelModel& operator=(const PanelModel&) = delete;

#define KV_CONTROL(name, kind) Control name{QStringLiteral(#name), Control::Kind::kind};
#include "state/PanelControls.def"
#undef KV_CONTROL

    // The control of that name, or nullptr.
    Control* find(const QString& name) const;
    void forEach(const std::function<void(Control&)>& visit);

private:
    friend class HandlerBlock;
    QHash<QString, Control*> byName_;
    int handlerBlock_ = 0;
};

// Runs handlers of no control while it lives: a program step that sets many
// controls at once (applying a record) uses it so that no half-applied panel
// is acted upon.
class HandlerBlock {
public:
    explicit HandlerBlock(PanelModel& model);
    ~HandlerBlock();
    HandlerBlock(const HandlerBlock&) = delete;
    HandlerBlock& operator=(const HandlerBlock&) = delete;

private:
    PanelModel& model_;
};

} // namespace kv
