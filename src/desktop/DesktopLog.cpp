/*
 * Defines the logging category that the desktop notification code writes its warnings to.
 */
#include "DesktopLog.h"

Q_LOGGING_CATEGORY(lcDesktop, "aurelo.desktop")
