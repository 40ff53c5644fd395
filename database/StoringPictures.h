#pragma once

#include <chrono>

namespace morvalen {

// The picture stores under way in this program. Background work on the archive, such as the automatic
// backup, gives way to them between its blocks, so that filing a picture never waits on it.
class StoringPictures {
public:
    // Held while a picture is written to the archive.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    // Returns once no picture is being stored, or after `most`: a store that waits for a lock of the
    // work that gives way to it must not wait for ever.
    static void giveWay(std::chrono::milliseconds most);
};

}  // namespace morvalen
