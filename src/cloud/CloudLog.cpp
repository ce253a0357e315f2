/*
 * Defines the cloud layer's logging category, selected in logging rules as `aurelo.cloud`.
 */
#include "CloudLog.h"

Q_LOGGING_CATEGORY(lcCloud, "aurelo.cloud")
