/*
 * Closes the top screen only if its path belongs to the given route; a null router is ignored.
 */
#include "ScreenClosing.h"

#include "Router.h"
#include "Routes.h"

void closeScreenOnTop(Router *router, QStringView route)
{
    if (!router)
        return;
    const Routes::Route *top = Routes::find(router->topPath());
    if (top && QStringView(top->name) == route)
        router->back();
}
