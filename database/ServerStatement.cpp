/*
 * Runs one SQL statement on a PostgreSQL connection and hands its rows out one at a time. The
 * constructor splits the text into SQL and parameter names, bind() keeps the values on this side,
 * and the first step() sends both in run(). From then on result_ holds the rows and row_ marks the
 * current one, so value() may be called only after step() has returned true. reset() drops the
 * result and the bound values, and the next step() runs the statement again.
 */
#include "database/ServerStatement.h"

#include <libpq-fe.h>
#include <QtEndian>
#include <cstring>

#include "database/DatabaseError.h"
#include "database/ValueKind.h"

namespace morvalen {

namespace {

// The type identifiers of the server's built-in types that the archive's columns use.
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kChar = 18;
constexpr Oid kName = 19;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kText = 25;
constexpr Oid kOid = 26;
constexpr Oid kFloat8 = 701;
constexpr Oid kBpchar = 1042;
constexpr Oid kVarchar = 1043;

// A parameter as the server takes it: its type, and its bytes in text or binary form.
struct WireValue {
    Oid type = 0;
    QByteArray bytes;
    bool binary = false;
    bool null = false;
};

// Numbers go as text and byte arrays as they are. A null carries type 0, which leaves the server
// to infer the type from where the parameter stands.
WireValue wireValue(const QVariant& value) {
    switch (valueKindOf(value)) {
        case ValueKind::Null:
            return {0, {}, false, true};
        case ValueKind::Integer:
            return {kInt8, QByteArray::number(value.toLongLong())};
        case ValueKind::Real:
            // Seventeen significant digits bring a finite double back unchanged; 0.1 goes as
            // 0.10000000000000001.
            return {kFloat8, QByteArray::number(value.toDouble(), 'g', 17)};
        case ValueKind::Bytes:
            return {kBytea, value.toByteArray(), true};
        case ValueKind::Text:
            break;
    }
    return {kText, value.toString().toUtf8()};
}

template <typename T>
T bigEndian(const char* bytes) {
    // The result's bytes need not be aligned for T, so they are copied out first. The bytes 00 00
    // 01 2C read as qint32 give 300.
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return qFromBigEndian(value);
}

// Lock not available, serialization failure, deadlock.
bool isConflict(const pg_result* result) {
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return state && (std::strcmp(state, "55P03") == 0 || std::strcmp(state, "40001") == 0 ||
                     std::strcmp(state, "40P01") == 0);
}

}  // namespace

void throwServerError(pg_conn* connection) {
    throw DatabaseError(connection ? QString::fromUtf8(PQerrorMessage(connection)).trimmed().toStdString()
                                   : "the archive is not open");
}

// statement_ must be initialised before sql_, which is made from it; the order of the members in
// the class decides this.
ServerStatement::ServerStatement(pg_conn* connection, const QString& sql)
    : connection_(connection), statement_(numberedParameters(sql)), sql_(statement_.sql.toUtf8()) {
    if (!connection_)
        throwServerError(connection_);
    parameters_.resize(static_cast<size_t>(statement_.names.size()));
}

ServerStatement::~ServerStatement() {
    PQclear(result_);
    PQclear(description_);
}

int ServerStatement::parameterCount() const {
    return static_cast<int>(statement_.names.size());
}

QString ServerStatement::parameterName(int index) const {
    return statement_.names.value(index - 1);
}

void ServerStatement::bind(int index, const QVariant& value) {
    // Indexes start at 1, while parameters_ starts at 0. Once the statement has run, a newly bound
    // value does not touch the result held; reset() must come first.
    if (index < 1 || index > parameterCount())
        throw DatabaseError("no parameter " + std::to_string(index));
    parameters_[static_cast<size_t>(index - 1)] = value;
}

// The whole result is fetched by the first step; the later steps walk its rows.
bool ServerStatement::step() {
    // run() leaves row_ at -1, so the increment makes the first row 0. With two rows the calls
    // give true, true, false; a command without rows gives false at once.
    if (!result_)
        run();
    return ++row_ < PQntuples(result_);
}

void ServerStatement::run() {
    std::vector<WireValue> wire;
    for (const QVariant& parameter : parameters_)
        wire.push_back(wireValue(parameter));
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    // The pointers in values lead into the byte arrays of wire, so wire must stay unchanged until
    // PQexecParams returns.
    for (const WireValue& value : wire) {
        types.push_back(value.type);
        values.push_back(value.null ? nullptr : value.bytes.constData());
        lengths.push_back(static_cast<int>(value.bytes.size()));
        formats.push_back(value.binary ? 1 : 0);
    }
    result_ = PQexecParams(connection_, sql_.constData(), static_cast<int>(wire.size()), types.data(),
                           values.data(), lengths.data(), formats.data(), 1);
    const ExecStatusType status = PQresultStatus(result_);
    // The result is null when the statement could not even be sent. libpq reads that as a fatal
    // error with an empty message, which ends in "the server did not answer".
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        // The message and the conflict state must be read before the result is cleared. Setting
        // result_ to null then keeps the destructor from freeing it twice and lets a later step()
        // run the statement anew.
        const QString message = QString::fromUtf8(PQresultErrorMessage(result_)).trimmed();
        const bool conflict = isConflict(result_);
        PQclear(result_);
        result_ = nullptr;
        if (conflict)
            throw TransactionConflict(message.toStdString());
        throw DatabaseError(message.isEmpty() ? std::string("the server did not answer")
                                              : message.toStdString());
    }
    row_ = -1;
}

