#pragma once

#include <QtGlobal>

class SqlConnection;

// Whether the archive has a customer with this id.
bool customerExists(SqlConnection& connection, qint64 id);
