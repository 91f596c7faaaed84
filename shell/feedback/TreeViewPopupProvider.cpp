/*
 * Each press sends the stored pair to the proxy as an AboveShop request; without a proxy the press
 * does nothing.
 */
#include "shell/feedback/TreeViewPopupProvider.h"

#include "shell/feedback/TreeViewPopupProxy.h"

namespace tolvanne {

void TreeViewPopupProvider::ShpwPopup() {
    if (const TreeViewPopupProxy* p = proxy.get())
        p->ShowItemTree({x, y}, TreeViewController::PopupType::AboveShop);
}

}  // namespace tolvanne
