#pragma once

#include "state/JobInputs.h"

namespace kv {

class PanelModel;

// The job inputs as the panel shows them now.
JobInputs jobInputsFromPanel(const PanelModel& panel);

} // namespace kv
