/*
 * Registers every control listed in PanelControls.def under its own name for find(). Each is
 * pointed at one shared counter, which HandlerBlock raises for its lifetime.
 */
#include "state/PanelModel.h"

namespace kv {

PanelModel::PanelModel() {
// Because all controls share the model's counter, one HandlerBlock silences every handler at once.
#define KV_CONTROL(name, kind)                                                                     \
    byName_.insert(QStringLiteral(#name), &(name));                                                \
    (name).setSharedBlock(&handlerBlock_);
#include "state/PanelControls.def"
#undef KV_CONTROL
}

Control* PanelModel::find(const QString& name) const {
    return byName_.value(name, nullptr);
}

void PanelModel::forEach(const std::function<void(Control&)>& visit) {
#define KV_CONTROL(name, kind) visit(name);
#include "state/PanelControls.def"
#undef KV_CONTROL
}

// A counter rather than a flag: with nested blocks, handlers stay silent until the outermost one
// ends.
HandlerBlock::HandlerBlock(PanelModel& model) : model_(model) {
    ++model_.handlerBlock_;
}

HandlerBlock::~HandlerBlock() {
    --model_.handlerBlock_;
}

} // namespace kv
