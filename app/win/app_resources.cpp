#include "app/win/app_resources.h"

#include <QtGlobal>

// Outside any namespace, as the resource initialiser's name requires.
static void registerVantryResources() { Q_INIT_RESOURCE(vantry); }

void LoadAppResources() {
    static const bool registered = (registerVantryResources(), true);
    (void)registered;
}
