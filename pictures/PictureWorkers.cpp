#include "pictures/PictureWorkers.h"

#include <QThreadPool>

QThreadPool& pictureWorkers() {
    static QThreadPool pool;
    return pool;
}
