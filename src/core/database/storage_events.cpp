#include "core/database/storage_events.h"

namespace korvena {

StorageEvents *StorageEvents::instance()
{
    // Never destroyed: storage threads may still emit while the program ends.
    static StorageEvents *events = new StorageEvents;
    return events;
}

} // namespace korvena
