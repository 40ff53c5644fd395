#pragma once

namespace morvalen {

class SqliteFile;

// A read transaction, open once the first page is read and ended when it goes: until then the file
// shows one moment, whatever other connections write meanwhile.
class ReadTransaction {
public:
    explicit ReadTransaction(SqliteFile& file);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    SqliteFile& file_;
};

}  // namespace morvalen
