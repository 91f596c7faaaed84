#pragma once
#include "engine/io/JsonRecord.h"
#include "framework/utilities/grid/Vector2i.h"

// Item references (tree, level) and cells travel in records as {"x":..,"y":..}.
TOLVANNE_RECORD_EXTERNAL(tolvanne::Vector2i, x, y)
