#include "shell/views/ProgressBar.h"

namespace tolvanne {

void ProgressBar::Update() {
    // An empty range would divide by zero.
    if (maximumAmount <= minimumAmount) return;
    if (currentAmount < minimumAmount || currentAmount > maximumAmount) return;
    // In 64 bits: the differences of two ints need not fit in one.
    const auto done = static_cast<long long>(currentAmount) - minimumAmount;
    const auto range = static_cast<long long>(maximumAmount) - minimumAmount;
    if (engine::Image* m = mask.get())
        m->setFillAmount(static_cast<float>(static_cast<double>(done) / range));
    if (engine::Image* f = fill.get()) f->setColor(color);
}

}  // namespace tolvanne