void ServerStatement::reset() {
    PQclear(result_);
    result_ = nullptr;
    row_ = -1;
    std::fill(parameters_.begin(), parameters_.end(), QVariant());
}

int ServerStatement::changedRows() const {
    return result_ ? QByteArray(PQcmdTuples(result_)).toInt() : 0;
}

// The columns are known before the statement runs, as SQLite knows them once it has prepared one.
void ServerStatement::describe() const {
    if (description_)
        return;
    // The empty name is the connection's unnamed statement, which the next such prepare replaces,
    // so nothing has to be removed afterwards. The server infers the parameter types.
    pg_result* prepared = PQprepare(connection_, "", sql_.constData(), 0, nullptr);
    const bool ready = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    const QString message = QString::fromUtf8(PQresultErrorMessage(prepared)).trimmed();
    PQclear(prepared);
    if (!ready)
        throw DatabaseError(message.toStdString());
    description_ = PQdescribePrepared(connection_, "");
    if (PQresultStatus(description_) != PGRES_COMMAND_OK)
        throw DatabaseError(QString::fromUtf8(PQresultErrorMessage(description_)).trimmed().toStdString());
}

int ServerStatement::columnCount() const {
    if (result_)
        return PQnfields(result_);
    describe();
    return PQnfields(description_);
}

QString ServerStatement::columnName(int column) const {
    const pg_result* shape = result_ ? result_ : description_;
    if (!shape) {
        describe();
        shape = description_;
    }
    return QString::fromUtf8(PQfname(shape, column));
}

QVariant ServerStatement::value(int column) const {
    // This check must come first: a null has no bytes, and the fixed-width reads below would run
    // past its empty value.
    if (PQgetisnull(result_, row_, column))
        return QVariant();
    const char* bytes = PQgetvalue(result_, row_, column);
    const int length = PQgetlength(result_, row_, column);
    switch (PQftype(result_, column)) {
        case kBool:
            return QVariant(bytes[0] != 0);
        case kInt2:
            return QVariant(static_cast<int>(bigEndian<qint16>(bytes)));
        case kInt4:
        case kOid:
            return QVariant(bigEndian<qint32>(bytes));
        case kInt8:
            return QVariant(bigEndian<qint64>(bytes));
        case kFloat8: {
            // The byte order is turned on the bits as an integer, and only then are they taken as
            // a double.
            const quint64 bits = bigEndian<quint64>(bytes);
            double number;
            std::memcpy(&number, &bits, sizeof number);
            return QVariant(number);
        }
        case kBytea:
            return QVariant(QByteArray(bytes, length));
        case kText:
        case kVarchar:
        case kBpchar:
        case kName:
        case kChar:
            return QVariant(QString::fromUtf8(bytes, length));
        default:
            // A sum() over bigint, for example, comes back as numeric and ends here unless the SQL
            // casts it.
            throw DatabaseError("a column of a type the archive does not use: " +
                                std::to_string(PQftype(result_, column)));
    }
}

qint64 ServerStatement::int64(int column) const {
    return value(column).toLongLong();
}

}  // namespace morvalen
