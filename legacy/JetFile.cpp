/*
 * Reads Jet 4 databases with mdbtools' lower-level calls and turns what looks damaged into a
 * JetError. Opening a JetFile checks the header and version, then reads the catalogue as if it
 * were an ordinary table to learn the user tables. openTable prepares the columns, binds the
 * buffers for long values and collects the position of every row, sorted by key; JetTable::next
 * then returns to each position and decodes the row. All tables of a file share the one page
 * buffer of the mdbtools handle, so a page is read again before its rows are used.
 */
#include "legacy/JetFile.h"

#include "legacy/JetText.h"

// mdbtools.h includes these inside extern "C"; they must come first in C++.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace morvalen {

namespace {

// Page 0 starts with 00 01 00 00 and "Standard Jet DB" followed by a zero byte.
constexpr char kJetHeader[] = "\x00\x01\x00\x00Standard Jet DB";
// sizeof counts the zero byte that ends the literal, which is the one wanted after the name: 4 +
// 15 + 1 = 20 bytes.
constexpr qsizetype kJetHeaderSize = sizeof(kJetHeader);

// mdb_find_row returns row starts with flag bits still set above the low 13, which hold the offset
// itself.
constexpr int kRowOffsetMask = 0x1FFF;
// The first word of a long value's header has two flags at the top and the length in the low 30
// bits: 0x80000005 is an inline value of 5 bytes.
constexpr quint32 kInlineValue = 0x80000000;
constexpr quint32 kSinglePageValue = 0x40000000;
constexpr quint32 kLengthMask = 0x3FFFFFFF;

// mdbtools copies up to one page into the bound buffer of a long value at a time.
constexpr size_t kPieceCapacity = MDB_BIND_SIZE;
// A smaller buffer would be overrun by a full page of a long value.
static_assert(kPieceCapacity >= MDB_PGSIZE);

struct MdbCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableDefFreer {
    void operator()(MdbTableDef* def) const { mdb_free_tabledef(def); }
};

[[noreturn]] void fail(const QString& message) {
    throw JetError(message.toStdString());
}

// Put together byte by byte, lowest first, so neither the alignment of the bytes nor the byte
// order of the machine matters.
quint32 readUint32(const unsigned char* bytes) {
    return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
}

qint64 readSigned(const unsigned char* bytes, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    // Two bytes carry a sign and a single byte does not: FF FF gives -1, while FF alone gives 255.
    if (size == 2)
        return static_cast<qint16>(value);
    return size == 4 ? static_cast<qint32>(value) : value;
}

enum class Kind { Integer, Real, Text, LongBinary };

// A type without a kind does not stop its table from being opened. Its fields decode to an empty
// value, and only JetTable::value refuses the column.
std::optional<Kind> kindOf(int mdbType) {
    switch (mdbType) {
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
            return Kind::Integer;
        case MDB_FLOAT:
        case MDB_DOUBLE:
            return Kind::Real;
        case MDB_TEXT:
            return Kind::Text;
        case MDB_OLE:
            return Kind::LongBinary;
        default:
            return std::nullopt;
    }
}

// mdb points into the table definition, which owns it. mdbtools keeps the addresses of buffer's
// content and of boundLength once they are bound, so neither may move afterwards.
struct Column {
    MdbColumn* mdb = nullptr;
    std::optional<Kind> kind;           // none for types that are not read
    std::vector<unsigned char> buffer;  // bound for long binary values only
    int boundLength = 0;
};

// Where to find a row again: its page and its index on that page. The key is empty when the table
// has no id column or the row has a null there.
struct RowPosition {
    std::optional<qint64> key;
    guint32 page = 0;
    unsigned row = 0;
};

}  // namespace

// Members are destroyed from the last to the first, so mdb, declared before the entries that point
// to it, is closed after they are gone.
struct JetFile::Handle {
    struct Table {
        QString name;
        // Held by pointer so that its address stays the same when the vector of tables grows.
        std::unique_ptr<MdbCatalogEntry> entry;  // mdbtools' table definitions point to it
    };
    std::unique_ptr<MdbHandle, MdbCloser> mdb;
    QString path;
    qint64 size = 0;
    std::unique_ptr<MdbCatalogEntry> objects;
    std::vector<Table> tables;  // the user tables
};

