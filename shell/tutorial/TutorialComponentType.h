#pragma once

namespace tolvanne {

// The three kinds of tutorial participants; clients and triggers share their id numbering, targets
// have their own.
enum class TutorialComponentType { Client = 0, Trigger = 1, Target = 2 };

}  // namespace tolvanne
