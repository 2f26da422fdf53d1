// Not compiled: the layer check must refuse this file's includes.
#include "app/shell/talvern.h"
#include "app/store/pdox.h"
