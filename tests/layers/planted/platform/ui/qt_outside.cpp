// Not compiled: the layer check must refuse these includes.
#include <QWidget>
#include <sqlite3.h>
#include "platform/ui/qt/backend.h"
