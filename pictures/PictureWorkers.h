#pragma once

class QThreadPool;

namespace morvalen {

// The worker threads that decode pictures and make previews. A pool of their own: Qt scales images
// for painting on the UI thread with threads of the global pool and waits for them, so a decode
// holding a global thread would stall the paint it runs behind.
QThreadPool& pictureWorkers();

}  // namespace morvalen
