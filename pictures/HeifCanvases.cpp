#include "pictures/HeifCanvases.h"

#include <QByteArray>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "pictures/PictureLimits.h"

namespace morvalen {

namespace {

constexpr quint32 fourcc(const char (&code)[5]) {
    return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16 | quint32(quint8(code[2])) << 8 |
           quint32(quint8(code[3]));
}

// Enough of an item's data for the widest descriptor: an overlay's version, flags, fill colour and
// 32-bit width and height.
constexpr qsizetype kDescriptorBytes = 18;

// Reads big-endian fields of 0 to 8 bytes. A read past the end yields zero and makes ok() false for
// good, so a parser reads a group of fields and checks once before using any of them.
class BigEndianReader {
public:
    explicit BigEndianReader(QByteArrayView data) : data_(data) {}

    quint64 read(quint64 size) {
        if (failed_ || size > 8 || qint64(size) > data_.size() - at_) {
            failed_ = true;
            return 0;
        }
        quint64 value = 0;
        for (quint64 i = 0; i < size; ++i)
            value = value << 8 | quint8(data_[at_++]);
        return value;
    }
    QByteArrayView rest() const { return data_.sliced(at_); }
    bool ok() const { return !failed_; }

private:
    QByteArrayView data_;
    qsizetype at_ = 0;
    bool failed_ = false;
};

struct Box {
    quint32 type;
    QByteArrayView body;
};

// The boxes laid one after another in the bytes; nothing when a box's size does not fit them.
std::optional<std::vector<Box>> boxesIn(QByteArrayView bytes) {
    std::vector<Box> boxes;
    while (!bytes.isEmpty()) {
        BigEndianReader header(bytes);
        quint64 size = header.read(4);
        const auto type = quint32(header.read(4));
        quint64 headerSize = 8;
        if (size == 1) {
            size = header.read(8);
            headerSize = 16;
        } else if (size == 0) {
            size = quint64(bytes.size());
        }
        if (!header.ok() || size < headerSize || size > quint64(bytes.size()))
            return std::nullopt;
        boxes.push_back({type, bytes.sliced(qsizetype(headerSize), qsizetype(size - headerSize))});
        bytes = bytes.sliced(qsizetype(size));
    }
    return boxes;
}

QByteArrayView firstOf(const std::vector<Box>& boxes, quint32 type) {
    for (const Box& box : boxes)
        if (box.type == type)
            return box.body;
    return {};
}

// The boxes inside a full box, after its version and flags.
std::optional<std::vector<Box>> boxesAfterVersion(QByteArrayView body, qsizetype headerBytes = 4) {
    if (body.size() < headerBytes)
        return std::nullopt;
    return boxesIn(body.sliced(headerBytes));
}

struct Size {
    quint64 width = 0;
    quint64 height = 0;
    bool operator==(const Size&) const = default;
};

// What the checks need to know of the items.
struct Items {
    std::map<quint32, quint32> types;
    std::map<quint32, QByteArray> descriptors;       // the first bytes of each item's data
    std::map<quint32, std::vector<Size>> sizes;      // from each 'ispe' property the item has
    std::map<quint32, std::vector<quint32>> inputs;  // the items it is derived from
};

// 'infe' entries of version 2 and 3 name an item's type. An item named twice makes the file invalid,
// and which of the two a decoder takes is its own choice.
bool readTypes(QByteArrayView iinf, Items& items) {
    BigEndianReader header(iinf);
    const quint64 version = header.read(4) >> 24;
    header.read(version == 0 ? 2 : 4);
    const auto entries = header.ok() ? boxesIn(header.rest()) : std::nullopt;
    if (!entries)
        return false;
    for (const Box& entry : *entries) {
        BigEndianReader infe(entry.body);
        const quint64 entryVersion = infe.read(4) >> 24;
        if (entry.type != fourcc("infe") || entryVersion < 2)
            continue;
        const auto id = quint32(infe.read(entryVersion == 2 ? 2 : 4));
        infe.read(2);
        const auto type = quint32(infe.read(4));
        if (!infe.ok() || !items.types.try_emplace(id, type).second)
            return false;
    }
    return true;
}

// The first bytes of an item's data: its extents in the file (construction method 0) or in 'idat'
// (method 1). Empty when an extent lies outside them or the method is one libheif does not read.
QByteArray descriptorOf(BigEndianReader& iloc, quint64 method, quint64 baseOffset, const int fieldSizes[4],
                        QByteArrayView file, QByteArrayView idat) {
    const QByteArrayView source = method == 0 ? file : method == 1 ? idat : QByteArrayView();
    bool inside = method <= 1;
    QByteArray descriptor;
    const quint64 extents = iloc.read(2);
    for (quint64 i = 0; i < extents && iloc.ok(); ++i) {
        iloc.read(quint64(fieldSizes[3]));
        const quint64 offset = iloc.read(quint64(fieldSizes[0]));
        const quint64 length = iloc.read(quint64(fieldSizes[1]));
        const auto available = quint64(source.size());
        if (baseOffset > available || offset > available - baseOffset) {
            inside = false;
            continue;
        }
        const quint64 start = baseOffset + offset;
        if (length > available - start) {
            inside = false;
            continue;
        }
        const quint64 wanted = quint64(kDescriptorBytes - descriptor.size());
        const quint64 taken = std::min(length == 0 ? available - start : length, wanted);
        descriptor.append(source.sliced(qsizetype(start), qsizetype(taken)));
    }
    return inside ? descriptor : QByteArray();
}

bool readDescriptors(QByteArrayView ilocBox, QByteArrayView file, QByteArrayView idat, Items& items) {
    BigEndianReader iloc(ilocBox);
    const quint64 version = iloc.read(4) >> 24;
    const quint64 sizes = iloc.read(2);
    // offset, length, base offset and extent index sizes, in bytes
    const int fieldSizes[4] = {int(sizes >> 12), int(sizes >> 8 & 0xF), int(sizes >> 4 & 0xF),
                               version >= 1 ? int(sizes & 0xF) : 0};
    const quint64 count = iloc.read(version < 2 ? 2 : 4);
    for (quint64 i = 0; i < count; ++i) {
        const auto id = quint32(iloc.read(version < 2 ? 2 : 4));
        const quint64 method = version >= 1 ? iloc.read(2) & 0xF : 0;
        iloc.read(2);
        const quint64 baseOffset = iloc.read(quint64(fieldSizes[2]));
        const QByteArray descriptor = descriptorOf(iloc, method, baseOffset, fieldSizes, file, idat);
        if (!iloc.ok() || !items.descriptors.try_emplace(id, descriptor).second)
            return false;
    }
    return iloc.ok();
}

std::optional<Size> ispeSize(QByteArrayView ispe) {
    BigEndianReader fields(ispe);
    fields.read(4);
    const quint64 width = fields.read(4);
    const quint64 height = fields.read(4);
    return fields.ok() ? std::optional<Size>(Size{width, height}) : std::nullopt;
}

// Each item's 'ispe' sizes, through the property indexes that 'ipma' gives it (from 1).
bool readSizes(QByteArrayView iprp, Items& items) {
    const auto boxes = boxesIn(iprp);
    const auto properties = boxes ? boxesIn(firstOf(*boxes, fourcc("ipco"))) : std::nullopt;
    if (!properties)
        return false;
    BigEndianReader ipma(firstOf(*boxes, fourcc("ipma")));
    const quint64 versionAndFlags = ipma.read(4);
    const bool longIds = versionAndFlags >> 24 >= 1;
    const bool longIndexes = versionAndFlags & 1;
    const quint64 entries = ipma.read(4);
    for (quint64 i = 0; i < entries && ipma.ok(); ++i) {
        const auto id = quint32(ipma.read(longIds ? 4 : 2));
        const quint64 associations = ipma.read(1);
        for (quint64 j = 0; j < associations && ipma.ok(); ++j) {
            const quint64 index = ipma.read(longIndexes ? 2 : 1) & (longIndexes ? 0x7FFF : 0x7F);
            if (index == 0 || index > properties->size() || (*properties)[index - 1].type != fourcc("ispe"))
                continue;
            const std::optional<Size> size = ispeSize((*properties)[index - 1].body);
            if (!size)
                return false;
            items.sizes[id].push_back(*size);
        }
    }
    return ipma.ok();
}

// The 'dimg' references: the tiles of a grid, the layers of an overlay, the source of an identity.
bool readInputs(QByteArrayView iref, Items& items) {
    if (iref.isEmpty())
        return true;
    const bool longIds = quint8(iref[0]) >= 1;
    const auto references = boxesAfterVersion(iref);
    if (!references)
        return false;
    for (const Box& reference : *references) {
        if (reference.type != fourcc("dimg"))
            continue;
        BigEndianReader fields(reference.body);
        const auto from = quint32(fields.read(longIds ? 4 : 2));
        const quint64 count = fields.read(2);
        for (quint64 i = 0; i < count && fields.ok(); ++i)
            items.inputs[from].push_back(quint32(fields.read(longIds ? 4 : 2)));
        if (!fields.ok())
            return false;
    }
    return true;
}

std::optional<Items> itemsOf(QByteArrayView file) {
    const auto top = boxesIn(file);
    if (!top)
        return std::nullopt;
    const QByteArrayView metaBox = firstOf(*top, fourcc("meta"));
    if (metaBox.isEmpty())
        return Items();
    const auto meta = boxesAfterVersion(metaBox);
    Items items;
    if (!meta || !readTypes(firstOf(*meta, fourcc("iinf")), items) ||
        !readDescriptors(firstOf(*meta, fourcc("iloc")), file, firstOf(*meta, fourcc("idat")), items) ||
        !readSizes(firstOf(*meta, fourcc("iprp")), items) ||
        !readInputs(firstOf(*meta, fourcc("iref")), items))
        return std::nullopt;
    return items;
}

bool isCanvas(quint32 type) {
    return type == fourcc("grid") || type == fourcc("iovl");
}

struct Canvas {
    Size size;
    quint64 rows = 1;
    quint64 columns = 1;
};

// A grid: version, flags, rows - 1, columns - 1; an overlay: version, flags, a 16-bit fill colour of
// four channels. Then the width and height, of 16 bits or of 32 when the flags say so.
std::optional<Canvas> canvasOf(quint32 type, QByteArrayView descriptor) {
    BigEndianReader fields(descriptor);
    fields.read(1);
    const quint64 fieldSize = fields.read(1) & 1 ? 4 : 2;
    Canvas canvas;
    if (type == fourcc("grid")) {
        canvas.rows = fields.read(1) + 1;
        canvas.columns = fields.read(1) + 1;
    } else {
        fields.read(8);
    }
    canvas.size.width = fields.read(fieldSize);
    canvas.size.height = fields.read(fieldSize);
    return fields.ok() ? std::optional<Canvas>(canvas) : std::nullopt;
}

// Tiles and layers are coded pictures: a canvas built of canvases, directly or through an identity,
// would let one small file make libheif allocate one canvas for each of its tiles.
bool buildsOnDerived(const Items& items, quint32 id) {
    const auto inputs = items.inputs.find(id);
    if (inputs == items.inputs.end())
        return false;
    for (quint32 input : inputs->second) {
        const auto type = items.types.find(input);
        if (type != items.types.end() && (isCanvas(type->second) || type->second == fourcc("iden")))
            return true;
    }
    return false;
}

bool isSafeCanvas(const Items& items, quint32 id, quint32 type) {
    const auto descriptor = items.descriptors.find(id);
    const auto sizes = items.sizes.find(id);
    if (descriptor == items.descriptors.end() || sizes == items.sizes.end())
        return false;
    const std::optional<Canvas> canvas = canvasOf(type, descriptor->second);
    if (!canvas || canvas->size.width > quint64(PictureLimits::kMaxSide) ||
        canvas->size.height > quint64(PictureLimits::kMaxSide))
        return false;
    // libheif's own writer gives a grid under a quarter turn its turned size; the canvas is as large.
    const Size turned{canvas->size.height, canvas->size.width};
    for (const Size& size : sizes->second)
        if (size != canvas->size && size != turned)
            return false;
    return PictureLimits::canShow(QSize(int(canvas->size.width), int(canvas->size.height))) &&
           canvas->rows <= canvas->size.height && canvas->columns <= canvas->size.width &&
           !buildsOnDerived(items, id);
}

}  // namespace

namespace HeifCanvases {

bool areSafe(QByteArrayView file) {
    const std::optional<Items> items = itemsOf(file);
    if (!items)
        return false;
    for (const auto& [id, type] : items->types)
        if (isCanvas(type) && !isSafeCanvas(*items, id, type))
            return false;
    return true;
}

}  // namespace HeifCanvases

}  // namespace morvalen
