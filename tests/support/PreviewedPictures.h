#pragma once

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "pictures/PicturePreview.h"
#include "pictures/PictureView.h"
#include "pictures/PictureWorkers.h"

using namespace morvalen;

// Pictures filed with their stored preview, and views that decode in the background.

// Files a picture with its blob and preview, as the editor does; returns the record's ID.
inline qint32 filePreviewedPicture(TDM& dm, qint32 customer, const QString& DDate, const QString& tableName,
                                   const QString& description, const QImage& picture) {
    return addPicture(dm.ADOConnection1, {customer, DDate, tableName, description,
                                          PictureBlob::write(picture), PicturePreview::make(picture)});
}

// Lets the view start the decodes it wants and waits until they have ended.
inline bool decodesSettled(PictureView& view) {
    QCoreApplication::processEvents();
    return QTest::qWaitFor([&] { return !view.isDecoding(); }, 60000);
}

// Keeps every picture worker busy until released, so that a test sees what a window shows before its
// background decodes can run.
class HeldWorkers {
public:
    HeldWorkers() {
        for (int i = 0; i < pool().maxThreadCount(); ++i)
            pool().start([this] { gate_.acquire(); });
    }
    ~HeldWorkers() {
        release();
        pool().waitForDone();
    }
    void release() {
        if (!released_)
            gate_.release(pool().maxThreadCount());
        released_ = true;
    }

private:
    static QThreadPool& pool() { return pictureWorkers(); }

    QSemaphore gate_;
    bool released_ = false;
};
