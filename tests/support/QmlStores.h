#pragma once

#include "ui/app/StoreSingletons.h"

// Names a composition root to QML's store singletons while it lives, so a test that loads the
// real frame (whose today tab reads the journal) hands it stores and forgets them afterwards.
class QmlStores
{
public:
    explicit QmlStores(AppContext &context) { StoreSingletons::setContext(&context); }
    ~QmlStores() { StoreSingletons::setContext(nullptr); }
    QmlStores(const QmlStores &) = delete;
    QmlStores &operator=(const QmlStores &) = delete;
};
