#include "storage/FileStorage.h"
  #  include <ui/app/Theme.h>
#include "cloud/AuthStore.h"
