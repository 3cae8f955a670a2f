#pragma once
// The UI in one include: layout (canvases, scalers, rect transforms), widgets
// (images, texts, buttons, sliders, scroll views) and taps.
#include "engine/ui_input.h"
#include "engine/ui_layout.h"
#include "engine/ui_widgets.h"
