/*
 * Builds the pool on the first call; later calls return the same one.
 */
#include "pictures/PictureWorkers.h"

#include <QThreadPool>

namespace morvalen {

QThreadPool& pictureWorkers() {
    static QThreadPool pool;
    return pool;
}

}  // namespace morvalen