// Sharing the handle lets a table go on working after its JetFile is gone. columnNames, columns
// and values use the same index, and nextRow is one past the current row.
struct JetTable::State {
    std::shared_ptr<const JetFile::Handle> file;  // first, so that it outlives the table definition
    MdbHandle* mdb = nullptr;
    std::unique_ptr<MdbTableDef, TableDefFreer> def;
    QString name;
    qint64 longValueBound = 0;  // no long value can be larger than the file holding it
    QStringList columnNames;
    std::vector<Column> columns;
    int keyColumn = -1;
    std::vector<RowPosition> rows;
    size_t nextRow = 0;
    std::vector<JetValue> values;
};

// A file that cannot be opened, or is shorter than the header, counts as no Jet file and raises no
// error.
bool isJetFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(kJetHeaderSize);
    return header == QByteArrayView(kJetHeader, kJetHeaderSize);
}

namespace {

int indexOfName(const QStringList& names, const QString& name) {
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QString columnLabel(const JetTable::State& table, int column) {
    return u"column %1 of table %2"_qs.arg(table.columnNames[column], table.name);
}

// Loads the page into the handle's only page buffer. crackRow and decodeField work on that buffer,
// so no other page may be read between this call and theirs.
void readPage(const JetTable::State& table, guint32 page) {
    if (mdb_read_pg(table.mdb, page) != table.mdb->fmt->pg_size)
        fail(u"cannot read page %1 of table %2"_qs.arg(page).arg(table.name));
}

// Splits the row of the page in mdbtools' page buffer into its fields, in column order.
std::vector<MdbField> crackRow(const JetTable::State& table, unsigned row) {
    int start = 0;
    size_t size = 0;
    if (mdb_find_row(table.mdb, static_cast<int>(row), &start, &size) != 0 || size == 0)
        fail(u"damaged row list on a page of table %1"_qs.arg(table.name));
    std::vector<MdbField> fields(table.columns.size());
    if (mdb_crack_row(table.def.get(), start & kRowOffsetMask, size, fields.data()) < 0)
        fail(u"damaged row in table %1"_qs.arg(table.name));
    return fields;
}

// Checks the header before its length is believed. An inline value must fill its field exactly:
// with a length of 5 the field has MDB_MEMO_OVERHEAD + 5 bytes. Both flags at once are refused.
qint64 longValueLength(const JetTable::State& table, int column, const unsigned char* stored, int size) {
    if (size < MDB_MEMO_OVERHEAD)
        fail(u"damaged long value header in %1"_qs.arg(columnLabel(table, column)));
    const quint32 header = readUint32(stored);
    const qint64 length = header & kLengthMask;
    const bool inlineValue = header & kInlineValue;
    if (inlineValue && (header & kSinglePageValue))
        fail(u"unknown kind of long value in %1"_qs.arg(columnLabel(table, column)));
    if (inlineValue && length != size - MDB_MEMO_OVERHEAD)
        fail(u"inline long value of the wrong length in %1"_qs.arg(columnLabel(table, column)));
    // A damaged header can declare up to 2^30 - 1 bytes, so the size of the file serves as the
    // upper limit.
    if (length > table.longValueBound)
        fail(u"long value of %1 bytes, more than the file holds, in %2"_qs.arg(length).arg(
            columnLabel(table, column)));
    return length;
}

// Decodes from the page buffer, which must still hold the page of the row that was cracked. Nulls
// and types that are not read both give the empty value. A long binary field gives only its
// declared length, and readLongBinary fetches the content.
JetValue decodeField(const JetTable::State& table, int column, const MdbField& field) {
    const Column& info = table.columns[column];
    if (field.is_null || !info.kind)
        return {};
    const auto pageSize = table.mdb->fmt->pg_size;
    // The position comes from the file, so it is checked before a pointer is made from it.
    if (field.start < 0 || field.siz < 0 || field.start + field.siz > pageSize)
        fail(u"value outside its page in %1"_qs.arg(columnLabel(table, column)));
    const unsigned char* stored = table.mdb->pg_buf + field.start;
    switch (*info.kind) {
        case Kind::Integer:
            // readSigned gathers the bytes in 32 bits, hence the limit of 4 besides the size that
            // the column declares.
            if (field.siz != info.mdb->col_size || field.siz > 4)
                fail(u"integer of the wrong size in %1"_qs.arg(columnLabel(table, column)));
            return readSigned(stored, field.siz);
        case Kind::Real:
            if (field.siz == 8)
                return mdb_get_double(table.mdb->pg_buf, field.start);
            if (field.siz == 4)
                return double(mdb_get_single(table.mdb->pg_buf, field.start));
            // fail does not return, so this case never runs on into the text one.
            fail(u"number of the wrong size in %1"_qs.arg(columnLabel(table, column)));
        case Kind::Text:
            return decodeJet4Text(QByteArrayView(stored, field.siz));
        case Kind::LongBinary:
            return longValueLength(table, column, stored, field.siz);
    }
    return {};
}

// Appends the names to the table's state while it builds the columns, so that both lists share one
// index. It must run only once for a state.
std::vector<Column> readColumns(JetTable::State& table) {
    if (!mdb_read_columns(table.def.get()))
        fail(u"cannot read the columns of table %1"_qs.arg(table.name));
    std::vector<Column> columns(table.def->num_cols);
    for (unsigned i = 0; i < table.def->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table.def->columns, i));
        const QString name = QString::fromUtf8(col->name);
        columns[i].mdb = col;
        columns[i].kind = kindOf(col->col_type);
        table.columnNames.append(name);
    }
    return columns;
}

