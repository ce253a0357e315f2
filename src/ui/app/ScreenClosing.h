#pragma once

#include <QStringView>

class Router;

// Goes back from the screen of `route` when it is the one in front; with another screen over it
// (or none), nothing is closed, so a screen never closes a screen it did not open.
void closeScreenOnTop(Router *router, QStringView route);
