#include "window/menus/KesMenuBuilder.h"