// Long values come through mdbtools' bound buffer; the columns do not move once bound.
void bindLongBinaryColumns(JetTable::State& table) {
    for (size_t i = 0; i < table.columns.size(); ++i) {
        Column& column = table.columns[i];
        if (column.kind != Kind::LongBinary)
            continue;
        column.buffer.resize(kPieceCapacity);
        // mdbtools counts bound columns from 1.
        mdb_bind_column(table.def.get(), static_cast<int>(i + 1), column.buffer.data(), &column.boundLength);
    }
}

// Relies on mdb_fetch_row having just left the row's page in the buffer, and so reads no page
// itself.
std::optional<qint64> keyOfCurrentRow(const JetTable::State& table, unsigned row) {
    if (table.keyColumn < 0)
        return std::nullopt;
    const std::vector<MdbField> fields = crackRow(table, row);
    const JetValue key = decodeField(table, table.keyColumn, fields[table.keyColumn]);
    if (const auto* number = std::get_if<qint64>(&key))
        return *number;
    return std::nullopt;
}

// mdbtools may return moved rows out of order, and skips what it cannot read without a word:
// the positions are sorted by key and counted against the table's own row count.
void collectRows(JetTable::State& table) {
    MdbTableDef* def = table.def.get();
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        // mdb_fetch_row has already moved cur_row past the row it returned.
        const unsigned row = def->cur_row - 1;
        table.rows.push_back({keyOfCurrentRow(table, row), def->cur_phys_pg, row});
    }
    if (table.rows.size() != def->num_rows)
        fail(u"table %1 holds %2 rows but %3 could be read"_qs.arg(table.name)
                 .arg(def->num_rows)
                 .arg(table.rows.size()));
    // An empty key sorts before every number, so keys 3, none, 1 become none, 1, 3. The sort is
    // stable: rows with equal keys, or of a table without an id column, stay in the order in which
    // mdbtools returned them.
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [](const RowPosition& a, const RowPosition& b) { return a.key < b.key; });
}

// The order of the steps matters: the columns come from the definition, binding needs them in
// their final place in the state, and collecting the rows needs the key column.
JetTable openTable(const std::shared_ptr<const JetFile::Handle>& file, MdbCatalogEntry* entry) {
    auto state = std::make_unique<JetTable::State>();
    state->file = file;
    state->mdb = file->mdb.get();
    state->name = QString::fromUtf8(entry->object_name);
    state->longValueBound = file->size;
    state->def.reset(mdb_read_table(entry));
    if (!state->def)
        fail(u"cannot read the definition of table %1"_qs.arg(state->name));
    state->columns = readColumns(*state);
    bindLongBinaryColumns(*state);
    // The name is matched in any case, so "Id" and "ID" serve as well. A table without such a
    // column is accepted and is not sorted, but a key of another type is an error.
    state->keyColumn = indexOfName(state->columnNames, u"id"_qs);
    if (state->keyColumn >= 0 && state->columns[state->keyColumn].kind != Kind::Integer)
        fail(u"the key of table %1 is not an integer"_qs.arg(state->name));
    collectRows(*state);
    return JetTable(std::move(state));
}

