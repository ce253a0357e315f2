#pragma once

#include "Database.h"
