#pragma once

namespace morvalen {

// The program's connection to the archive file, closed while the file is copied or replaced.
class ArchiveConnection {
public:
    virtual ~ArchiveConnection() = default;

    virtual void close() = 0;
    virtual void reopen() = 0;
};

}  // namespace morvalen
