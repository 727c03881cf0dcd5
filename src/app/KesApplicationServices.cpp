#include "app/KesApplicationServices.h"

// A first shape: nothing is installed yet, and the table is empty.

void KesApplicationServices::installBeforeDeviceCheck() {}

void KesApplicationServices::installBeforeLaunchFinishes() {}

void KesApplicationServices::installDocumentRoles() {}

std::vector<KesServiceRole> KesApplicationServices::roleTable()
{
    return {};
}