// Builds by hand what mdb_read_table needs to find a table, above all the page of its definition.
std::unique_ptr<MdbCatalogEntry> catalogueEntry(MdbHandle* mdb, const QString& name, guint32 page,
                                                int flags) {
    auto entry = std::make_unique<MdbCatalogEntry>();
    // Fields that are not set below must be zero, and the zeros also end the name copied in
    // without its terminator.
    std::memset(entry.get(), 0, sizeof(MdbCatalogEntry));
    entry->mdb = mdb;
    entry->object_type = MDB_TABLE;
    entry->table_pg = page;
    entry->flags = flags;
    const QByteArray utf8 = name.toUtf8().left(MDB_MAX_OBJ_NAME);
    std::memcpy(entry->object_name, utf8.constData(), size_t(utf8.size()));
    return entry;
}

// A missing column, a null and a value that is not an integer all count as damage.
qint64 catalogueNumber(const JetTable& objects, int column) {
    const auto* number = column >= 0 ? std::get_if<qint64>(&objects.value(column)) : nullptr;
    if (!number)
        fail(u"damaged catalogue"_qs);
    return *number;
}

// Read through this reader rather than with mdb_read_catalog, which also parses every object's
// property blob and loops for ever on some damaged ones.
void readCatalogue(const std::shared_ptr<JetFile::Handle>& handle) {
    JetFile::Handle& file = *handle;
    // The catalogue cannot be looked up in itself, so its definition is read from a fixed page.
    constexpr guint32 kObjectsPage = 2;
    constexpr qint64 kSystemFlags = 0x80000002;
    constexpr qint64 kPageMask = 0x00FFFFFF;
    file.objects = catalogueEntry(file.mdb.get(), u"MSysObjects"_qs, kObjectsPage, 0);
    JetTable objects = openTable(handle, file.objects.get());
    const int id = objects.columnIndex(u"Id"_qs);
    const int name = objects.columnIndex(u"Name"_qs);
    const int type = objects.columnIndex(u"Type"_qs);
    const int flags = objects.columnIndex(u"Flags"_qs);
    while (objects.next()) {
        // The type is tested first, so queries, forms and other objects are passed over without a
        // look at their names or flags.
        if (catalogueNumber(objects, type) != MDB_TABLE)
            continue;
        const qint64 objectFlags = catalogueNumber(objects, flags);
        const auto* tableName = name >= 0 ? std::get_if<QString>(&objects.value(name)) : nullptr;
        if (!tableName)
            fail(u"damaged catalogue"_qs);
        // Either of the two bits is enough to leave a table out of the list.
        if (objectFlags & kSystemFlags)
            continue;
        // Only the low 24 bits of the id are the page of the definition: 0x01000005 leads to page
        // 5.
        const auto page = guint32(catalogueNumber(objects, id) & kPageMask);
        file.tables.push_back(
            {*tableName, catalogueEntry(file.mdb.get(), *tableName, page, int(objectFlags))});
    }
}

}  // namespace

// The header is checked before mdbtools gets the file, and the version before the catalogue is
// read, as the decoding here is for Jet 4 only. If a step throws, the handle, already a complete
// member, still closes what was opened.
JetFile::JetFile(const QString& path) : handle_(std::make_shared<Handle>()) {
    const QFileInfo info(path);
    handle_->path = info.absoluteFilePath();
    handle_->size = info.size();
    if (!isJetFile(handle_->path))
        fail(u"%1 is not a Jet database"_qs.arg(path));
    handle_->mdb.reset(mdb_open(QFile::encodeName(handle_->path).constData(), MDB_NOFLAGS));
    if (!handle_->mdb)
        fail(u"mdbtools cannot open %1"_qs.arg(path));
    if (handle_->mdb->f->jet_version != MDB_VER_JET4)
        fail(u"%1 is not a Jet 4 (Access 2000 to 2003) database"_qs.arg(path));
    readCatalogue(handle_);
}

JetFile::~JetFile() = default;

QStringList JetFile::tableNames() const {
    QStringList names;
    for (const auto& table : handle_->tables)
        names.append(table.name);
    return names;
}

