#pragma once

#include "state/JobInputs.h"

namespace kv {

class PanelModel;
struct WindowSession;

// The job inputs as the panel shows them now, with the window's size choice
// (none without a window session).
JobInputs jobInputsFromPanel(const PanelModel& panel, const WindowSession* session);

} // namespace kv