// Each call reads the definition and goes through all the rows anew, so the tables it returns have
// separate positions, even for the same name.
JetTable JetFile::table(const QString& name) const {
    for (const auto& table : handle_->tables) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return openTable(handle_, table.entry.get());
    }
    fail(u"%1 has no table %2"_qs.arg(handle_->path, name));
}

JetTable::JetTable(std::unique_ptr<State> state) : state_(std::move(state)) {}
JetTable::JetTable(JetTable&&) noexcept = default;
JetTable& JetTable::operator=(JetTable&&) noexcept = default;
// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
JetTable::~JetTable() = default;

const QStringList& JetTable::columnNames() const {
    return state_->columnNames;
}

int JetTable::columnIndex(const QString& name) const {
    return indexOfName(state_->columnNames, name);
}

bool JetTable::isLongBinary(int column) const {
    return state_->columns.at(column).kind == Kind::LongBinary;
}

// Replaces the values of the row before, so references from value() must not be kept across a
// call. At the end it returns false and leaves the last row's values in place.
bool JetTable::next() {
    State& table = *state_;
    if (table.nextRow >= table.rows.size())
        return false;
    const RowPosition& position = table.rows[table.nextRow++];
    // Read again for every row: in key order neighbouring rows may lie on different pages, and
    // another table or a long value may have used the buffer in between.
    readPage(table, position.page);
    const std::vector<MdbField> fields = crackRow(table, position.row);
    table.values.assign(fields.size(), JetValue());
    for (size_t i = 0; i < fields.size(); ++i)
        table.values[i] = decodeField(table, static_cast<int>(i), fields[i]);
    return true;
}

// Before the first next() there are no values, and the bounds check of at() throws for every
// column.
const JetValue& JetTable::value(int column) const {
    const Column& info = state_->columns.at(column);
    if (!info.kind)
        fail(u"%1 has type %2, which is not read"_qs.arg(columnLabel(*state_, column))
                 .arg(info.mdb->col_type));
    return state_->values.at(column);
}

// Streams the long value of the current row, so next() must have returned a row first. A null
// never reaches the sink. The view handed to the sink points into the bound buffer, which the next
// piece overwrites, so a sink that needs the bytes later must copy them.
void JetTable::readLongBinary(int column, const JetPieceSink& sink) {
    State& table = *state_;
    Column& info = table.columns.at(column);
    if (info.kind != Kind::LongBinary)
        throw std::logic_error("readLongBinary on a column that is not a long binary one");
    const auto* declared = std::get_if<qint64>(&table.values.at(column));
    if (!declared)
        return;

    const RowPosition& position = table.rows[table.nextRow - 1];
    readPage(table, position.page);
    // Reading the row fills the bound buffer with just the header of the long value, so any other
    // length means that the header did not arrive.
    if (mdb_read_row(table.def.get(), position.row) != 1 || info.boundLength != MDB_MEMO_OVERHEAD)
        fail(u"cannot read the long value header in %1"_qs.arg(columnLabel(table, column)));
    std::array<unsigned char, MDB_MEMO_OVERHEAD> header;
    // mdb_ole_read writes the content into the same bound buffer, and later calls still need the
    // header, hence the copy.
    std::memcpy(header.data(), info.buffer.data(), header.size());

    qint64 total = 0;
    size_t piece = mdb_ole_read(table.mdb, info.mdb, header.data(), info.buffer.size());
    while (piece > 0) {
        // Tested before the sink is called, so the sink never gets more than the declared length.
        if (total + qint64(piece) > *declared)
            fail(u"long value longer than declared in %1"_qs.arg(columnLabel(table, column)));
        total += qint64(piece);
        sink(QByteArrayView(info.buffer.data(), qsizetype(piece)));
        // With 10000 bytes declared and pieces of 4000, 4000 and 2000, the loop ends after the
        // third without asking mdbtools for another.
        if (total == *declared)
            break;
        piece = mdb_ole_read_next(table.mdb, info.mdb, header.data());
    }
    // Found only after the sink has taken the pieces, so when this throws the caller is left with
    // an incomplete value. A declared length of 0 passes when no piece came.
    if (total != *declared)
        fail(u"long value shorter than declared in %1"_qs.arg(columnLabel(table, column)));
}

}  // namespace morvalen
